#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// The fixed Cyrillic texts stand in the source as UTF-8 words and are turned
// into DOS Cyrillic (CP866) bytes at compile time:
//   constexpr Cp866Text kTag("НЧСЛ");   // bytes 8D 97 91 8B
// ASCII stays as it is; a character CP866 has no byte for does not compile.

// Converts utf8 into out (room for utf8.size() bytes); returns the count.
constexpr std::size_t cp866FromUtf8(std::string_view utf8, char* out) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out[size++] = static_cast<char>(lead);
      ++i;
      continue;
    }
    if ((lead & 0xE0) != 0xC0 || i + 1 >= utf8.size()) {
      throw std::invalid_argument("not a two-byte UTF-8 character");
    }
    unsigned code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    i += 2;
    unsigned byte;
    if (code >= 0x410 && code <= 0x43F) {
      byte = 0x80 + (code - 0x410);  // А to п
    } else if (code >= 0x440 && code <= 0x44F) {
      byte = 0xE0 + (code - 0x440);  // р to я
    } else if (code == 0x401) {
      byte = 0xF0;  // Ё
    } else if (code == 0x451) {
      byte = 0xF1;  // ё
    } else {
      throw std::invalid_argument("no CP866 byte for this character");
    }
    out[size++] = static_cast<char>(byte);
  }
  return size;
}

// A fixed text as NUL-terminated CP866 bytes, converted at compile time.
template <std::size_t N>
struct Cp866Text {
  char bytes[N] = {};
  std::size_t size = 0;

  consteval Cp866Text(const char (&utf8)[N]) : size(cp866FromUtf8({utf8, N - 1}, bytes)) {}

  constexpr std::string_view view() const { return {bytes, size}; }
  constexpr operator std::string_view() const { return view(); }
};

// UTF-8 text as CP866 bytes, every character the code page has (box drawing,
// №, ° among them); false, with out incomplete, for a character it has not
// or for bytes that are not UTF-8.
bool cp866FromUtf8Text(std::string_view utf8, std::string& out);

// The same conversion at run time, for texts built while running (tests).
inline std::string cp866(std::string_view utf8) {
  std::string bytes(utf8.size(), '\0');
  bytes.resize(cp866FromUtf8(utf8, bytes.data()));
  return bytes;
}

// Appends the UTF-8 bytes of a character from U+0080 to U+FFFF.
void appendUtf8CodePoint(unsigned code, std::string& text);

// CP866 bytes as UTF-8, for showing read text to a person: every byte has a
// character (box drawing among them); bytes below 0x20 are written \n, \r,
// \t or \xNN, so that a line end read into a field shows as such.
std::string utf8FromCp866(std::string_view bytes);

// CP866 bytes as UTF-8 text, appended to text: every byte has its character
// and the bytes below 0x80 stay as they are, line ends and control bytes
// among them, so that the text reads as the file reads.
void appendUtf8FromCp866(std::string_view bytes, std::string& text);
