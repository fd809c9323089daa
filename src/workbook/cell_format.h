#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "register/calendar_date.h"

// How a spreadsheet shows a number, as far as its meaning goes here: as a
// date, or as a number with so many decimals (the value to the kopeck as
// the cell shows it), or as the spreadsheet's General form. Thousands
// separators, currency words and colours change nothing of the value and
// are not kept: the number is written plainly, 15000.00, with a point.
struct CellFormat {
  enum class Kind {
    kGeneral,  // as many digits as the value has, up to 15 significant
    kFixed,    // decimals digits after the point, the value rounded to them
    kPercent,  // the value times 100, fixed to decimals, then '%'
    kDate,     // a date (with or without a time of day): the day's serial number
    kText,     // '@': the number as General
  };
  Kind kind = Kind::kGeneral;
  int decimals = 0;

  friend bool operator==(const CellFormat&, const CellFormat&) = default;
};

// The format of an Office Open XML number format code, as written in a
// workbook's styles (always in the en-US form: "#,##0.00", "dd.mm.yyyy",
// "[$-419]d mmmm yyyy", "0.00%"). Only the first section (for positive
// numbers) is read; quoted text, \-escaped characters, _x and *x paddings
// and [...] (colours, locales, conditions) are passed over; a section with
// d or y, or m outside a time (without h or s beside it) is a date; one of
// h or s alone, a time, which is shown as General; E+ is a scientific form,
// shown as General too. The decimals are the digit places (0 # ?) after
// the first point.
CellFormat formatFromCode(std::string_view code);

// The format of a built-in number format id (0 to 163), as the file format
// fixes them: 0 General, 1 "0", 2 "0.00", 3 "#,##0", 4 "#,##0.00", 9 "0%",
// 10 "0.00%", 14 to 17 and 22 dates, 18 to 21 and 45 to 47 times, 37 to 40
// accounting of 0 and 2 decimals, 49 text, 27 to 36 and 50 to 58 East Asian
// dates; any other id is General.
CellFormat builtInFormat(int id);

// The text of value shown in format, as the plain reading takes it: the
// General form "%.15g" without an exponent ("172.83" for
// 172.82999999999998, "15000", "0.5"); a fixed form rounded half away from
// zero at 15 significant digits as a spreadsheet rounds (2.675 with two
// decimals is "2.68", 172.82999999 is "172.83"), but never to fewer than
// the kopecks the value has (1234.5 shown with no decimals is "1234.5",
// 1235 is "1235"); a date as dd.mm.yyyy
// (dateSystem1904 picks the serial numbers' origin). A date format on a
// number that is no date of the calendar's years 1 to 9999 gives General.
std::string formatNumber(double value, CellFormat format, bool dateSystem1904);

// The same for a value written as decimal text (the <v> of a cell): for a
// plain decimal of at most 15 significant digits, without an exponent (as
// 12345.67, 172.82999999, -5, 0.125), shown as General or fixed, the text is
// rounded as it stands, which is formatNumber's result for its value without
// the conversions (they were a third of reading a sheet of amounts); false,
// with nothing written, for any other text or format.
bool formatDecimalText(std::string_view text, CellFormat format, std::string& into);

// The date of a spreadsheet's serial number (its whole part): in the 1900
// system 1 is 01.01.1900 and 60 the day that system counts as 29.02.1900,
// which the calendar has not (nothing), 61 is 01.03.1900; in the 1904
// system 0 is 01.01.1904. Nothing for a serial before the first day or
// past 31.12.9999.
std::optional<CalendarDate> dateFromSerial(double serial, bool dateSystem1904);

// dd.mm.yyyy.
std::string dateText(CalendarDate date);

// A date written yyyy-mm-dd, with or without a time of day after it
// (2001-03-15T00:00:00), as ods's date values and xlsx's t="d" cells hold
// it; nothing for another text.
std::optional<CalendarDate> isoDate(std::string_view text);
