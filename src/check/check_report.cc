/*
 * Turns rouble amounts into whole kopecks and kopecks into text, adds up month lines and a
 * person's paid months, and picks what a month's cell shows.
 */
#include "check/check_report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::int64_t kopecksOf(double roubles) {
  const double kopecks = std::round(roubles * 100);
  // NaN compares false with both bounds below, so it would reach the cast, which is undefined for
  // it.
  if (std::isnan(kopecks)) return 0;
  // 2^63 is exact in a double; every double below it converts.
  if (kopecks >= 9223372036854775808.0) return INT64_MAX;
  if (kopecks < -9223372036854775808.0) return INT64_MIN;
  return static_cast<std::int64_t>(kopecks);
}

std::string moneyText(std::int64_t kopecks) { return kopecksForm(kopecks); }

std::string decimalText(std::int64_t kopecks) {
  char text[32];
  // Negated as unsigned because INT64_MIN has no positive counterpart. The sign is printed apart:
  // -75 gives 75, then "-0.75", where -75 / 100 alone would lose it.
  const std::uint64_t size = kopecks < 0 ? 0 - static_cast<std::uint64_t>(kopecks) : static_cast<std::uint64_t>(kopecks);
  std::snprintf(text, sizeof text, "%s%llu.%02llu", kopecks < 0 ? "-" : "", static_cast<unsigned long long>(size / 100),
                static_cast<unsigned long long>(size % 100));
  return text;
}

MonthLine& MonthLine::operator+=(const MonthLine& other) {
  rowsRead += other.rowsRead;
  rowsCredited += other.rowsCredited;
  // Adding part to part keeps meant = credited + notCarried() while no sum saturates.
  meant += other.meant;
  credited += other.credited;
  notReported += other.notReported;
  matchedNobody += other.matchedNobody;
  readOtherwise += other.readOtherwise;
  return *this;
}

Money ReportedPerson::year() const {
  Money total;
  for (int month = 0; month < 12; ++month) {
    if (paid[month]) total += credited[month];
  }
  return total;
}

MonthCell monthCell(const ReportedPerson& person, int month) {
  if (person.finding[month] != 0) return MonthCell::kFinding;
  if (person.paid[month]) return person.inPeriod[month] ? MonthCell::kPaid : MonthCell::kPaidOutside;
  if (person.inPeriod[month]) return MonthCell::kGap;
  return MonthCell::kNone;
}
