#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plain/encoding.h"

// A spreadsheet export of the personnel list or of a payroll sheet, turned
// into the canonical text the legacy readers (employee_list.h,
// payroll_sheet.h) read exactly as the person meant it.
//
// What is taken in: the bytes of a whole file in UTF-8 (with or without the
// byte-order mark), Windows-1251 or CP866 (see encoding.h), its cells split
// by ',' ';' or tab as detectSeparator finds, quoted as RFC 4180 allows
// (see cell_table.h). Rows are chosen so:
// - rows whose cells are all empty or blank are passed over anywhere;
// - before the first data row, headings are passed over: a row whose key
//   cell (the first) is not a number, a row of one cell alone, with no
//   separator (a title, even a number), and the row of column numbers
//   1, 2, 3, …;
// - a data row is one whose key cell is a number (plainKey);
// - after the last data row, rows whose key cell is not a number (a total,
//   Итого) are passed over; such a row between two data rows is refused.
//
// What comes out: CP866 bytes, each line ended by CR LF.
// - A list line holds exactly 25 comma-separated fields: the key in decimal
//   (no leading 0, which the legacy read takes for octal); surname, first
//   name and patronymic as plainName gives them; field 5 and the document
//   kind (field 7) in decimal, an empty one as 0 (told as a change; a kind
//   of 0 is written 00, as the legacy read drops one leading 0); the
//   insurance number as NNN-NNN-NNN NN, or empty; the series (field 8) split
//   by '-' for kind 1 and by a blank for the others, the mark added at its
//   end when the cell has none; the issue date (12) and the employment dates
//   (24, 25) as dd.mm.yyyy, or empty (slashed dates in the order the
//   file's dates show, see date_order.h); when the issue date is empty, a blank
//   field 13 is written 0, because the legacy read then takes one byte of
//   it; every other field as the cell holds it. Cells past the 25th must be
//   empty, and are dropped.
// - A sheet row holds 15 columns, each closed by a comma, then the cells
//   past the 15th joined by commas: the key in decimal; the amount columns
//   2, 3, 4, 6, 10, 11 and 12 in roubles with a point and two decimals
//   (1234.50; an empty cell or a lone dash is 0.00), never an exponent; the
//   columns the legacy read skips as the cells hold them.
//
// What is refused, each told as one problem with the line of its row; a
// file with any problem gives no text:
// - a comma, a quote or a line end in a name; a name of 39 bytes or more;
// - a character CP866 cannot hold, or a control character, in any field;
// - a comma or a line end in a field other than the two below;
// - a negative amount, one with more than two decimals, one too large for
//   the legacy read (1e15 roubles and more), a cell that is no amount;
// - slashed dates whose order the file does not show, where it changes a
//   date, or that show both orders;
// - a value that is no date, a key or field 5 or kind that is no number or
//   lies beyond 2147483647, an insurance number that is not one;
// - a field longer than the legacy read passes over (names 38 bytes, series
//   parts and document number 6, other fields 498);
// - a year before 1000 (the legacy read takes 0… for octal);
// - a non-empty field 10, which the legacy read takes as one byte;
// - a row whose key is not a number between data rows;
// - a file with rows but none whose key is a number (headings alone, or
//   cells the separator found did not split); an empty file gives no text;
// - a row with fewer cells than its layout needs (25 or 15).
// A comma or a line end in a text the report never writes, the document's
// issuer (field 11) and a sheet's name column (5), becomes a blank, and
// such a text longer than the legacy read takes is cut to that length; both
// are told as changes.

// A problem or a change, at the line (1-based, as an editor counts) where
// its row begins. A change's kind is the field it was made in, so that a
// reader can be told a few of each kind.
struct ImportNote {
  std::uint64_t line = 0;
  std::string what;
  std::string kind = {};

  friend bool operator==(const ImportNote&, const ImportNote&) = default;
};

// "LINE: what".
std::string formatImportNote(const ImportNote& note);

// Changes are of two sorts: what was done to a value to write it at all
// ("field 5: empty, written as 0", "issuer: cut to 78 bytes"), and a value
// written in another form than the cell's, told with both forms in UTF-8
// ("issue date 16.04.01 written 16.04.2001"): a key or number with leading
// zeros, a name with blanks or quotes at its ends, a date not written
// dd.mm.yyyy, an insurance number not written NNN-NNN-NNN NN, an amount
// with a decimal comma, blanks between thousands or a currency word.
struct Imported {
  std::string text;                  // the canonical bytes; empty when any problem was found
  std::vector<ImportNote> problems;  // refusals, in the order of the rows
  std::vector<ImportNote> changes;   // what was changed and still written
  Encoding encoding = Encoding::kUtf8;  // found in the bytes
  char separator = ',';                 // found in the text
  std::size_t rows = 0;                 // data rows: lines of text
  std::size_t headings = 0;             // rows passed over before the first data row
  std::size_t totals = 0;               // rows passed over after the last one
};

Imported importList(std::string_view fileBytes);
Imported importSheet(std::string_view fileBytes);
