#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The rows of one input of pfimport, read one at a time: the seam between
// the readers of what people export (delimited text, csv_source.h; a
// workbook's sheet) and the import that turns rows into the legacy files
// (import.h). The import asks a RowSource for its rows in order and holds
// none of them: a source keeps at most the row it is reading, so that memory
// does not grow with the rows.
//
// A source gives each row:
// - its number as the user's program shows it (a CSV's line, where a line end
//   inside a quoted cell moves the next row's number on, as an editor counts;
//   a sheet's row number);
// - its cells, left to right from the first column, as UTF-8 texts the plain
//   reading (plain/plain_value.h) takes: a CSV cell as it stands, quotes
//   removed; a workbook's number as its digits with a point and the decimals
//   the cell shows, a date as dd.mm.yyyy, a text as it is; cells past the
//   last one the row has are empty, and may be left out;
// - each cell's kind, where the source knows it (a CSV knows text and empty
//   alone; a workbook knows its numbers, dates and error cells).
// A source names a row and a cell as the spreadsheet shows them, for the
// notes the import tells: a CSV "oct.csv:8" and "oct.csv:8, column D", a
// workbook's sheet "Октябрь, row 8" and "Октябрь!D8".

// What a cell holds, as its source knows it.
enum class CellKind {
  kEmpty,   // nothing, or blanks alone
  kText,    // a text (every non-empty CSV cell)
  kNumber,  // a number the source held as one; the text is its digits, '.' and decimals
  kDate,    // a date the source held as one; the text is dd.mm.yyyy
  kError,   // an error value of a formula (#REF!); the text is as the program shows it
};

struct SourceCell {
  std::string_view text;
  CellKind kind = CellKind::kEmpty;
};

// One row. Its cells' texts lie one after another in one buffer, so that a
// row read again and again into the same SourceRow allocates nothing once
// the buffers have grown to the longest row.
class SourceRow {
 public:
  std::uint64_t number = 0;

  std::size_t size() const { return cells_.size(); }
  // The cell at column (0 for the first); an empty one past the last.
  SourceCell cell(std::size_t column) const {
    if (column >= cells_.size()) return {};
    const Span& span = cells_[column];
    return {std::string_view(text_).substr(span.begin, span.size), span.kind};
  }
  // The cells' texts, for tests.
  std::vector<std::string> texts() const;

  // For sources: the row emptied, and a cell added after the last.
  void clear() {
    text_.clear();
    cells_.clear();
    number = 0;
  }
  void add(std::string_view text, CellKind kind) {
    cells_.push_back({text_.size(), text.size(), kind});
    text_.append(text);
  }

 private:
  struct Span {
    std::size_t begin;
    std::size_t size;
    CellKind kind;
  };
  std::string text_;
  std::vector<Span> cells_;
};

class RowSource {
 public:
  virtual ~RowSource() = default;

  // Reads the next row into row; false at the end of the rows, and false
  // when the rows cannot be read on (failure() then says why).
  virtual bool next(SourceRow& row) = 0;
  // Why next() gave false, in words for people without the input's name ("a
  // row longer than 1 MB at line 1, which pfimport does not read"; an error
  // reading the file); empty when the rows simply ended.
  virtual const std::string& failure() const = 0;
  // How the rows were read, for people: "UTF-8, cells split by semicolons",
  // "sheet Октябрь of an Office Open XML workbook". A CSV source knows it
  // once it is open.
  virtual std::string form() const = 0;
  // A row and a cell (column 0 for the first) as the spreadsheet shows them.
  virtual std::string rowPlace(std::uint64_t row) const = 0;
  virtual std::string cellPlace(std::uint64_t row, std::size_t column) const = 0;
  // The file the rows come from, as the user named it, and the sheet of a
  // workbook ("" for delimited text): for the record of where each written
  // line came from.
  virtual std::string fileName() const { return {}; }
  virtual std::string sheetName() const { return {}; }
};

// A column's letters as spreadsheets show them: 0 is A, 25 Z, 26 AA.
std::string columnLetters(std::size_t column);

// The input at path opened as the source of its rows, named in its places
// as name (the path as the user gave it): a CSV source today. nullptr, with
// the words of the failure in failure, when it cannot be opened.
std::unique_ptr<RowSource> openRowSource(const std::string& path, const std::string& name, std::string& failure);
