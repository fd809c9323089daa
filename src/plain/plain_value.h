#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "register/calendar_date.h"

// What a cell of UTF-8 text plainly means to a person, read as a spreadsheet
// would read it, for each kind of field the list and the sheets hold. Blanks
// are those of text_class.h (space, tab, no-break spaces); every reading
// passes over them at both ends of the cell. None of them allocates, and
// none of them fails other than by its result. The insurance
// number is read in insurance_digits.h.

// The key: decimal digits alone (leading zeros dropped, so 007 is 7). An
// empty cell, a sign, a point, a letter, or a value beyond 64 bits is no key.
std::optional<std::int64_t> plainKey(std::string_view cell);

// What plainName changed in a name cell.
struct NameChanges {
  bool blanksTrimmed = false;  // blanks stood at an end, outside or inside the quotes
  bool quotesRemoved = false;  // a pair of quotes enclosed the whole name
};

// The name, a part of cell: blanks trimmed at both ends, inner runs of
// blanks kept as written. A pair of quotes that encloses the whole cell
// after trimming ("…", «…», „…“ or “…”) is removed, and blanks just inside
// it trimmed too; one pair only, so ""Иванов"" keeps its inner pair.
// changes, when given, says what was done.
std::string_view plainName(std::string_view cell, NameChanges* changes = nullptr);

// How a date cell was written.
struct DateForm {
  bool empty = false;          // the cell was empty or blank
  bool twoDigitYear = false;   // d.m.yy: 00 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999
  bool iso = false;            // yyyy-mm-dd
  bool yearFirst = false;      // yyyy-mm-dd or yyyy/mm/dd
  bool monthFirst = false;     // m/d/yyyy, read so for the file's order
  bool yearWord = false;       // a trailing г. or г, with or without a blank before it
  char separator = 0;          // '.', '/' or '-'; 0 when the cell was no date
};

// Which of the first two numbers of a slashed date is the day: d/m/yyyy, or
// an English locale's m/d/yyyy. A file's order is found by
// SlashedDateOrder (date_order.h); dates with points or dashes are always
// day first.
enum class DateOrder { kDayFirst, kMonthFirst };

// The date: d.m.yyyy, d/m/yyyy or d-m-yyyy (one separator throughout; day
// and month of one or two digits; m/d/yyyy instead for kMonthFirst), the
// same with a two-digit year, or yyyy-mm-dd and yyyy/mm/dd (month and day
// of one or two digits), each with or without a trailing г. or г. It must
// be a date of the calendar (29 February only in a leap year). form, when
// given, says how the date was written; on no date it says only whether the
// cell was empty or blank, which is no date either.
std::optional<CalendarDate> plainDate(std::string_view cell, DateForm* form = nullptr,
                                      DateOrder order = DateOrder::kDayFirst);

// What became of an amount cell.
enum class AmountOutcome {
  kAmount,           // a value of zero or more
  kEmpty,            // an empty or blank cell, or a lone dash: 0
  kNegative,         // a value below zero, taken as written
  kTooManyDecimals,  // a well-formed number with more than two decimals: not taken, 0
  kNotAnAmount,      // anything else: 0, and no form flag set
};

struct PlainAmount {
  std::int64_t kopecks = 0;
  AmountOutcome outcome = AmountOutcome::kNotAnAmount;
  bool decimalComma = false;     // the decimals followed a comma, not a point
  bool thousandsBlanks = false;  // blanks stood between groups of thousands
  bool thousandsCommas = false;  // commas stood between groups of thousands, before a decimal point
  bool currencyWord = false;     // руб, руб., р., р or ₽ followed
  bool noiseRounded = false;     // decimals past the kopecks were binary noise, rounded off
};

// The amount in kopecks. The accepted pattern, after the blanks at both
// ends are passed over:
//
//   amount  ::= (SIGN? number | '-') (BLANK* currency)?  |  (empty)
//   SIGN    ::= '-' | '+'
//   number  ::= whole (MARK DIGIT+)?  |  MARK DIGIT+  |  grouped '.' DIGIT+
//   whole   ::= DIGIT+  |  DIGIT{1,3} (BLANK DIGIT{3})+
//   grouped ::= DIGIT{1,3} (',' DIGIT{3})+
//   MARK    ::= '.' | ','
//   currency::= 'руб.' | 'руб' | 'р.' | 'р' | '₽'
//
// BLANK is one blank; a run of them between groups is no amount. One or two
// decimals are kopecks (1,5 is 150); three give kTooManyDecimals, so that
// 1,234 (a thousand, or one and a fraction?) is never guessed; commas
// between thousands are taken only before a decimal point (25,185.00, as an
// English locale writes it). Four or more decimals are a value a program
// computed in binary and wrote in full: where what follows the kopecks is
// within a millionth of a kopeck of none or of a whole one
// (499.76999999999999999, 0.1000000001), it is that kopeck (noiseRounded);
// otherwise kTooManyDecimals. A lone dash is how spreadsheets show a zero
// (kEmpty, currency word or not; accounting formats pad it with blanks);
// -0 is 0 and kAmount; a plus sign is the number's own (+5 is 5, as a
// spreadsheet reads it), and a lone one no amount. The value must fit 64 bits of kopecks.
PlainAmount plainAmount(std::string_view cell);
