#pragma once

#include <cstdint>

// A calendar date as three plain numbers. Nothing validates or normalises
// them: 0.0.0 or a month of 13 is stored and compared like any other date.
struct CalendarDate {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;

  constexpr CalendarDate() = default;
  // Day first, as dates are written in the inputs: (31, 12, 2001).
  constexpr CalendarDate(std::int32_t d, std::int32_t m, std::int32_t y)
      : year(y), month(m), day(d) {}

  friend constexpr bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// True when a is not later than b, comparing year, month and day as raw
// signed numbers: 31.13.2001 is later than 31.12.2001 but not than 01.01.2002.
bool notAfter(CalendarDate a, CalendarDate b);

// True for a date of the calendar: a month 1 to 12 and a day that month has
// (29 February only in a leap year).
bool isCalendarDate(CalendarDate date);
