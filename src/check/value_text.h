#pragma once

#include <string>

#include "check/rules.h"
#include "register/calendar_date.h"
#include "register/person_record.h"
#include "register/report_year.h"

// Values as the findings and the summary write them, in UTF-8.

// Money with two decimals in the run's language's form (moneyForm,
// system/language.h); never "-0.00".
std::string money(double value);
// CP866 text in UTF-8.
std::string text(const char* cp866);
// The surname, first name and patronymic, each after a blank when not empty.
std::string nameOf(const PersonName& name);
// A date in the run's language's form: "2 January 2027", "02.01.2027";
// one that is no calendar date (31.02.2001, month 13) as numericDate.
std::string dateOf(const CalendarDate& date);
// DD.MM.YYYY, whatever the language.
std::string numericDate(const CalendarDate& date);
// As the report writes it: 112-233-445 95.
std::string insuranceOf(const InsuranceNumber& number);
// Why the legacy reading took a value otherwise than meant, after a value's
// finding; empty for a rule that is no such cause.
std::string causeText(Rule cause);
// The gender the person's patronymic tells.
Gender genderOf(const PersonName& name);
// Whether a list line's person is reported, or why not, agreeing with the
// person's gender.
const char* reasonOf(Selection selection, Gender gender);
