/*
 * Folds text for comparison in one pass from left to right: codePointAt decodes a character and
 * its length, isLeftOut drops blanks and marks, letters are mapped to their folded form, and
 * appendUtf8 writes the result. Each turn moves on by at least one byte, so malformed input cannot
 * stall the loop.
 */
#include "plain/folded_text.h"

#include <cstddef>
#include <cstdint>

namespace {

// The code point that begins at text[at] and its length in bytes; a byte
// that begins no UTF-8 sequence is its own length of 1, read as U+FFFD.
std::uint32_t codePointAt(std::string_view text, std::size_t at, std::size_t& size) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (size == 0 || at + size > text.size()) {
    size = 1;
    return 0xFFFD;
  }
  if (size == 1) return lead;
  // The mask keeps the lead byte's own bits, 0x1F for two bytes: D0 90 gives 0x10, then 0x10 << 6
  // | 0x10 = U+0410.
  std::uint32_t code = lead & (0x7Fu >> size);
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      size = 1;
      return 0xFFFD;
    }
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  return code;
}

void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // Three bytes are enough because foldedText copies characters from U+10000 up directly.
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool isLeftOut(std::uint32_t code) {
  if (code < 0x80) return !((code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'));
  return (code >= 0xA0 && code <= 0xBF) || (code >= 0x2000 && code <= 0x206F);
}

}  // namespace

std::string foldedText(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t size = 0;
    std::uint32_t code = codePointAt(text, at, size);
    // A U+FFFD really written in the text is three bytes long, so a size of 1 marks a failed
    // decoding.
    if (code == 0xFFFD && size == 1 && static_cast<unsigned char>(text[at]) >= 0x80) {
      folded += text[at++];  // no UTF-8: as it is
      continue;
    }
    if (isLeftOut(code)) {
      at += size;
      continue;
    }
    if (code >= 'A' && code <= 'Z') code += 'a' - 'A';
    if (code >= 0x410 && code <= 0x42F) code += 0x20;  // А to Я
    // Ё lies outside the range А to Я and is not lowered above, so both cases are mapped here.
    if (code == 0x401 || code == 0x451) code = 0x435;  // Ё, ё to е
    if (code < 0x10000) {
      appendUtf8(folded, code);
    } else {
      folded.append(text.substr(at, size));
    }
    at += size;
  }
  return folded;
}
