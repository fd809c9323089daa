/*
 * Selects the persons to report, clips their insured period to the year and looks for months that
 * need manual handling. An employment date counts only while its present flag is nonzero.
 */
#include "register/report_year.h"

Selection selectForYear(const PersonRecord& record) {
  if (record.insuranceNumber.present == 0) return Selection::kNoInsuranceNumber;
  // Hired on 31.12.2001 still qualifies.
  if (record.employedFromPresent != 0 && !notAfter(record.employedFrom, ReportYearEnd)) {
    return Selection::kHiredAfterYear;
  }
  // Leaving on 31.12.2000 excludes, on 01.01.2001 it does not.
  if (record.employedUntilPresent != 0 && notAfter(record.employedUntil, PriorYearEnd)) {
    return Selection::kLeftBeforeYear;
  }
  return Selection::kReported;
}

void setInsuredPeriod(PersonRecord& person) {
  InsuredPeriod& period = person.insuredPeriod;
  period.periodStart = ReportYearStart;
  if (person.employedFromPresent != 0 && notAfter(ReportYearStart, person.employedFrom)) {
    period.periodStart = person.employedFrom;
  }
  period.periodEnd = ReportYearEnd;
  // No lower bound is tested: an end in 2000 would be taken as it is, though selectForYear does
  // not report such a person.
  if (person.employedUntilPresent != 0 && notAfter(person.employedUntil, ReportYearEnd)) {
    period.periodEnd = person.employedUntil;
  }
}

bool needsManualHandling(const PersonRecord& person) {
  for (std::int32_t status : person.insuredPeriod.monthStatus) {
    switch (status) {
      case 2: case 3: case 4: case 7: case 5:
        return true;
    }
  }
  return false;
}
