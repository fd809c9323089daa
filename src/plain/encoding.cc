/*
 * Guesses the encoding of a block of bytes and converts bytes to UTF-8. Both detectors look for
 * valid UTF-8 before they weigh the two Cyrillic code pages by CodePageVotes, but they settle a
 * tie differently: detectEncoding goes on to count letter bytes, encodingOfLegacyFile falls to
 * CP866. utf8FromBytes does no detection and follows the Encoding it is given.
 */
#include "plain/encoding.h"

#include <cstddef>
#include <cstdint>

#include "output/cp866.h"
#include "plain/code_page_votes.h"

namespace {

// The characters of Windows-1251 bytes 0x80 to 0xBF; C0 to FF are А to я,
// U+0410 to U+044F, in order.
constexpr std::uint16_t kWindows1251Low[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Whether bytes are valid UTF-8 (no overlong form, no surrogate, nothing
// above U+10FFFF), a sequence cut off by the end counting as valid.
bool isUtf8(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    // The range the second byte must lie in excludes the overlong forms,
    // the surrogates and what lies above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      // Reached by 80 to BF, which only continue a sequence, by C0 and C1, which could only begin
      // overlong forms, and by F5 and above.
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      // The bytes before the end have passed their checks: a block ending in D0 alone is valid,
      // while D0 41 is not.
      if (i + k == size) return true;
      const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if (k == 1 ? next < low || next > high : !isContinuation(next)) return false;
    }
    i += length;
  }
  return true;
}

// Meant for bytes from 0x80 up; ASCII would pass the first comparison, so the caller skips it.
bool isCp866Letter(unsigned char byte) { return byte <= 0xAF || (byte >= 0xE0 && byte <= 0xF1); }

// A8 and B8 are Ё and ё, which stand apart from the run at C0 to FF.
bool isWindows1251Letter(unsigned char byte) { return byte >= 0xC0 || byte == 0xA8 || byte == 0xB8; }

}  // namespace

const char* encodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kUtf8WithBom:
      return "UTF-8 with byte-order mark";
    case Encoding::kWindows1251:
      return "Windows-1251";
    case Encoding::kCp866:
      return "CP866";
  }
  return "UTF-8";
}

Encoding detectEncoding(std::string_view bytes) {
  // Tested first because the mark is itself valid UTF-8 and would otherwise be reported as plain
  // kUtf8.
  if (bytes.starts_with(kByteOrderMark)) return Encoding::kUtf8WithBom;
  if (isUtf8(bytes)) return Encoding::kUtf8;
  CodePageVotes votes;
  votes.add(bytes);
  votes.endWord();
  if (votes.cp866() != votes.windows1251()) {
    return votes.cp866() > votes.windows1251() ? Encoding::kCp866 : Encoding::kWindows1251;
  }
  std::size_t cp866 = 0, windows1251 = 0;
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) continue;
    // A8 and E0 to F1 are letters in both code pages and add to both counts, so only the other
    // letter bytes can tip the balance.
    cp866 += isCp866Letter(byte);
    windows1251 += isWindows1251Letter(byte);
  }
  return cp866 > windows1251 ? Encoding::kCp866 : Encoding::kWindows1251;
}

Encoding encodingOfLegacyFile(std::string_view sample) {
  std::size_t high = 0;
  for (const char c : sample) high += static_cast<unsigned char>(c) >= 0x80;
  // ASCII alone is valid UTF-8 too, and a few code page bytes can form a valid sequence by chance,
  // so fewer than four high bytes leave the choice to the votes.
  if (high >= 4 && isUtf8(sample)) return Encoding::kUtf8;
  CodePageVotes votes;
  votes.add(sample);
  votes.endWord();
  return votes.windows1251() > votes.cp866() ? Encoding::kWindows1251 : Encoding::kCp866;
}

std::string utf8FromBytes(std::string_view bytes, Encoding encoding) {
  std::string text;
  switch (encoding) {
    case Encoding::kUtf8:
      text = bytes;
      break;
    case Encoding::kUtf8WithBom:
      // The mark is removed only where it really stands; under kUtf8 it would stay in the text.
      if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
      text = bytes;
      break;
    case Encoding::kCp866:
      text.reserve(bytes.size() * 2);
      appendUtf8FromCp866(bytes, text);
      break;
    case Encoding::kWindows1251:
      text.reserve(bytes.size() * 2);
      for (char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
          text += c;
        } else {
          // For example, E0 gives 0x0410 + 0x20 = U+0430, а, while A8 takes entry 0x28 of the
          // table, U+0401.
          appendUtf8CodePoint(byte >= 0xC0 ? 0x0410u + (byte - 0xC0u) : kWindows1251Low[byte - 0x80], text);
        }
      }
      break;
  }
  return text;
}
