#include "register/calendar_date.h"

bool notAfter(CalendarDate a, CalendarDate b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  return a.day <= b.day;
}
