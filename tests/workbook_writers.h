#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Workbooks made at test time by the programs people save them with, from
// one table of intended values: LibreOffice (headless) converting a flat
// OpenDocument file (.fods, written here, so that formats, formulas, merged
// cells, repeats and sheet names are exactly as meant) to .xlsx and .ods,
// and openpyxl (the second writer) writing .xlsx. Each conversion of a set
// of files is one soffice call, whose profile is a folder of its own; what
// it made is kept for the rest of the test run and, by the hash of the files
// converted, for the other test processes (in the temporary folder's
// pfreport-workbooks-cache), so that a run of the suite converts once.

// One cell as it is meant to be written and read back.
struct IntendedCell {
  enum class Write { kText, kRichText, kNumber, kDate, kFormula, kError };
  int row;            // 1-based
  int column;         // 0-based
  Write write;
  std::string text;   // a text's; a formula's expression (in A1 form, without '=')
  double value = 0;   // a number's or a formula's result; a date's serial number in the 1900 system
  std::string style;  // of the number or date: one of the styles fods_styles names, or "" for General
  std::string read;   // what the reader must give
  int readKind = 0;   // a SheetCellKind, as an int
};

struct IntendedSheet {
  std::string name;
  std::vector<IntendedCell> cells;
  // Rows written as one element repeated (ods) or as so many rows: row, times.
  std::vector<std::pair<int, int>> repeated = {};
  // Cells merged across: row, first column, last column.
  std::vector<std::tuple<int, int, int>> merged = {};
};

struct IntendedWorkbook {
  std::string name;  // of the file, without extension
  std::vector<IntendedSheet> sheets;
  bool dateSystem1904 = false;  // for openpyxl's file
};

// Why LibreOffice or openpyxl cannot write here; empty when it can.
std::string libreOfficeMissing();
std::string openpyxlMissing();

// The tests' workbooks: the cells of each kind ("cells"), a year in one
// workbook ("year"), sheets that name another month or year
// ("mislabelled").
const std::vector<IntendedWorkbook>& intendedWorkbooks();
const IntendedWorkbook& intendedWorkbook(const std::string& name);

// The path of the workbook named name as LibreOffice saves it in format
// ("xlsx" or "ods"): every intended workbook is converted to a format in
// one call, once per run of the tests.
std::string savedByLibreOffice(const std::string& name, const std::string& format);
// The path of the workbook as openpyxl writes it (formulas as their results
// unless keepFormulas, when they are written as openpyxl writes them: with
// no result).
std::string savedByOpenpyxl(const IntendedWorkbook& book, bool keepFormulas = false);

// The flat OpenDocument text of the workbook.
std::string flatOds(const IntendedWorkbook& book);
