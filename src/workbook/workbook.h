#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/ods_sheet.h"
#include "workbook/sheet_rows.h"
#include "workbook/xlsx_sheet.h"
#include "workbook/zip_archive.h"

// A workbook given as the bytes of its file, whatever its name: what kind
// of file it is, its sheets by name, and each sheet's rows as they come.
// Nothing here reads a file or prints: problems are values
// (WorkbookProblem), so that any program can call it in-process.

// What a file is, told by its first bytes and, for a zip, by its entries.
enum class FileKind {
  kText,        // anything else: delimited text, read as today
  kXlsx,        // a zip with xl/workbook.xml (.xlsx, .xlsm)
  kOds,         // a zip whose first entry mimetype says application/vnd.oasis.opendocument.spreadsheet
  kExcel97,     // an OLE2 compound file (D0 CF 11 E0 A1 B1 1A E1): .xls
  kOtherZip,    // a zip archive that is neither
  kDamagedZip,  // bytes that begin as a zip archive and do not read as one
};

FileKind detectFileKind(std::string_view bytes);

class Workbook {
 public:
  // Reads the workbook in bytes, which must outlive it: its kind, its list
  // of sheets and what the sheets' cells need (strings, styles). A problem
  // for a file of another kind than kXlsx or kOds too.
  WorkbookProblem open(std::string_view bytes);

  FileKind kind() const { return kind_; }
  const std::vector<std::string>& sheetNames() const;
  // The rows of sheet index, read as they are asked for.
  std::unique_ptr<SheetRows> sheet(std::size_t index) const;

 private:
  FileKind kind_ = FileKind::kText;
  ZipArchive archive_;
  XlsxBook xlsx_;
  OdsBook ods_;
};
