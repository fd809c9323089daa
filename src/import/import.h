#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/column_map.h"
#include "import/row_source.h"
#include "plain/encoding.h"
#include "plain/plain_value.h"

// The rows of a spreadsheet export of the personnel list or of a payroll
// sheet (a RowSource, row_source.h), turned as they come into the canonical
// text the legacy readers (employee_list.h, payroll_sheet.h) read exactly as
// the person meant it. No row is held: each line goes to a LineOut as it is
// made.
//
// A row's cells are first placed in the legacy fields (legacyCells: the
// legacy order, cell N in field N, or the placing the headings give, see
// column_map.h), and every cell loses the invisible characters among the
// blanks at its ends (the byte-order mark U+FEFF that two joined exports
// leave at a row's start, U+200B to U+200D, U+2060, U+00AD), told as a change;
// its blanks stay for the field's own reading. Rows are then told apart so:
// - a row whose cells are all empty is passed over (an empty row);
// - a data row is one whose key cell (field 1) is a number (plainKey), except
//   before the first data row a row of one cell alone (a title, even a
//   number) and the row of column numbers 1, 2, 3, …;
// - a row without a numeric key that names a person is refused with its row
//   and name, wherever it stands: a list row whose surname is a name and that
//   holds a date or an insurance number, or, after the first data row, one
//   with a surname and an empty key; a sheet row with a name (column 5) and
//   an amount; in both, a key cell saying there is no number (б/н) beside a
//   name. A row whose text begins with Итого, Всего or Total names no person.
//   A sheet row of amounts whose key cell says б/н is refused alike, name or
//   not;
// - every row passed over is told (ImportNotes::passedOver) with its kind;
// - before the first data row, every other row is a heading;
// - after it, a row of one text cell is a department line; a row holding an
//   amount is a subtotal when data rows follow it, and the last of them after
//   the last data row is the total; any other row is a heading repeated.
// The total's amounts are compared, column by column where it holds an
// amount, with the sums of the rows imported: a difference is refused with
// both sums, unless its amounts are those of the rows since the last
// department line or subtotal (then it was the last department's subtotal).
//
// What comes out: CP866 bytes, each line ended by CR LF.
// - A list line holds exactly 25 comma-separated fields: the key in decimal
//   (no leading 0, which the legacy read takes for octal); surname, first
//   name and patronymic as plainName gives them; field 5 and the document
//   kind (field 7) in decimal, an empty one as 0 (a kind of 0 is written 00,
//   as the legacy read drops one leading 0); the insurance number as
//   NNN-NNN-NNN NN, or empty; the series (field 8) split by '-' for kind 1
//   and by a blank for the others, the mark added at its end when the cell
//   has none; the issue date (12) and the employment dates (24, 25) as
//   dd.mm.yyyy, or empty (slashed dates in the order the file's dates show,
//   date_order.h, from a first pass over the list); when the issue date is
//   empty, a blank field 13 is
//   written 0, because the legacy read then takes one byte of it; every other
//   field as the cell holds it. Cells past the 25th must be empty.
// - A sheet row holds exactly 15 columns, each closed by a comma: the key in
//   decimal; the amount columns 2, 3, 4, 6, 10, 11 and 12 in roubles with a
//   point and two decimals (1234.50; an empty or missing cell or a lone dash
//   is 0.00), never an exponent; the other columns as the cells hold them.
//   Cells past the 15th are not written.
// A row may stop short of the last fields: the missing cells are empty.
//
// The fields the report never reads (the list's field 5, the document's kind,
// series, number, issuer and issue date; a sheet's columns 5, 7, 8, 9, 13,
// 14 and 15) are never refused: a value their form cannot hold is left empty
// (0 for a number field, the mark alone for the series), counted per field;
// a comma or line end in the issuer or a sheet's name column becomes a blank,
// and such a text longer than the legacy read takes is cut to that length.
//
// What is refused, each told as one problem with its row; a file with any
// problem gives no text:
// - a comma, a quote or a line end in a name; a name of 39 bytes or more;
// - a character CP866 cannot hold, or a control character, in a field read;
// - a comma or a line end in a field read other than a name;
// - a negative amount, one with more than two decimals, one too large for
//   the legacy read (1e15 roubles and more), a cell that is no amount;
// - slashed dates whose order the file does not show, where it changes a
//   date, or that show both orders;
// - a value that is no date in an employment date, a key that is no number
//   or lies beyond 2147483647, an insurance number that is not one;
// - a field read longer than the legacy read passes over (names 38 bytes,
//   other fields 498);
// - a year before 1000 in an employment date (the legacy read takes 0… for
//   octal);
// - a non-empty field 10, which the legacy read takes as one byte;
// - a row naming a person without a numeric key (above);
// - a total whose amounts differ from the sums of the rows imported;
// - a file with rows but none whose key is a number (headings alone, or
//   cells the separator found did not split); an empty file gives no text.

// The layouts pfimport writes.
enum class Layout { kList, kSheet };

// A problem or a change, at its row (as the source numbers it).
struct ImportNote {
  std::uint64_t line = 0;
  std::string what;

  friend bool operator==(const ImportNote&, const ImportNote&) = default;
};

// "LINE: what".
std::string formatImportNote(const ImportNote& note);

// The kinds of change, each counted apart: a value written in another form
// than the cell's, told with both forms in UTF-8 ("issue date 16.04.01
// written 16.04.2001"), or what was done to a value to write it at all.
enum class ChangeKind {
  kAmountForm,     // an amount with a decimal comma, blanks between thousands or a currency word
  kDateForm,       // a date not written dd.mm.yyyy
  kNumberForm,     // a key or number with leading zeros or blanks
  kInsuranceForm,  // an insurance number not written NNN-NNN-NNN NN
  kNameForm,       // a name with blanks or quotes at its ends
  kEmptyAsZero,    // an empty field 5 or kind written 0
  kBlanked,        // a comma or line end in a text written as a blank
  kCut,            // a text the report never writes cut to its length
  kInvisible,      // invisible characters at a cell's ends removed
  kLeftEmpty,      // a value of an unread field its form cannot hold, left empty
};
inline constexpr std::size_t kChangeKinds = 10;

// A change as it is told: its kind, the field it was made in, and its note.
struct ImportChange {
  ChangeKind kind;
  std::string field;
  ImportNote note;
};

// Why a row was passed over.
enum class PassedOver { kEmpty, kHeading, kDepartment, kSubtotal, kTotal };

// Where the notes of a file go as the rows are read. A row passed over is
// told once its kind is known: a subtotal or the total when the rows after
// it show which.
class ImportNotes {
 public:
  virtual ~ImportNotes() = default;
  virtual void problem(const ImportNote& note) = 0;
  virtual void change(const ImportChange& change) = 0;
  virtual void passedOver(std::uint64_t /*line*/, PassedOver /*kind*/) {}
};

// Where the canonical lines go as they are made; 0 or the errno value of a
// write that failed, which ends the import of the file.
class LineOut {
 public:
  virtual ~LineOut() = default;
  virtual int write(std::string_view line) = 0;
  // The line just written was made from the source's row.
  virtual void madeFrom(std::uint64_t /*row*/) {}
};

// The amount columns of a sheet, in order: 2, 3, 4, 6, 10, 11 and 12.
inline constexpr std::array<int, 7> kAmountColumns = {2, 3, 4, 6, 10, 11, 12};

// A total compared with the rows' sums: kopecks for each amount column, the
// total's nullopt where it holds no amount.
struct TotalComparison {
  std::uint64_t line = 0;
  std::array<std::optional<std::int64_t>, kAmountColumns.size()> total{};
  std::array<std::int64_t, kAmountColumns.size()> sums{};
  bool equal = false;
};

// What a file's rows came to.
struct ImportCounts {
  std::size_t rows = 0;         // data rows: lines written
  std::size_t headings = 0;     // before the first data row, and repeated among them
  std::size_t departments = 0;  // department lines
  std::size_t subtotals = 0;
  std::size_t totals = 0;       // 0 or 1: the last row of amounts after the data
  std::size_t empty = 0;        // rows whose cells are all empty
  std::size_t problems = 0;
  std::array<std::size_t, kChangeKinds> changes{};
  std::optional<TotalComparison> total;  // when a total was read
  int writeError = 0;                    // of out, which ended the rows
};

// The order of the list's slashed dates (plain/date_order.h), from a first
// pass over its rows' date fields (12, 24 and 25); when it cannot be told,
// none, and the problem that says so.
struct DateOrderPass {
  std::optional<DateOrder> order = DateOrder::kDayFirst;
  std::optional<ImportNote> problem;
};
DateOrderPass listDateOrder(RowSource& source, const Placing* placing = nullptr);

// The placing of a file's columns (column_map.h) found in its heading rows
// before the first data row, as importRows places them; the legacy order
// without headings.
Placing filePlacing(RowSource& source, Layout layout, const ColumnNames* names = nullptr);

// A placing that is not placed, told as the problems that stop the file,
// at the heading's row: the fields still open, the headings and how to
// name them, each name of pfimport.toml that matches no column.
std::vector<ImportNote> placingProblems(const Placing& placing);

// Every row of source, told apart and written to out in layout; notes as
// they arise, the problem of dates first. Reading stops at a failure of
// source (source.failure()) or of out (writeError); the counts are those of
// the rows read.
ImportCounts importRows(RowSource& source, Layout layout, LineOut& out, ImportNotes& notes,
                        const DateOrderPass& dates = {}, const Placing* placing = nullptr);

// The same over the whole bytes of a CSV file, with everything kept: for
// tests and small tables.
struct Imported {
  std::string text;                    // the canonical bytes; empty when any problem was found
  std::vector<ImportNote> problems;    // refusals, in the order of the rows
  std::vector<ImportNote> changes;     // what was changed and still written
  Encoding encoding = Encoding::kUtf8;  // found in the bytes
  char separator = ',';                 // found in the text
  std::size_t rows = 0;
  std::size_t headings = 0;
  std::size_t totals = 0;
  ImportCounts counts;
  Placing placing;  // of the columns, found in the headings
};
Imported importList(std::string_view fileBytes);
Imported importSheet(std::string_view fileBytes);
