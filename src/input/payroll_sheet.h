#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "input/field_reader.h"
#include "register/observer.h"
#include "register/sheet_row.h"

// A payroll-sheet row: 15 comma-terminated columns, then the rest of the line.
// Column 1 is the key; columns 2, 3 and 4 are summed into amountA and columns
// 6, 10, 11 and 12 into amountB, in single precision rounded after every
// addition; the other columns are skipped.
//
// An amount column whose first byte is a digit is read as a decimal number,
// and then one byte, after any whitespace, is taken as the column's end,
// whatever it is. When that byte is not the comma (a decimal comma, a blank
// inside the number, a currency word), the rest of the column is read as the
// next column and every later column moves along. Any other column, an amount
// column that begins with a blank, a sign or a point included, is skipped to
// its comma, across line ends if need be.
//
// A column whose end byte is not its comma is told to shifts, when given.
struct ColumnEndNotComma {
  std::uint64_t offset;  // of the byte taken as the column's end
  int column;            // 2 to 15, as the row's layout counts it
  char byte;             // the byte taken as the end
};
// An amount column that does not begin with a digit (a blank, a sign, a
// point, a letter) and is not empty: it is skipped, and its amount not read.
struct AmountNotRead {
  std::uint64_t offset;  // of the column's first byte
  int column;            // 2 to 15
  char byte;             // that byte
};
// What the column-by-column read saw of a row that the row cannot show.
struct ColumnNotes {
  std::vector<ColumnEndNotComma> shifts;
  std::vector<AmountNotRead> skipped;
};

void readSheetRow(FieldReader& reader, SheetRow& row);
// The same row read column by column, whatever it is, telling notes what
// it saw; the row comes out as readSheetRow gives it.
void readSheetRowByColumns(FieldReader& reader, SheetRow& row, ColumnNotes& notes);

// Rows as the month pass reads them: while peekChar gives a byte, one row
// after another into into, until it is full or the sheet has ended (at its
// end or after a failed read).
struct SheetRowsRead {
  std::size_t rows;  // filled from the start of into
  bool ended;        // the sheet has ended
};
SheetRowsRead readSheetRows(FieldReader& reader, std::span<SheetRow> into);

// readSheetRow on plain rows held whole in text, as many as into has room
// for: a row is plain when its key is decimal, of one to nine digits, its
// amounts are written as digits with at most one point and closed by their
// comma, its columns neither leave the line nor need more than one skip, and
// the rest of its line is short. Fills into from the start as readSheetRow
// would, and stops at the first row that is not plain or not held whole,
// which needs the column-by-column read.
struct PlainRows {
  std::size_t rows;   // filled
  std::size_t bytes;  // they take, with their line feeds
};
PlainRows readPlainSheetRows(std::string_view text, std::span<SheetRow> into);
// The plain row at the start of text into row, as readPlainSheetRows reads
// it: the bytes it takes, or 0 when it is not plain or not held whole; commas
// counts the commas among them.
std::size_t readPlainSheetRow(std::string_view text, SheetRow& row, int& commas);

// Events of the observed read, for an observer (see observer.h): each row as
// read, with the offsets of its key and of where its read ended, after the
// ColumnEndNotComma and AmountNotRead events of its columns.
struct SheetRowRead {
  std::uint64_t offset;
  std::uint64_t endOffset;
  int keyBase;  // 10, or 8 or 16 for a key written 0… or 0x…
  SheetRow row;
  int commas;   // in the bytes the row's read consumed; -1 when they crossed a block
};

// readSheetRows, telling observer what each row was read as. Unobserved
// takes the batch read above; an observed read gives the same rows, one at a
// time. An observer that has read the same text ahead may give the plain
// read of the row at an offset itself, as readPlainSheetRow would make it of
// the bytes held from there: observer.plainRowAt(offset, ahead, row, commas).
template <typename Observer>
SheetRowsRead readSheetRows(FieldReader& reader, std::span<SheetRow> into, Observer& observer) {
  if constexpr (std::is_same_v<Observer, Unobserved>) {
    return readSheetRows(reader, into);
  } else {
    // A plain row is read as the batch read reads it, and told with its
    // offsets and commas (a plain row's columns all end at their commas);
    // any other row column by column, so that every column is seen.
    ColumnNotes notes;
    for (std::size_t count = 0; count < into.size(); ++count) {
      if (reader.peekChar() == -1) return {count, true};
      const std::string_view ahead = reader.buffered();
      const std::uint64_t start = reader.offset();
      int commas;
      std::size_t bytes;
      if constexpr (requires { observer.plainRowAt(start, ahead, into[count], commas); }) {
        bytes = observer.plainRowAt(start, ahead, into[count], commas);
      } else {
        bytes = readPlainSheetRow(ahead, into[count], commas);
      }
      if (bytes != 0) {
        reader.consume(bytes);
        observer.on(SheetRowRead{start, reader.offset(), 10, into[count], commas});
        continue;
      }
      into[count] = SheetRow{};
      notes.shifts.clear();
      notes.skipped.clear();
      readSheetRowByColumns(reader, into[count], notes);
      for (const ColumnEndNotComma& shift : notes.shifts) observer.on(shift);
      for (const AmountNotRead& skipped : notes.skipped) observer.on(skipped);
      const std::uint64_t consumed = reader.offset() - start;
      commas = consumed <= ahead.size()
                   ? static_cast<int>(std::count(ahead.begin(), ahead.begin() + static_cast<std::ptrdiff_t>(consumed), ','))
                   : -1;
      observer.on(SheetRowRead{reader.lastIntegerOffset(), reader.offset(), reader.lastIntegerBase(), into[count], commas});
    }
    return {into.size(), false};
  }
}


// readDecimal (a FieldReader operation, after the opening step) gathers at
// most 20 bytes: a sign first; digits; one point before the exponent; one
// exponent letter; signs right after the exponent letter until an exponent
// digit comes. An exponent letter without a digit after it gives its last
// byte back to the input. No mantissa digit, or 20 bytes gathered, set the
// failed flag; the gathered text still gives the value, rounded to the
// nearest double and then to single precision (see decimal_text.h).
