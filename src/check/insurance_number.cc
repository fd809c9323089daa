#include "check/insurance_number.h"

#include <cstring>

namespace {

// The text is exactly count digits; their value goes to value.
bool digits(const char* text, std::size_t count, int& value) {
  if (std::strlen(text) != count) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

InsuranceNumberCheck checkInsuranceNumber(const InsuranceNumber& number, int& expectedCheck) {
  int group1, group2, group3, check;
  if (!digits(number.group1, 3, group1) || !digits(number.group2, 3, group2) || !digits(number.group3, 3, group3) ||
      !digits(number.checkGroup, 2, check)) {
    return InsuranceNumberCheck::kNotInForm;
  }
  const long whole = group1 * 1000000L + group2 * 1000L + group3;
  if (whole <= 1001998) return InsuranceNumberCheck::kGood;
  int sum = 0;
  long rest = whole;
  for (int weight = 1; weight <= 9; ++weight, rest /= 10) sum += weight * static_cast<int>(rest % 10);
  expectedCheck = sum < 100 ? sum : sum <= 101 ? 0 : sum % 101 == 100 ? 0 : sum % 101;
  return check == expectedCheck ? InsuranceNumberCheck::kGood : InsuranceNumberCheck::kWrongCheckNumber;
}
