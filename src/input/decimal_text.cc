#include "input/decimal_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

double decimalTextToDouble(const char* text, std::size_t size) {
  // strtod takes the same longest leading form and rounds correctly; the
  // gathered text holds no byte that could make it read anything else
  // (no letters but e and E, so no hexadecimal, infinity or NaN).
  char buffer[32];
  size = std::min(size, sizeof buffer - 1);
  std::memcpy(buffer, text, size);
  buffer[size] = 0;
  double value = std::strtod(buffer, nullptr);
  if (std::fabs(value) < DBL_MIN) return std::signbit(value) ? -0.0 : 0.0;
  return value;
}

float toSinglePrecision(double value) {
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  if (value > 0 && value < FLT_MIN) return FLT_MIN;
  if (value < 0 && value > -FLT_MIN) return -FLT_MIN;
  return static_cast<float>(value);
}
