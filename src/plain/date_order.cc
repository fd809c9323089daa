/*
 * Reads every added cell twice, day first and month first, and files the first example of each
 * telling outcome in seen_. decide turns those examples into an order, so its answer covers only
 * the cells added before it.
 */
#include "plain/date_order.h"

#include "plain/text_class.h"

void SlashedDateOrder::add(std::string_view cell, std::uint64_t line) {
  DateForm dayForm, monthForm;
  const std::optional<CalendarDate> dayFirst = plainDate(cell, &dayForm, DateOrder::kDayFirst);
  const std::optional<CalendarDate> monthFirst = plainDate(cell, &monthForm, DateOrder::kMonthFirst);
  // Either successful reading will do, since separator and yearFirst do not depend on the order
  // asked for.
  const DateForm& form = dayFirst ? dayForm : monthForm;
  if ((!dayFirst && !monthFirst) || form.separator != '/' || form.yearFirst) return;
  Example* example = nullptr;
  if (!monthFirst) {
    example = &seen_.dayFirst;
  } else if (!dayFirst) {
    example = &seen_.monthFirst;
  } else if (*dayFirst != *monthFirst) {
    example = &seen_.eitherWay;
  }
  if (example != nullptr && example->cell.empty()) *example = {std::string(text_class::trimBlanks(cell)), line};
}

SlashedDateOrder::Decision SlashedDateOrder::decide() const {
  Decision decision = seen_;
  const bool day = !seen_.dayFirst.cell.empty(), month = !seen_.monthFirst.cell.empty();
  // With examples of both orders, neither branch runs and order stays unset.
  if (day != month) {
    decision.order = day ? DateOrder::kDayFirst : DateOrder::kMonthFirst;
  } else if (!day && seen_.eitherWay.cell.empty()) {
    decision.order = DateOrder::kDayFirst;
  }
  return decision;
}
