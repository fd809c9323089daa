/*
 * Checks notAfter on pairs of dates: the year decides first, then the month, then the day, and
 * equal dates count as not after. No calendar is consulted, so 31.13.2001 lies between 31.12.2001
 * and 1.1.2002.
 */
#include "register/calendar_date.h"

#include <gtest/gtest.h>

namespace {

TEST(CalendarDate, NotAfterComparesYearMonthDayAsPlainNumbers) {
  struct Case {
    CalendarDate a, b;
    bool notAfter;
  };
  const Case cases[] = {
      {{31, 12, 2001}, {31, 12, 2001}, true},
      {{1, 1, 2002}, {31, 12, 2001}, false},
      {{31, 12, 2000}, {1, 1, 2001}, true},
      {{31, 13, 2001}, {31, 12, 2001}, false},
      {{31, 13, 2001}, {1, 1, 2002}, true},
      {{0, 0, 0}, {31, 12, 2000}, true},
      {{2, 5, 2001}, {1, 5, 2001}, false},
      {{-1, 1, 2001}, {0, 1, 2001}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(notAfter(c.a, c.b), c.notAfter)
        << c.a.day << "." << c.a.month << "." << c.a.year << " against " << c.b.day << "."
        << c.b.month << "." << c.b.year;
  }
}

}  // namespace
