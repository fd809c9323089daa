#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "import/row_source.h"
#include "workbook/workbook.h"

// A workbook file (.xlsx, .ods) held open for its sheets' sources: its bytes
// read whole (a workbook's packed size: a few MB for a year) and its list of
// sheets, strings and styles read once, however many of its sheets become
// inputs.
struct OpenWorkbook {
  std::string name;  // the file as the user gave it
  std::string bytes;
  Workbook book;
  // The sheet named sheet exactly, or npos.
  std::size_t sheetNamed(const std::string& sheet) const;
};

// The file at path read and opened as a workbook; nullptr, with the words of
// why in failure ("an Excel 97-2003 workbook; save it as .xlsx or CSV", an
// error reading it), when it is none. While a workbook opened for path is
// still held by someone (the plan of an import), it is given again rather
// than read again, so that a year's twelve sheets read the file once.
std::shared_ptr<const OpenWorkbook> openWorkbook(const std::string& path, const std::string& name,
                                                 std::string& failure);

// The rows of one sheet of a workbook, as the workbook holds its cells:
// a number as the digits its format shows, a date as dd.mm.yyyy, a text
// as it is, an error cell as its value (workbook/sheet_rows.h). A row is
// named "Октябрь, row 8" and a cell "Октябрь!D8", as the spreadsheet shows
// them; a problem of the sheet (a formula saved without its result, damage)
// ends its rows with failure() saying it with its place.
class WorkbookSource : public RowSource {
 public:
  WorkbookSource(std::shared_ptr<const OpenWorkbook> workbook, std::size_t sheet);

  bool next(SourceRow& row) override;
  const std::string& failure() const override { return failure_; }
  std::string form() const override;
  std::string rowPlace(std::uint64_t row) const override;
  std::string fileName() const override;
  std::string sheetName() const override { return sheetName_; }
  std::string cellPlace(std::uint64_t row, std::size_t column) const override;

 private:
  std::shared_ptr<const OpenWorkbook> workbook_;
  std::string sheetName_;
  std::unique_ptr<SheetRows> rows_;
  WorkbookRow row_;
  std::string failure_;
};

// The source of path's rows when path names a workbook or one of its sheets
// (FILE:SHEET); a workbook of one sheet may be named alone. nullptr with
// failure empty when path is no workbook (a CSV file), nullptr with failure
// said when it is one and cannot be read.
std::unique_ptr<RowSource> openWorkbookSource(const std::string& path, const std::string& name,
                                              std::string& failure);

// Whether path names a file of a workbook's kind by its first bytes (a zip
// archive or an OLE2 file), so that it is not read as text.
bool looksLikeWorkbook(const std::string& path);
