#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a workbook's sheet holds, one row at a time, as the reader of either
// format (xlsx_sheet.h, ods_sheet.h) gives it.

// What a cell holds, as the spreadsheet keeps it.
enum class SheetCellKind {
  kEmpty,    // nothing (a covered cell of a merge, a blank of a repeat)
  kText,     // a string: shared, inline, rich text joined, or a formula's text result
  kNumber,   // a number, its text as its format shows it (cell_format.h)
  kDate,     // a number or date value shown as a date: dd.mm.yyyy
  kBoolean,  // TRUE or FALSE
  kError,    // an error value (#DIV/0!, #REF!), its text as the file holds it
};

struct WorkbookCell {
  SheetCellKind kind = SheetCellKind::kEmpty;
  std::string text;  // UTF-8
};

// One row of a sheet: its cells from column A up to the last one that is
// not empty. Read again and again into the same WorkbookRow, it allocates
// nothing once its cells have grown to the longest row.
class WorkbookRow {
 public:
  std::uint32_t number = 0;  // 1-based, as the spreadsheet shows it

  std::size_t size() const { return size_; }
  const WorkbookCell& cell(std::size_t column) const { return cells_[column]; }

  void clear() { size_ = 0; }
  // The cell at column (0-based), the cells before it made empty if new.
  WorkbookCell& at(std::size_t column) {
    if (cells_.size() <= column) cells_.resize(column + 1);
    for (; size_ <= column; ++size_) {
      cells_[size_].kind = SheetCellKind::kEmpty;
      cells_[size_].text.clear();
    }
    return cells_[column];
  }
  // Drops the empty cells at the end.
  void trim() {
    while (size_ > 0 && cells_[size_ - 1].kind == SheetCellKind::kEmpty) --size_;
  }

 private:
  std::vector<WorkbookCell> cells_;
  std::size_t size_ = 0;
};

// The spreadsheet's name of a column: A, B, … Z, AA, … (column 0-based).
std::string columnName(std::size_t column);
// The column of a cell reference such as "D8" or "AB12" (0-based); npos
// for a text that begins with no letter.
std::size_t columnOfReference(std::string_view reference);
// "D8" for column 3 of row 8.
std::string cellName(std::size_t column, std::uint32_t row);

// Why a workbook or a sheet is not read: its kind, and where (an entry of
// the archive, or a cell's name), for workbookProblemText.
struct WorkbookProblem {
  enum class Kind {
    kNone,
    kExcel97,          // an OLE2 compound file: an Excel 97-2003 workbook
    kOtherZip,         // a zip archive that holds no workbook
    kDamagedZip,       // a zip archive whose records or streams are damaged
    kUnsupportedZip,   // encrypted, split over disks, Zip64, or another packing method
    kEntryTooLarge,    // where: the entry; it would unpack past the limit
    kEntryRatio,       // where: the entry; it would unpack past the ratio to its packed size
    kMissingPart,      // where: the part the workbook names and does not hold
    kMalformedXml,     // where: the entry; at: the byte
    kDtd,              // where: the entry
    kEntity,           // where: the entry
    kTokenTooLong,     // where: the entry
    kNoResult,         // where: the cell of a formula saved without its result
    kTooManyCells,     // where: the cell past the limits of a sheet
    kRepeatTooLarge,   // where: the last cell of a row repeated into more cells than are made
  };
  Kind kind = Kind::kNone;
  std::string where = {};
  std::uint64_t at = 0;

  explicit operator bool() const { return kind != Kind::kNone; }
};

// The problem in words, in the run's language: "an Excel 97-2003 workbook;
// save it as .xlsx or CSV", "xl/worksheets/sheet1.xml: would unpack to more
// than 1073741824 bytes (a zip bomb?): not unpacked".
std::string workbookProblemText(const WorkbookProblem& problem);

// The limits of a sheet, as the spreadsheet programs have them.
inline constexpr std::uint32_t kLastRow = 1048576;
inline constexpr std::size_t kColumns = 16384;
// The most cells a row repeated as one element (ods) may stand for: 100,000
// rows of 160 columns.
inline constexpr std::uint64_t kLongestRepeat = 16000000;

// The rows of one sheet, read as they come.
class SheetRows {
 public:
  virtual ~SheetRows() = default;
  // The next row that has a cell that is not empty; false at the end of the
  // sheet or on a problem, which problem() then tells.
  virtual bool next(WorkbookRow& row) = 0;
  virtual const WorkbookProblem& problem() const = 0;
};
