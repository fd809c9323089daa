#pragma once

#include "register/calendar_date.h"
#include "register/person_record.h"

// The reporting year is fixed: nothing in the inputs changes it.
inline constexpr CalendarDate ReportYearEnd{31, 12, 2001};
inline constexpr CalendarDate PriorYearEnd{31, 12, 2000};
inline constexpr CalendarDate ReportYearStart{1, 1, 2001};

// Why a list line is or is not reported, tested in this order: it needs an
// insurance number, and employment dates that overlap 2001. An absent date
// never excludes anybody.
enum class Selection {
  kReported,
  kNoInsuranceNumber,
  kHiredAfterYear,      // employedFrom after 31.12.2001
  kLeftBeforeYear,      // employedUntil on or before 31.12.2000
};
Selection selectForYear(const PersonRecord& record);
inline bool qualifiesForYear(const PersonRecord& record) { return selectForYear(record) == Selection::kReported; }

// The reporting year clipped by the employment dates the list gives. The two
// ends are not compared with each other.
void setInsuredPeriod(PersonRecord& person);

// True when a month holds a status that needs manual handling: 2, 3, 4, 5 or 7.
bool needsManualHandling(const PersonRecord& person);
