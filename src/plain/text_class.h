#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The character classes of the plain reading, over UTF-8 text and
// independent of any locale: the decimal digits 0 to 9, and the blanks a
// spreadsheet shows as empty space between words or thousands: space, tab,
// the no-break space U+00A0, the narrow no-break space U+202F, the thin
// space U+2009 and the hair space U+200A (systems group thousands with the
// last three, and accounting formats pad with them). Line ends are not
// blanks: a line end inside a cell is something to see, not to pass over.
namespace text_class {

inline constexpr std::uint8_t kDigit = 1;
inline constexpr std::uint8_t kBlank = 2;  // the one-byte blanks

inline constexpr std::array<std::uint8_t, 256> kTable = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[c] = kDigit;
  table[' '] = kBlank;
  table['\t'] = kBlank;
  return table;
}();

// The blanks of more than one byte.
inline constexpr std::string_view kWideBlanks[] = {"\u00A0", "\u202F", "\u2009", "\u200A"};

inline bool isDigit(char c) { return (kTable[static_cast<unsigned char>(c)] & kDigit) != 0; }
inline int digitValue(char c) { return c - '0'; }

// How many bytes the blank that begins at text[at] has (1, 2 or 3); 0 when
// no blank begins there, also at the end of text.
inline std::size_t blankAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if ((kTable[static_cast<unsigned char>(text[at])] & kBlank) != 0) return 1;
  const std::string_view rest = text.substr(at);
  for (std::string_view blank : kWideBlanks) {
    if (rest.starts_with(blank)) return blank.size();
  }
  return 0;
}

// How many bytes the blank that ends just before text[end] has; 0 when none.
inline std::size_t blankBefore(std::string_view text, std::size_t end) {
  if (end == 0 || end > text.size()) return 0;
  if ((kTable[static_cast<unsigned char>(text[end - 1])] & kBlank) != 0) return 1;
  const std::string_view head = text.substr(0, end);
  for (std::string_view blank : kWideBlanks) {
    if (head.ends_with(blank)) return blank.size();
  }
  return 0;
}

// text without the blanks at both ends; inner blanks stay.
inline std::string_view trimBlanks(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (std::size_t size = blankAt(text, begin)) begin += size;
  while (end > begin) {
    const std::size_t size = blankBefore(text, end);
    if (size == 0) break;
    end -= size;
  }
  return text.substr(begin, end - begin);
}

// How many bytes the dash that begins at text[at] has: the hyphen-minus '-',
// the en dash U+2013, the em dash U+2014 and the minus sign U+2212, all of
// which a person types or a word processor puts between digit groups; 0
// when no dash begins there.
inline std::size_t dashAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '-') return 1;
  const std::string_view rest = text.substr(at);
  for (std::string_view dash : {"\u2013", "\u2014", "\u2212"}) {
    if (rest.starts_with(dash)) return dash.size();
  }
  return 0;
}

}  // namespace text_class
