#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The eleven digits of an insurance number, NNN-NNN-NNN NN: nine digits
// d1 to d9 and the two of the check number.
struct InsuranceDigits {
  std::array<char, 11> digits{};  // '0' to '9'
  bool zeroRestored = false;      // the cell had ten digits and the leading 0 was put back

  friend bool operator==(const InsuranceDigits&, const InsuranceDigits&) = default;
};

// The check number the nine digits give: s = 9·d1 + 8·d2 + … + 1·d9; s below
// 100 is the check number itself, 100 and 101 give 00, and a larger s gives
// s mod 101, 00 when that is 100.
int expectedInsuranceCheck(const InsuranceDigits& number);

// Whether the check number is the one the nine digits give. Numbers up to
// 001-001-998 were given out before the check number was and carry none, so
// any check number holds for them.
bool insuranceCheckHolds(const InsuranceDigits& number);

// NNN-NNN-NNN NN.
std::string formatInsuranceDigits(const InsuranceDigits& number);

// The insurance number a cell of UTF-8 text plainly holds: eleven digits
// with blanks or dashes (see text_class.h) standing anywhere between and
// around them, in any arrangement. Ten digits so written are a number whose
// leading 0 was lost (a spreadsheet that took the cell for a number drops
// it): they are taken, with zeroRestored, only when the check number then
// holds. Anything else (another count of digits, any other character) is
// no insurance number.
std::optional<InsuranceDigits> plainInsuranceNumber(std::string_view cell);
