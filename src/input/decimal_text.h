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

// The common amount, digits with at most one point, read from the bytes from
// p up to end. Returns the end of the number, or nullptr when the general
// rules are needed: a sign, an exponent letter, no digit, 19 bytes or more,
// or a number that may go on past end. The value is the one the general
// rules give.
inline const char* readPlainDecimal(const char* p, const char* end, float& value) {
  constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* const limit = end - p > 19 ? p + 19 : end;
  std::uint64_t mantissa = 0;
  int fractionDigits = 0;
  bool digit = false;
  for (; p < limit && *p >= '0' && *p <= '9'; ++p) mantissa = mantissa * 10 + (*p - '0'), digit = true;
  if (p < limit && *p == '.') {
    for (++p; p < limit && *p >= '0' && *p <= '9'; ++p) {
      mantissa = mantissa * 10 + (*p - '0'), ++fractionDigits, digit = true;
    }
  }
  if (!digit || p == limit || *p == 'e' || *p == 'E') return nullptr;
  // Up to 2^53 the mantissa is an exact double, and one division by an exact
  // power of ten then rounds once, as the general rule does. Such a value,
  // at most 2^53 and at least 10^-18 unless 0, needs no clamping to a float.
  if (mantissa > (std::uint64_t{1} << 53)) return nullptr;
  value = static_cast<float>(static_cast<double>(mantissa) / kExactPowersOfTen[fractionDigits]);
  return p;
}
