#pragma once

#include <cstddef>
#include <cstdint>

// The value of a gathered decimal text: its longest leading part of the form
// sign, digits, point, digits, exponent letter, sign, digits (an exponent
// counts only with a digit, and at least one mantissa digit is needed),
// rounded to the nearest double. Too large gives infinity; smaller in
// magnitude than the smallest normal double gives 0; no mantissa digit gives 0.
double decimalTextToDouble(const char* text, std::size_t size);

// A double as a stored amount: beyond the largest float it becomes the largest
// float (with its sign); nearer to zero than the smallest normal float, but
// not zero, it becomes that smallest normal float (with its sign); anything
// else is rounded to the nearest float, ties to even.
float toSinglePrecision(double value);

// The value of a plain amount written exactly in the bytes from p up to end:
// digits with at most one point, at least one digit, at most 18 bytes in
// all, and no more digits than a double holds exactly. The value is the one
// the general rules give. False, with value unchanged, for any other text.
inline bool plainDecimalValue(const char* p, const char* end, float& value) {
  constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                          1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  if (end - p > 18) return false;
  std::uint64_t mantissa = 0;
  const char* point = nullptr;
  for (const char* c = p; c < end; ++c) {
    unsigned digit = static_cast<unsigned char>(*c) - unsigned{'0'};
    if (digit < 10) {
      mantissa = mantissa * 10 + digit;
    } else if (*c == '.' && point == nullptr) {
      point = c;
    } else {
      return false;
    }
  }
  if (end - p == (point == nullptr ? 0 : 1)) return false;  // no digit
  if (mantissa > (std::uint64_t{1} << 53)) return false;
  // An exact mantissa divided by an exact power of ten rounds once, as the
  // general rule does. Such a value, at most 2^53 and at least 10^-18 unless
  // 0, needs no clamping to a float.
  const std::size_t fractionDigits = point == nullptr ? 0 : static_cast<std::size_t>(end - point - 1);
  value = static_cast<float>(static_cast<double>(mantissa) / kExactPowersOfTen[fractionDigits]);
  return true;
}

// A plain amount read from the bytes from p up to end, where more bytes may
// follow: returns the end of the number, or nullptr when the general rules
// are needed (a sign, an exponent letter, two points, no digit, 19 bytes or
// more, or a number that may go on past end).
inline const char* readPlainDecimal(const char* p, const char* end, float& value) {
  const char* const limit = end - p > 19 ? p + 19 : end;
  const char* stop = p;
  while (stop < limit && ((*stop >= '0' && *stop <= '9') || *stop == '.')) ++stop;
  if (stop == limit || *stop == 'e' || *stop == 'E') return nullptr;
  return plainDecimalValue(p, stop, value) ? stop : nullptr;
}
