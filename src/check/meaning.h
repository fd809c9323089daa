#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plain/insurance_digits.h"
#include "plain/plain_value.h"
#include "register/calendar_date.h"
#include "register/report_year.h"

struct PlainRow;  // check/plain_cursor.h

// Which person a key cell names, to match a row to a list line as a person
// matches them: a number in decimal (007 is 7), or else the cell's text as
// written, blanks trimmed ("0xF" meets "0xF"); neither for an empty cell.
struct KeyIdentity {
  std::optional<std::int64_t> number;
  std::string text;  // when no number

  bool empty() const { return !number && text.empty(); }
  bool operator==(const KeyIdentity&) const = default;
};
KeyIdentity keyIdentity(std::string_view cell);

// What a list line plainly means, in the fields that reach the report: the
// key, the three parts of the name, the insurance number and the two
// employment dates, read from the row's cells by the plain reading, and
// what the year's own rules make of them.
struct MeantPerson {
  KeyIdentity key;
  std::string name[3];       // surname, first name, patronymic
  NameChanges nameChanges[3];
  std::optional<InsuranceDigits> insuranceNumber;
  std::optional<CalendarDate> employedUntil, employedFrom;
  DateForm untilForm, fromForm;
  Selection selection = Selection::kReported;
  CalendarDate periodStart, periodEnd;  // when reported
};
// order: of the list's slashed dates (listDateOrder).
MeantPerson meantPerson(const PlainRow& row, DateOrder order = DateOrder::kDayFirst);

// The fields of a list line, counted from 0.
inline constexpr std::size_t kSurnameField = 1;
inline constexpr std::size_t kInsuranceField = 5;
inline constexpr std::size_t kUntilField = 23;
inline constexpr std::size_t kFromField = 24;

// What a sheet row plainly means: the key, the two amounts in kopecks (the
// first of columns 2, 3 and 4, the second of 6, 10, 11 and 12) and the name
// column (5). An amount cell that is no amount counts 0 and is named.
struct MeantRow {
  KeyIdentity key;
  std::int64_t amountA = 0, amountB = 0;
  std::string name;
  bool decimalComma = false;    // an amount cell with a decimal comma (a quoted one)
  bool thousandsBlanks = false;
  bool currencyWord = false;
  bool skippedAmount = false;   // an amount cell begins with a blank, a sign or a point, which the reading skips
  int unclearColumn = 0;        // the first amount column (2 to 12) that is no plain amount, or negative
  std::string unclearCell;      // what it holds
  bool unclearNegative = false; // it is a negative amount
  // Where the name stands when column 5 holds one or two digits and the name
  // follows in column 6, 7 or 8: commas too many before it, as decimal
  // commas (1000,50) make, and the amounts are read with those commas as
  // decimal commas; 0 otherwise.
  int nameColumn = 0;
  // More commas than a row's 15 that move nothing the report takes: each
  // is a decimal comma joined again, or an empty cell at the end, and the
  // columns no amount is read from (7 to 9, 13 to 15) are empty, the name
  // column holds no number, and every amount cell is a plain amount. An
  // empty cell put in earlier would have moved a cell into one of those.
  // Also the comma too few of a row whose name an empty cell left out moved
  // (nameMoved -1), whose amounts are compared as they are meant.
  bool extraCommasMoveNothing = false;
  // 1 where column 5 is empty and column 6 holds a name, in a row of one
  // cell too many: an empty cell put in before the name, which the amounts
  // are read without (they are those of the row with it taken out); -1
  // where column 4 holds a name in a row of one cell too few: an empty cell
  // left out before it, which the amounts are read with; else 0.
  int nameMoved = 0;
  // Of a row read by meantCommonRow with its name left undecoded: where the
  // name column's CP866 bytes stand in the row's line, name being empty
  // until they are decoded (decodeName); nameSize 0 otherwise.
  std::uint16_t nameAt = 0, nameSize = 0;

  bool operator==(const MeantRow&) const = default;
};
// cells: how many the row has, where row holds only its first ones; 0 when
// row holds them all. restEmpty: the cells past those row holds are empty.
MeantRow meantRow(const PlainRow& row, std::size_t cells = 0, bool restEmpty = true);
// The same into meant, whose strings keep their buffers from row to row.
void meantRow(const PlainRow& row, MeantRow& meant, std::size_t cells = 0, bool restEmpty = true);

// What the sheet row at the start of text means when it is of the common
// shape, read straight from its CP866 bytes without splitting it into
// cells: the bytes of its line, line end included; 0, meant left
// unspecified, when text holds no line end or the row is of any other
// shape, which meantRow reads. The common shape: at most 16 cells; no quote; a key of 1 to 18
// digits; each amount cell empty, or digits (at most 15) with at most two
// decimals after a point; the name cell empty, or beginning with a letter and
// ending with no blank. Where it reads a row, meant is what meantRow makes of
// the row's cells; with decodeName false, but for the name, which is left in
// its bytes (MeantRow::nameAt) for decodeName: most rows' names need only be
// compared, which their bytes can be.
std::size_t meantCommonRow(std::string_view text, MeantRow& meant, bool decodeName = true);
// The name of a row meantCommonRow left undecoded, from line, the row's
// bytes, into meant.name.
void decodeName(std::string_view line, MeantRow& meant);

// Whether an amount as read (single precision, summed) is the amount meant:
// equal within the rounding single precision gives (six or seven digits).
// Inline: every row's amounts are compared, twice (1.9% of pfcheck's time
// out of line).
inline bool sameAmount(float read, std::int64_t meantKopecks) {
  const double meant = static_cast<double>(meantKopecks) / 100.0;
  // Single precision keeps 24 bits, and each of up to four additions rounds.
  const double tolerance = std::max(0.005, std::fabs(meant) * 4.0 / (1 << 23));
  return std::fabs(static_cast<double>(read) - meant) <= tolerance;
}

// dd.mm.yyyy.
std::string dateText(const CalendarDate& date);
