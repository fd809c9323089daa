#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Finding the commas and line feeds of a text many at a time: a 64-bit mask
// of 64 bytes has bit i set when byte i is one of those looked for, a comma
// or a line feed (or a line feed alone, for counting lines).

namespace delimiter_scan {

// The mask of the 64 bytes at p that are one of Bytes, eight bytes at a
// time in plain integer arithmetic; it works on any machine.
template <unsigned char... Bytes>
std::uint64_t maskPortable(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kLows = 0x7F7F7F7F7F7F7F7F;
  // The high bit of each byte of word that equals b, and of no other.
  auto bytesEqual = [](std::uint64_t word, unsigned char b) {
    std::uint64_t v = word ^ (kOnes * b);
    return ~(((v & kLows) + kLows) | v | kLows);
  };
  std::uint64_t mask = 0;
  for (int i = 0; i < 8; ++i) {
    std::uint64_t word;
    std::memcpy(&word, p + 8 * i, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    std::uint64_t high = (bytesEqual(word, Bytes) | ...);
    // One bit a byte, byte k's at bit k.
    std::uint64_t bits = ((high >> 7) * 0x0102040810204080) >> 56;
    mask |= bits << (8 * i);
  }
  return mask;
}

// The same mask, with the machine's vector instructions where it has them.
template <unsigned char... Bytes>
std::uint64_t mask(const char* p) {
#if defined(__SSE2__)
  std::uint64_t result = 0;
  for (int i = 0; i < 4; ++i) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    __m128i found = _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(Bytes))))), ...);
    result |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(found))} << (16 * i);
  }
  return result;
#else
  return maskPortable<Bytes...>(p);
#endif
}

}  // namespace delimiter_scan

inline std::uint64_t delimiterMaskPortable(const char* p) { return delimiter_scan::maskPortable<',', '\n'>(p); }
inline std::uint64_t delimiterMask(const char* p) { return delimiter_scan::mask<',', '\n'>(p); }

// The line feeds alone.
inline std::uint64_t lineFeedMaskPortable(const char* p) { return delimiter_scan::maskPortable<'\n'>(p); }
inline std::uint64_t lineFeedMask(const char* p) { return delimiter_scan::mask<'\n'>(p); }

// The commas and line feeds of a text in order.
class Delimiters {
 public:
  Delimiters(const char* begin, const char* end) : base_(begin), end_(end) { load(); }

  // The next comma or line feed, or the end of the text when none is left.
  const char* next() {
    while (mask_ == 0) {
      if (end_ - base_ <= 64) return end_;
      base_ += 64;
      load();
    }
    const char* found = base_ + std::countr_zero(mask_);
    mask_ &= mask_ - 1;
    return found;
  }

 private:
  void load() {
    if (end_ - base_ >= 64) {
      mask_ = delimiterMask(base_);
      return;
    }
    mask_ = 0;  // the last bytes, one at a time
    for (const char* p = base_; p < end_; ++p) {
      if (*p == ',' || *p == '\n') mask_ |= std::uint64_t{1} << (p - base_);
    }
  }

  const char* base_;  // the mask covers the 64 bytes from here
  const char* end_;
  std::uint64_t mask_ = 0;  // those still to come
};
