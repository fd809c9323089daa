/*
 * Gathers the three groups and the check group into one run of eleven digits and tests them by the
 * shared rule. expectedCheck is written only when the form holds and the check number does not.
 */
#include "check/insurance_number.h"

#include <cstring>

#include "plain/insurance_digits.h"

namespace {

// The text is exactly count digits; they go to out.
bool digits(const char* text, std::size_t count, char* out) {
  // The length is settled first, so out never gets more than count characters.
  if (std::strlen(text) != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out[i] = text[i];
  }
  return true;
}

}  // namespace

InsuranceNumberCheck checkInsuranceNumber(const InsuranceNumber& number, int& expectedCheck) {
  InsuranceDigits plain;
  char* d = plain.digits.data();
  if (!digits(number.group1, 3, d) || !digits(number.group2, 3, d + 3) || !digits(number.group3, 3, d + 6) ||
      !digits(number.checkGroup, 2, d + 9)) {
    return InsuranceNumberCheck::kNotInForm;
  }
  if (insuranceCheckHolds(plain)) return InsuranceNumberCheck::kGood;
  expectedCheck = expectedInsuranceCheck(plain);
  return InsuranceNumberCheck::kWrongCheckNumber;
}
