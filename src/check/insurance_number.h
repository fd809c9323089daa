#pragma once

#include "register/person_record.h"

// The form of an insurance number as the list gives it, NNN-NNN-NNN NN, and
// its check number, by the one rule of plain/insurance_digits.h. On
// kWrongCheckNumber expectedCheck holds the check number the digits give.
enum class InsuranceNumberCheck { kGood, kNotInForm, kWrongCheckNumber };
InsuranceNumberCheck checkInsuranceNumber(const InsuranceNumber& number, int& expectedCheck);
