#include "input/decimal_text.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double decimalTextToDouble(const char* text, std::size_t size) {
  // Parse the leading form ourselves; plain amounts are then converted
  // exactly with one correctly rounded operation, the rest by strtod.
  std::size_t i = 0;
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint64_t mantissa = 0;
  int digits = 0;        // significant digits kept in mantissa
  int scale = 0;         // power of ten to apply to mantissa
  bool anyDigit = false;
  bool exact = true;
  for (bool fraction = false; i < size; ++i) {
    char c = text[i];
    if (c == '.' && !fraction) {
      fraction = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    anyDigit = true;
    if (mantissa == 0 && c == '0') {
      if (fraction) --scale;
      continue;
    }
    if (digits < 19) {
      mantissa = mantissa * 10 + (c - '0');
      ++digits;
      if (fraction) --scale;
    } else {
      exact = false;
      break;
    }
  }
  if (!anyDigit) return 0.0;
  if (exact && i + 1 < size && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (text[j] == '+' || text[j] == '-') expNegative = text[j++] == '-';
    if (j < size && text[j] >= '0' && text[j] <= '9') {
      int exponent = 0;
      for (; j < size && text[j] >= '0' && text[j] <= '9'; ++j) {
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      }
      scale += expNegative ? -exponent : exponent;
    }
  }
  if (exact && mantissa <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
    double value = static_cast<double>(mantissa);
    value = scale < 0 ? value / kPowersOfTen[-scale] : value * kPowersOfTen[scale];
    return negative ? -value : value;
  }
  char buffer[32];
  std::memcpy(buffer, text, size);
  buffer[size] = 0;
  double value = std::strtod(buffer, nullptr);
  if (std::fabs(value) < DBL_MIN) return negative ? -0.0 : 0.0;
  return value;
}

float toSinglePrecision(double value) {
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  if (value > 0 && value < FLT_MIN) return FLT_MIN;
  if (value < 0 && value > -FLT_MIN) return -FLT_MIN;
  return static_cast<float>(value);
}
