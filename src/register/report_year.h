#pragma once

#include "register/calendar_date.h"
#include "register/person_record.h"

// The reporting year is fixed: nothing in the inputs changes it.
inline constexpr CalendarDate ReportYearEnd{31, 12, 2001};
inline constexpr CalendarDate PriorYearEnd{31, 12, 2000};
inline constexpr CalendarDate ReportYearStart{1, 1, 2001};

// A list line is reported when it carries an insurance number and its
// employment dates overlap 2001. An absent date never excludes anybody.
bool qualifiesForYear(const PersonRecord& record);

// The reporting year clipped by the employment dates the list gives. The two
// ends are not compared with each other.
void setInsuredPeriod(PersonRecord& person);

// True when a month holds a status that needs manual handling: 2, 3, 4, 5 or 7.
bool needsManualHandling(const PersonRecord& person);
