#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The bytes of up to 64 that tell a file's code page and separator, one bit
// a byte, byte i's at bit i.
struct ByteClasses {
  std::uint64_t lineFeed = 0, comma = 0, semicolon = 0;
  std::uint64_t high = 0;          // 0x80 to 0xFF
  std::uint64_t letter1251 = 0;    // 0xC0 to 0xFF, Windows-1251's letters
  std::uint64_t boxDrawing = 0;    // 0xB0 to 0xDF, CP866's box drawing
  std::uint64_t cyrillicLead = 0;  // 0xD0 and 0xD1, UTF-8's lead bytes of Cyrillic
  std::uint64_t follower = 0;      // 0x80 to 0xBF, UTF-8's following bytes
};

// The number of bits set. Where the build may not assume the processor's
// popcnt instruction (the x86-64 baseline), std::popcount is a call into
// the compiler's library, which took 1% of pfcheck's time; this is the
// same sum in a dozen instructions inline.
inline int bitCount(std::uint64_t bits) {
#if defined(__POPCNT__) || !defined(__x86_64__)
  return std::popcount(bits);
#else
  bits -= (bits >> 1) & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int>((bits * 0x0101010101010101) >> 56);
#endif
}

// The classes of size bytes (at most 64) at p, a byte at a time; it works
// on any machine.
inline ByteClasses byteClassesPortable(const unsigned char* p, std::size_t size) {
  ByteClasses classes;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char byte = p[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (byte == '\n') classes.lineFeed |= bit;
    if (byte == ',') classes.comma |= bit;
    if (byte == ';') classes.semicolon |= bit;
    if (byte >= 0x80) classes.high |= bit;
    if (byte >= 0xC0) classes.letter1251 |= bit;
    if (byte >= 0xB0 && byte <= 0xDF) classes.boxDrawing |= bit;
    if (byte == 0xD0 || byte == 0xD1) classes.cyrillicLead |= bit;
    if (byte >= 0x80 && byte <= 0xBF) classes.follower |= bit;
  }
  return classes;
}

// The classes of the 64 bytes at p, with the machine's vector instructions
// where it has them.
inline ByteClasses byteClasses(const unsigned char* p) {
#if defined(__SSE2__)
  ByteClasses classes;
  const __m128i lineFeed = _mm_set1_epi8('\n'), comma = _mm_set1_epi8(','), semicolon = _mm_set1_epi8(';');
  const __m128i evenBits = _mm_set1_epi8(static_cast<char>(0xFE)), lead = _mm_set1_epi8(static_cast<char>(0xD0));
  const __m128i signBit = _mm_set1_epi8(static_cast<char>(0x80)), boxFirst = _mm_set1_epi8(static_cast<char>(0xB0));
  // byte - 0xB0 below 0x30 unsigned, as a signed comparison of both moved by 0x80.
  const __m128i boxSpan = _mm_set1_epi8(static_cast<char>(0x30 ^ 0x80));
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    auto bits = [&](__m128i found) {
      return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(found))} << (16 * i);
    };
    classes.lineFeed |= bits(_mm_cmpeq_epi8(bytes, lineFeed));
    classes.comma |= bits(_mm_cmpeq_epi8(bytes, comma));
    classes.semicolon |= bits(_mm_cmpeq_epi8(bytes, semicolon));
    classes.high |= bits(bytes);
    // Bit 7 of byte + byte is the byte's bit 6.
    classes.letter1251 |= bits(_mm_and_si128(bytes, _mm_add_epi8(bytes, bytes)));
    classes.boxDrawing |= bits(_mm_cmplt_epi8(_mm_xor_si128(_mm_sub_epi8(bytes, boxFirst), signBit), boxSpan));
    classes.cyrillicLead |= bits(_mm_cmpeq_epi8(_mm_and_si128(bytes, evenBits), lead));
  }
  classes.follower = classes.high & ~classes.letter1251;
  return classes;
#else
  return byteClassesPortable(p, 64);
#endif
}
