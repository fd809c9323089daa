/*
 * Picks an insurance number out of a cell, tests its check number and writes it in grouped form.
 * plainInsuranceNumber tests the check only for ten digits; eleven are returned untested, so a
 * caller who needs a valid number calls insuranceCheckHolds itself.
 */
#include "plain/insurance_digits.h"

#include <cstddef>

#include "plain/text_class.h"

int expectedInsuranceCheck(const InsuranceDigits& number) {
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += (9 - i) * text_class::digitValue(number.digits[static_cast<std::size_t>(i)]);
  if (sum < 100) return sum;
  if (sum <= 101) return 0;
  // Nine nines sum to 405, and 405 mod 101 is 1; a sum of 201 leaves 100 and so gives 0.
  return sum % 101 == 100 ? 0 : sum % 101;
}

bool insuranceCheckHolds(const InsuranceDigits& number) {
  long nine = 0;
  for (std::size_t i = 0; i < 9; ++i) nine = nine * 10 + text_class::digitValue(number.digits[i]);
  if (nine <= 1001998) return true;
  const int check = text_class::digitValue(number.digits[9]) * 10 + text_class::digitValue(number.digits[10]);
  return check == expectedInsuranceCheck(number);
}

std::string formatInsuranceDigits(const InsuranceDigits& number) {
  const char* d = number.digits.data();
  std::string text;
  text.reserve(14);
  text.append(d, 3).append("-").append(d + 3, 3).append("-").append(d + 6, 3).append(" ").append(d + 9, 2);
  return text;
}

std::optional<InsuranceDigits> plainInsuranceNumber(std::string_view cell) {
  InsuranceDigits number;
  std::size_t count = 0;
  for (std::size_t at = 0; at < cell.size();) {
    if (text_class::isDigit(cell[at])) {
      // A twelfth digit is refused before it could be written past the array.
      if (count == number.digits.size()) return std::nullopt;
      number.digits[count++] = cell[at++];
    } else if (std::size_t size = text_class::blankAt(cell, at) + text_class::dashAt(cell, at)) {
      at += size;
    } else {
      return std::nullopt;
    }
  }
  if (count == 11) return number;
  if (count != 10) return std::nullopt;
  // Moves from the end, so that each digit is copied before its place is overwritten.
  for (std::size_t i = 10; i > 0; --i) number.digits[i] = number.digits[i - 1];
  number.digits[0] = '0';
  number.zeroRestored = true;
  if (!insuranceCheckHolds(number)) return std::nullopt;
  return number;
}
