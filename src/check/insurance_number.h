#pragma once

#include "register/person_record.h"

// The form of an insurance number as the list gives it, NNN-NNN-NNN NN, and
// its check number: for the nine digits d1 to d9, s = 9·d1 + 8·d2 + … + 1·d9;
// the check number is s below 100, 00 for 100 and 101, otherwise s mod 101
// (00 when that is 100). Numbers up to 001-001-998 carry no check.
enum class InsuranceNumberCheck { kGood, kNotInForm, kWrongCheckNumber };
InsuranceNumberCheck checkInsuranceNumber(const InsuranceNumber& number, int& expectedCheck);
