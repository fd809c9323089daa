// Any float bits through the amount form: the text must have the form's shape
// and read back within half a unit of its sixth significant digit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "output/amount_form.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  float value;
  std::memcpy(&value, data, 4);
  char text[kAmountFormMaxSize + 1];
  std::size_t length = formatAmount(value, text);
  check(length > 0 && length <= kAmountFormMaxSize);
  text[length] = 0;
  std::string form(text);

  if (std::isnan(value)) return check(form == "nan"), 0;
  if (std::isinf(value)) return check(form == (value < 0 ? "-inf" : "inf")), 0;
  if (value == 0) return check(form == "0"), 0;

  std::string body = form;
  check((body[0] == '-') == std::signbit(value));
  if (body[0] == '-') body.erase(0, 1);
  std::size_t e = body.find('e');
  std::string mantissa = body.substr(0, e);
  if (e != std::string::npos) {
    // d[.ddddd]e±XXX, one leading digit that is not 0
    check(body.size() - e == 5 && (body[e + 1] == '+' || body[e + 1] == '-'));
    check(isDigit(body[e + 2]) && isDigit(body[e + 3]) && isDigit(body[e + 4]));
    check(mantissa[0] >= '1' && mantissa[0] <= '9' && (mantissa.size() == 1 || mantissa[1] == '.'));
  }
  std::size_t point = mantissa.find('.');
  if (point != std::string::npos) check(point + 1 < mantissa.size() && mantissa.back() != '0');
  int significant = 0;
  bool leading = true;
  for (char c : mantissa) {
    if (c == '.') continue;
    check(isDigit(c));
    if (c != '0') leading = false;
    if (!leading) ++significant;
  }
  check(significant >= 1 && significant <= 6);

  // The decimal exponent of the first significant digit, from the text: a
  // logarithm of the value read back can land below an exact power of ten.
  const int pointAt = static_cast<int>(point == std::string::npos ? mantissa.size() : point);
  const int first = static_cast<int>(mantissa.find_first_of("123456789"));
  int exponent = first < pointAt ? pointAt - first - 1 : pointAt - first;
  if (e != std::string::npos) exponent += std::atoi(body.c_str() + e + 1);

  long double written = std::strtold(form.c_str(), nullptr);
  long double exact = value;
  long double halfUnit = 0.5L * std::pow(10.0L, exponent - 5);
  check(std::fabs(written - exact) <= halfUnit * (1 + 1e-9L));
  return 0;
}
