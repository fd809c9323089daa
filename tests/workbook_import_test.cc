/*
 * Runs the import program on workbooks written by LibreOffice or openpyxl and compares its status,
 * its messages and the files it leaves with exact expected text. Each run gets a fresh tree whose
 * data folder holds the workbook, so whatever else turns up there was written by that run. One
 * test follows a year's workbook through three imports: whole, one sheet of it, and over an
 * existing file in upper-case folders. The other goes through a table of refused inputs and checks
 * that no output folder appears. Cases whose writer is not installed are skipped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_fixture.h"
#include "test_support.h"
#include "workbook_writers.h"

namespace {

RunFixture::Result runImport(const RunFixture& tree, std::vector<std::string> arguments) {
  return tree.run({.binary = PFIMPORT_BINARY, .arguments = std::move(arguments)});
}

// Read in binary mode, since a workbook is a zip archive and any newline translation would damage
// it. A file that cannot be opened gives an empty string, not an error.
std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A year's workbook as LibreOffice saves it, given alone: its list and its
// twelve months written, its summary and empty sheet passed over and named.
TEST(WorkbookImport, AYearInOneWorkbook) {
  if (std::string missing = libreOfficeMissing(); !missing.empty()) GTEST_SKIP() << missing;
  for (const char* format : {"xlsx", "ods"}) {
    RunFixture tree;
    const std::string name = std::string("zarplata-2001.") + format;
    tree.writeFile("data/" + name, bytesOf(savedByLibreOffice("year", format)));
    const RunFixture::Result result = runImport(tree, {"-C", "data", name});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(tree.readFile("data/gotprog/ok/cpisok"),
              dosText("15,Иванов,Иван,Петрович,1,112-233-445 95,1,II-АБ,123456,,ОВД,01.05.1990,,,,,,,,,,,,,"
                      "27.09.1995\n"));
    for (int month = 1; month <= 12; ++month) {
      // The amount tells the months apart, so a sheet written to the wrong file fails: month 3
      // expects 300.00, month 12 expects 1200.00.
      const std::string amount = std::to_string(month * 100) + ".00";
      EXPECT_EQ(tree.readFile("data/zarplata/vedzar." + std::to_string(month)),
                dosText("15," + amount + ",0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\n"))
          << format << " " << month;
    }
    // The plan first: the sheets passed over, then which became which.
    EXPECT_EQ(result.out.rfind(name + ":Свод: passed over, neither the list nor a month\n" + name +
                                   ":Лист3: passed over, neither the list nor a month\n" + name +
                                   ":Кадры -> gotprog/ok/cpisok (by its headings)\n" + name +
                                   ":Январь -> zarplata/vedzar.1 (by its name)\n",
                               0),
              0u)
        << result.out;
    // Searched for anywhere, as only the start of the plan is compared in full above. This sheet's
    // name has no month in it, so its title has to decide.
    EXPECT_NE(result.out.find(name + ":Лист12 -> zarplata/vedzar.12 (by its title)\n"), std::string::npos);
    // One sheet of it, named, with -C after it: that month alone.
    RunFixture one;
    one.writeFile("data/" + name, bytesOf(savedByLibreOffice("year", format)));
    const RunFixture::Result october = runImport(one, {name + ":Октябрь", "-C", "data"});
    ASSERT_EQ(october.status, 0) << october.err;
    EXPECT_EQ(one.readFile("data/zarplata/vedzar.10"), dosText("15,1000.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\n"));
    // The tree is new, so a neighbouring month or a list found here could only come from sheets
    // that were not asked for.
    EXPECT_FALSE(std::filesystem::exists(one.dir() + "/data/zarplata/vedzar.9"));
    EXPECT_FALSE(std::filesystem::exists(one.dir() + "/data/gotprog"));
    // In a tree copied from DOS media the plan names the file in the
    // spelling that is written.
    RunFixture upper;
    upper.writeFile("data/" + name, bytesOf(savedByLibreOffice("year", format)));
    // The old row pays 1 and the workbook's October 1000.00, so the check below tells a replaced
    // file from an untouched one.
    upper.writeFile("data/ZARPLATA/VEDZAR.10", "15,1,,,,,,,,,,,,,,\r\n");
    const RunFixture::Result dos = runImport(upper, {"-C", "data", name});
    ASSERT_EQ(dos.status, 0) << dos.err;
    // The leading newline ties the match to the start of a plan line.
    EXPECT_NE(dos.out.find("\n" + name + ":Октябрь -> ZARPLATA/VEDZAR.10 (by its name)\n"), std::string::npos) << dos.out;
    EXPECT_EQ(upper.readFile("data/ZARPLATA/VEDZAR.10"), dosText("15,1000.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\n"));
  }
}

// What is refused, with status 1 and nothing written: a sheet given as
// another month, workbooks pfimport cannot read, one saved without results.
TEST(WorkbookImport, RefusedWorkbooksWriteNothing) {
  // Either writer is enough to go on; the table then holds only the cases that can be built.
  const bool office = libreOfficeMissing().empty(), openpyxl = openpyxlMissing().empty();
  if (!office && !openpyxl) GTEST_SKIP() << libreOfficeMissing() << "; " << openpyxlMissing();
  // One refused input: err is the text that the error output must begin with, not necessarily all
  // of it.
  struct Case {
    std::string file;
    std::string bytes;
    std::vector<std::string> arguments;
    std::string err;
  };
  std::vector<Case> cases = {
      {"kadry.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(1000, '\0'), {"--list", "kadry.xls"},
       "kadry.xls: an Excel 97-2003 workbook; save it as .xlsx or CSV\n"},
  };
  if (office) {
    const std::string year = bytesOf(savedByLibreOffice("year", "xlsx"));
    cases.push_back({"year.xlsx", year, {"--month", "4", "year.xlsx:Октябрь"},
                     "year.xlsx:Октябрь: its name names October, but it is imported as April\n"});
    // A zip archive keeps its directory at the end, so the first half alone has lost it.
    cases.push_back({"year.xlsx", year.substr(0, year.size() / 2), {"--month", "4", "year.xlsx"},
                     "year.xlsx: a damaged zip archive\n"});
  }
  if (openpyxl) {
    // openpyxl stores a formula without calculating it, so the cell has no result to import.
    cases.push_back({"cells.xlsx", bytesOf(savedByOpenpyxl(intendedWorkbook("cells"), true)),
                     {"--month", "1", "cells.xlsx"},
                     "pfimport: cells.xlsx:Январь: Январь!C3: a formula without its result (the workbook was "
                     "saved without results: open it in a spreadsheet program and save it again)\n"});
  }
  for (const Case& c : cases) {
    RunFixture tree;
    tree.writeFile("data/" + c.file, c.bytes);
    std::vector<std::string> arguments = {"-C", "data"};
    // The folder goes first and the case's arguments after it; file names are then given relative
    // to data, as the expected messages show them.
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const RunFixture::Result result = runImport(tree, arguments);
    EXPECT_EQ(result.status, 1) << c.file;
    // Cutting to the expected length allows further text after it; shorter output is compared
    // whole and fails.
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.file;
    EXPECT_FALSE(std::filesystem::exists(tree.dir() + "/data/gotprog")) << c.file;
    EXPECT_FALSE(std::filesystem::exists(tree.dir() + "/data/zarplata")) << c.file;
  }
}

}  // namespace
