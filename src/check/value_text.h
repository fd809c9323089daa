#pragma once

#include <string>

#include "check/rules.h"
#include "register/calendar_date.h"
#include "register/person_record.h"
#include "register/report_year.h"

// Values as the findings and the summary write them, in UTF-8.

// Money with two decimals; never "-0.00".
std::string money(double value);
// CP866 text in UTF-8.
std::string text(const char* cp866);
// The surname, first name and patronymic, each after a blank when not empty.
std::string nameOf(const PersonName& name);
// DD.MM.YYYY.
std::string dateOf(const CalendarDate& date);
// As the report writes it: 112-233-445 95.
std::string insuranceOf(const InsuranceNumber& number);
// Why the legacy reading took a value otherwise than meant, after a value's
// finding; empty for a rule that is no such cause.
std::string causeText(Rule cause);
// Whether a list line's person is reported, or why not.
const char* reasonOf(Selection selection);
