/*
 * Checks who belongs in the 2001 report, which part of the year the person's period covers, and
 * which month statuses call for manual handling. The tests start from a default record or from
 * insured(), change the fields under test, and ask qualifiesForYear first; setInsuredPeriod is
 * called just for records that qualify.
 */
#include "register/report_year.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

PersonRecord insured() {
  PersonRecord record;
  record.insuranceNumber.present = 1;
  return record;
}

TEST(ReportYear, NewRecordStartsWithKeyZeroAndStatusesZero) {
  PersonRecord record;
  EXPECT_EQ(record.personKey, 0);
  EXPECT_EQ(record.accrualCount, 0u);
  for (std::int32_t status : record.insuredPeriod.monthStatus) EXPECT_EQ(status, 0);
  EXPECT_FALSE(needsManualHandling(record));
}

struct DatesCase {
  const char* what;
  std::optional<CalendarDate> from, until;
  bool qualifies;
  CalendarDate periodStart, periodEnd;
};

TEST(ReportYear, SelectsAndClipsByTheEmploymentDates) {
  const CalendarDate start{1, 1, 2001}, end{31, 12, 2001};
  // Both edges of the year are tried from each side: leaving on 31.12.2000 is too early, while
  // leaving on 01.01.2001 gives a period of one day. Each end is clipped by itself, so an end
  // before the start is kept as given. In rows that don't qualify, the two period dates are
  // fillers and are not compared.
  const DatesCase cases[] = {
      {"no dates", {}, {}, true, start, end},
      {"left 31.12.2000", {}, CalendarDate{31, 12, 2000}, false, start, end},
      {"left 01.01.2001", {}, CalendarDate{1, 1, 2001}, true, start, {1, 1, 2001}},
      {"hired 31.12.2001", CalendarDate{31, 12, 2001}, {}, true, {31, 12, 2001}, end},
      {"hired 01.01.2002", CalendarDate{1, 1, 2002}, {}, false, start, end},
      {"hired 15.06.1999, left 2002", CalendarDate{15, 6, 1999}, CalendarDate{10, 2, 2002}, true, start, end},
      {"hired during 2001, left during 2001", CalendarDate{1, 3, 2001}, CalendarDate{31, 8, 2001}, true,
       {1, 3, 2001}, {31, 8, 2001}},
      {"start 0.0.0 present", CalendarDate{0, 0, 0}, {}, true, start, end},
      {"end 0.0.0 present", {}, CalendarDate{0, 0, 0}, false, start, end},
      {"end before start", CalendarDate{1, 9, 2001}, CalendarDate{1, 3, 2001}, true, {1, 9, 2001}, {1, 3, 2001}},
  };
  for (const DatesCase& c : cases) {
    SCOPED_TRACE(c.what);
    PersonRecord record = insured();
    // stale dates from an earlier line must not matter while absent
    record.employedFrom = {1, 1, 2005};
    // Read without its flag, either date would drop the person: 2005 begins after the year and
    // 1990 ends before it.
    record.employedUntil = {1, 1, 1990};
    if (c.from) record.employedFromPresent = 1, record.employedFrom = *c.from;
    if (c.until) record.employedUntilPresent = 1, record.employedUntil = *c.until;
    EXPECT_EQ(qualifiesForYear(record), c.qualifies);
    if (!c.qualifies) continue;
    setInsuredPeriod(record);
    EXPECT_EQ(record.insuredPeriod.periodStart, c.periodStart);
    EXPECT_EQ(record.insuredPeriod.periodEnd, c.periodEnd);
  }
}

TEST(ReportYear, WithoutAnInsuranceNumberNobodyQualifies) {
  PersonRecord record = insured();
  record.insuranceNumber.present = 0;
  EXPECT_FALSE(qualifiesForYear(record));
  record.insuranceNumber.present = -3;  // any value but 0 counts as present
  EXPECT_TRUE(qualifiesForYear(record));
}

TEST(ReportYear, ManualHandlingStatuses) {
  for (std::int32_t status = -1; status <= 9; ++status) {
    // The step of 11 visits months 0 and 11 alone, so a loop that misses the first or the last
    // month is noticed.
    for (int month = 0; month < 12; month += 11) {
      PersonRecord person = insured();
      person.insuredPeriod.monthStatus[month] = status;
      bool manual = status == 2 || status == 3 || status == 4 || status == 5 || status == 7;
      EXPECT_EQ(needsManualHandling(person), manual) << "status " << status << " in month " << month + 1;
    }
  }
  PersonRecord person = insured();
  // Statuses 0, 1 and 6 don't ask for manual handling, however they are mixed over the twelve
  // months.
  person.insuredPeriod.monthStatus = {1, 6, 1, 6, 0, 0, 1, 1, 6, 6, 0, 1};
  EXPECT_FALSE(needsManualHandling(person));
}

}  // namespace
