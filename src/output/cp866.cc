#include "output/cp866.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <cstdio>
#include <cstring>

namespace {

// The characters of bytes 0x80 to 0xFF.
constexpr std::uint16_t kHighHalf[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

}  // namespace

bool cp866FromUtf8Text(std::string_view utf8, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // Two or three bytes: every character of CP866 lies below U+10000.
    const int size = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
    if (size == 0 || i + size > utf8.size()) return false;
    unsigned code = lead & (size == 2 ? 0x1Fu : 0x0Fu);
    for (int k = 1; k < size; ++k) {
      const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3Fu);
    }
    i += static_cast<std::size_t>(size);
    const std::uint16_t* found = std::find(std::begin(kHighHalf), std::end(kHighHalf), code);
    if (found == std::end(kHighHalf)) return false;
    out += static_cast<char>(0x80 + (found - std::begin(kHighHalf)));
  }
  return true;
}

namespace {

// The UTF-8 bytes of the character of each byte: one for 0x00 to 0x7F, two
// or three for the rest; with their count in the fourth byte, so that an
// entry is copied whole at once.
struct Utf8Bytes {
  char bytes[3];
  std::uint8_t size;
};
static_assert(sizeof(Utf8Bytes) == 4);
constexpr auto kUtf8 = [] {
  std::array<Utf8Bytes, 256> table{};
  for (std::size_t i = 0; i < 128; ++i) table[i] = {{static_cast<char>(i), 0, 0}, 1};
  for (std::size_t i = 0; i < 128; ++i) {
    const unsigned code = kHighHalf[i];
    Utf8Bytes& utf8 = table[0x80 + i];
    if (code < 0x800) {
      utf8 = {{static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F)), 0}, 2};
    } else {
      utf8 = {{static_cast<char>(0xE0 | code >> 12), static_cast<char>(0x80 | (code >> 6 & 0x3F)),
               static_cast<char>(0x80 | (code & 0x3F))},
              3};
    }
  }
  return table;
}();

// Appends the UTF-8 bytes of the character of byte, 0x80 to 0xFF.
void appendHighHalf(unsigned char byte, std::string& text) {
  const Utf8Bytes& utf8 = kUtf8[byte];
  text.append(utf8.bytes, utf8.size);
}

}  // namespace

void appendUtf8CodePoint(unsigned code, std::string& text) {
  if (code < 0x800) {
    text += static_cast<char>(0xC0 | code >> 6);
  } else {
    text += static_cast<char>(0xE0 | code >> 12);
    text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
  }
  text += static_cast<char>(0x80 | (code & 0x3F));
}

std::string utf8FromCp866(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      appendHighHalf(byte, text);
    } else if (byte == '\n') {
      text += "\\n";
    } else if (byte == '\r') {
      text += "\\r";
    } else if (byte == '\t') {
      text += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    } else {
      text += c;
    }
  }
  return text;
}

void appendUtf8FromCp866(std::string_view bytes, std::string& text) {
  // Written in place, each character's entry whole (the bytes past its
  // character are written over by the next): at most three bytes a
  // character and one more for the last entry, the room cut back after.
  const std::size_t start = text.size();
  text.resize(start + bytes.size() * 3 + 1);
  char* out = text.data() + start;
  for (const char c : bytes) {
    const Utf8Bytes& utf8 = kUtf8[static_cast<unsigned char>(c)];
    std::memcpy(out, &utf8, sizeof utf8);
    out += utf8.size;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
}
