#pragma once

#include <array>
#include <cstdint>

// The reader's own character classes, independent of any locale. Bytes 0x80
// to 0xFF (the CP866 letters among them) belong to no class, and neither
// does the end marker -1.
namespace char_class {

inline constexpr std::uint8_t kWhitespace = 1;
inline constexpr std::uint8_t kDigit = 2;
inline constexpr std::uint8_t kHexDigit = 4;

inline constexpr std::array<std::uint8_t, 256> kTable = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20}) table[c] = kWhitespace;
  for (int c = '0'; c <= '9'; ++c) table[c] = kDigit | kHexDigit;
  for (int c = 'A'; c <= 'F'; ++c) table[c] = kHexDigit;
  for (int c = 'a'; c <= 'f'; ++c) table[c] = kHexDigit;
  return table;
}();

// c is a byte 0 to 255 or the end marker -1.
inline bool is(int c, std::uint8_t cls) { return c >= 0 && (kTable[c] & cls) != 0; }

}  // namespace char_class

inline bool isWhitespace(int c) { return char_class::is(c, char_class::kWhitespace); }
inline bool isDigit(int c) { return char_class::is(c, char_class::kDigit); }
inline bool isHexDigit(int c) { return char_class::is(c, char_class::kHexDigit); }
