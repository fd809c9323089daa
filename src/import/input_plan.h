#pragma once

#include <memory>
#include <string>
#include <vector>

#include "import/workbook_source.h"

// Which file, and which sheet of a workbook, becomes which legacy file:
// pfimport's inputs as the user gave them turned into one input a legacy
// file, before any row is imported.
//
// - --list FILE and --month N FILE take FILE's one sheet, or the sheet given
//   as FILE:SHEET; --month N of a workbook of many sheets takes the sheet
//   whose name names month N, and --list the one whose headings name
//   persons' fields.
// - A workbook given alone (no --list, no --month) gives every sheet that
//   names a month, by its name (monthOfSheetName) or its title row
//   (monthOfTitle), as that month's sheet, and, when no --list is given,
//   the sheet whose headings name persons' fields as the list; every other
//   sheet (Свод, an empty Лист3) is passed over and named; a workbook alone
//   none of whose sheets is either is refused.
// - A sheet or a CSV file whose name or title names another month than the
//   one it is imported as, or a year other than 2001, is refused with both;
//   so is a month given twice, a sheet that does not exist, and a CSV file
//   given alone.

// An input as given: a file (FILE or FILE:SHEET), and its role.
struct GivenInput {
  std::string file;
  bool list = false;
  int month = 0;  // 1 to 12 for --month; 0 for --list or a file given alone
  // The file's name for people, where it is not file's (pfdesk reads the
  // files dropped on its page under names of its own): the plan's lines and
  // its inputs' names say it.
  std::string name = {};
};

struct PlannedInput {
  std::string path;   // what the import opens: FILE, or FILE:SHEET for a workbook's sheet
  bool list = false;
  int month = 0;      // 1 to 12 for a sheet
  std::string found;  // how the month was found, for people: "by its name", "by its title", "" when given
  std::string name;   // path as people know it (GivenInput's name, with :SHEET); "" where it is path
  const std::string& shownName() const { return name.empty() ? path : name; }
};

struct InputPlan {
  std::vector<PlannedInput> inputs;
  std::vector<std::string> passedOver;  // FILE:SHEET of the sheets that are neither
  std::vector<std::string> problems;    // "FILE:SHEET: what", one line each, without line ends
  // The workbooks opened, held so that the import's sources reuse them
  // (openWorkbook finds one still held).
  std::vector<std::shared_ptr<const OpenWorkbook>> workbooks;
};

// The plan of the given inputs; folder is where relative paths lie.
InputPlan planInputs(const std::vector<GivenInput>& given, const std::string& folder);

// The year the legacy files are of: a name or title of another year is refused.
inline constexpr int kImportYear = 2001;
