#include "import/input_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "import/import_run.h"
#include "run_fixture.h"
#include "test_support.h"
#include "workbook_writers.h"

namespace {

// The plan as lines: "PATH -> list" or "PATH -> N", then "passed over: PATH",
// then the problems.
std::vector<std::string> planLines(const InputPlan& plan) {
  std::vector<std::string> lines;
  for (const PlannedInput& input : plan.inputs) {
    lines.push_back(input.path + " -> " + (input.list ? std::string("list") : std::to_string(input.month)));
  }
  for (const std::string& sheet : plan.passedOver) lines.push_back("passed over: " + sheet);
  for (const std::string& problem : plan.problems) lines.push_back(problem);
  return lines;
}

TEST(InputPlan, AYearInOneWorkbook) {
  if (std::string missing = libreOfficeMissing(); !missing.empty()) GTEST_SKIP() << missing;
  for (const char* format : {"xlsx", "ods"}) {
    const std::string path = savedByLibreOffice("year", format);
    const std::string y = path + ":";
    // Each sheet by its name, December by its title; the list by its headings.
    EXPECT_EQ(planLines(planInputs({{path}}, ".")),
              (std::vector<std::string>{y + "Кадры -> list", y + "Январь -> 1", y + "фев -> 2", y + "март 2001 -> 3",
                                        y + "04 -> 4", y + "5 -> 5", y + "June -> 6", y + "Июль -> 7",
                                        y + "Август -> 8", y + "Сентябрь -> 9", y + "Октябрь -> 10",
                                        y + "Ноябрь -> 11", y + "Лист12 -> 12", "passed over: " + y + "Свод",
                                        "passed over: " + y + "Лист3"}))
        << format;
    // By hand: a month's sheet found by its name, the list by its headings,
    // a sheet named; with --list given, no sheet of the workbook alone is
    // the list.
    EXPECT_EQ(planLines(planInputs({{path, false, 3}, {path, true, 0}, {y + "Октябрь", false, 10}}, ".")),
              (std::vector<std::string>{y + "март 2001 -> 3", y + "Кадры -> list", y + "Октябрь -> 10"}));
    EXPECT_EQ(planLines(planInputs({{path, true, 0}, {path}}, ".")).front(), y + "Кадры -> list");
    EXPECT_EQ(planLines(planInputs({{y + "Свод", false, 4}}, ".")), (std::vector<std::string>{y + "Свод -> 4"}));
    // A sheet given alone that is neither the list nor a month: refused, not
    // imported as nothing.
    EXPECT_EQ(planLines(planInputs({{y + "Свод"}}, ".")),
              (std::vector<std::string>{"passed over: " + y + "Свод",
                                        path + ": none of its sheets is the list or a month: say --list or --month N "
                                               "FILE:SHEET"}));
    // Mistakes: a sheet given as another month, one that is not there.
    EXPECT_EQ(planLines(planInputs({{y + "Октябрь", false, 11}, {y + "Декабрь", false, 12}}, ".")),
              (std::vector<std::string>{y + "Октябрь: its name names October, but it is imported as November",
                                        path + ": no sheet named Декабрь (its sheets: Кадры, Январь, фев, март 2001, "
                                               "04, 5, June, Июль, Август, Сентябрь, Октябрь, Ноябрь, Лист12, Свод, "
                                               "Лист3)"}));
    EXPECT_EQ(planLines(planInputs({{y + "Лист12", false, 11}}, ".")),
              (std::vector<std::string>{y + "Лист12: its title \"Ведомость за декабрь 2001 г.\" names December, but "
                                            "it is imported as November"}));
  }
}

TEST(InputPlan, ASheetThatNamesAnotherMonthOrYearIsRefusedWithBoth) {
  if (std::string missing = libreOfficeMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const std::string path = savedByLibreOffice("mislabelled", "xlsx");
  EXPECT_EQ(planLines(planInputs({{path}}, ".")),
            (std::vector<std::string>{path + ":Март: its title \"Ведомость за апрель 2001 г.\" names April, but its "
                                             "name March",
                                      path + ":Май 2000: its name names the year 2000, not 2001"}));
}

TEST(InputPlan, ACsvTitleOfAnotherMonthIsRefused) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pfreport-plan-csv";
  std::filesystem::create_directories(folder);
  {
    std::ofstream(folder / "mart.csv") << "Ведомость за март 2001 г.\nТаб. №;Начислено\n15;100,00\n";
    std::ofstream(folder / "plain.csv") << "15;100,00\n";
  }
  const std::string dir = folder.string();
  EXPECT_EQ(planLines(planInputs({{"mart.csv", false, 4}}, dir)),
            (std::vector<std::string>{"mart.csv: its title \"Ведомость за март 2001 г.\" names March, but it is "
                                      "imported as April"}));
  EXPECT_EQ(planLines(planInputs({{"mart.csv", false, 3}, {"plain.csv", false, 4}}, dir)),
            (std::vector<std::string>{"mart.csv -> 3", "plain.csv -> 4"}));
  EXPECT_EQ(planLines(planInputs({{"plain.csv"}}, dir)),
            (std::vector<std::string>{"plain.csv: a CSV file given alone: say --list or --month N before it"}));
  EXPECT_EQ(planLines(planInputs({{"mart.csv", false, 3}, {"plain.csv", false, 3}}, dir)),
            (std::vector<std::string>{"mart.csv -> 3", "month 3 given twice: mart.csv and plain.csv"}));
  std::filesystem::remove_all(folder);
}

// The library's import (runImport, which pfimport's main and pfdesk both
// call) plans the inputs as given: a year's workbook given alone, read under
// a name of the caller's own (as pfdesk keeps a dropped file), becomes the
// list and the twelve months, named by the user's name of it in the plan,
// the outcome and the record; a workbook that names other months is refused
// by its plan, before any file is read.
TEST(InputPlan, TheImportPlansTheInputsAsGiven) {
  if (std::string missing = libreOfficeMissing(); !missing.empty()) GTEST_SKIP() << missing;
  struct Told : ImportListener {
    void planned(const InputPlan& plan) override { ++plans, inputs = plan.inputs.size(), held = plan.workbooks.size(); }
    void fileBegun(const ImportedFile& file) override { begun.push_back(file.input.shownName()); }
    int plans = 0;
    std::size_t inputs = 0, held = 0;
    std::vector<std::string> begun;
  };
  RunFixture tree;
  tree.makeDir("data");
  std::filesystem::copy_file(savedByLibreOffice("year", "xlsx"), tree.path("input-1.xlsx"));
  ImportRequest request;
  request.folder = tree.path("data");
  request.given = {{tree.path("input-1.xlsx"), false, 0, "zarplata-2001.xlsx"}};
  Told told;
  const ImportOutcome outcome = runImport(request, &told);
  ASSERT_EQ(outcome.status, ImportStatus::kWritten) << outcome.failure;
  EXPECT_EQ(told.plans, 1);
  EXPECT_EQ(told.inputs, 13u);
  EXPECT_EQ(told.held, 1u);  // the workbook read once for all its sheets
  const std::string y = "zarplata-2001.xlsx:";
  std::vector<std::string> planned;
  for (const PlannedInput& input : outcome.plan.inputs) {
    planned.push_back(input.shownName() + " -> " + legacyTarget(importInput(input)) + " (" + input.found + ")");
    EXPECT_EQ(input.path, tree.path("input-1.xlsx") + input.shownName().substr(y.size() - 1));
  }
  EXPECT_EQ(planned, (std::vector<std::string>{
                         y + "Кадры -> gotprog/ok/cpisok (by its headings)", y + "Январь -> zarplata/vedzar.1 (by its name)",
                         y + "фев -> zarplata/vedzar.2 (by its name)", y + "март 2001 -> zarplata/vedzar.3 (by its name)",
                         y + "04 -> zarplata/vedzar.4 (by its name)", y + "5 -> zarplata/vedzar.5 (by its name)",
                         y + "June -> zarplata/vedzar.6 (by its name)", y + "Июль -> zarplata/vedzar.7 (by its name)",
                         y + "Август -> zarplata/vedzar.8 (by its name)", y + "Сентябрь -> zarplata/vedzar.9 (by its name)",
                         y + "Октябрь -> zarplata/vedzar.10 (by its name)", y + "Ноябрь -> zarplata/vedzar.11 (by its name)",
                         y + "Лист12 -> zarplata/vedzar.12 (by its title)"}));
  EXPECT_EQ(outcome.plan.passedOver, (std::vector<std::string>{y + "Свод", y + "Лист3"}));
  EXPECT_TRUE(outcome.plan.problems.empty());
  EXPECT_TRUE(outcome.plan.workbooks.empty());  // not held past the import
  ASSERT_EQ(outcome.files.size(), 13u);
  EXPECT_EQ(told.begun.front(), y + "Кадры");
  EXPECT_EQ(told.begun.back(), y + "Лист12");
  EXPECT_EQ(tree.readFile("data/zarplata/vedzar.10"), dosText("15,1000.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\n"));
  EXPECT_EQ(tree.readFile("data/gotprog/ok/cpisok").substr(0, 3), "15,");
  // The record names the user's file and each sheet, never the caller's copy.
  const std::string record = tree.readFile("data/pfimport-sources.txt");
  EXPECT_NE(record.find("zarplata-2001.xlsx"), std::string::npos) << record;
  EXPECT_NE(record.find("Октябрь"), std::string::npos) << record;
  EXPECT_EQ(record.find("input-1"), std::string::npos) << record;

  // Sheets that name other months: the plan's problems, by the user's name,
  // and nothing read or written.
  RunFixture refused;
  refused.makeDir("data");
  std::filesystem::copy_file(savedByLibreOffice("mislabelled", "xlsx"), refused.path("input-1.xlsx"));
  request.folder = refused.path("data");
  request.given = {{refused.path("input-1.xlsx"), false, 0, "zarplata.xlsx"}};
  Told none;
  const ImportOutcome plannedBadly = runImport(request, &none);
  EXPECT_EQ(plannedBadly.status, ImportStatus::kRefused);
  EXPECT_EQ(plannedBadly.exitStatus(), 1);
  EXPECT_EQ(plannedBadly.plan.problems,
            (std::vector<std::string>{"zarplata.xlsx:Март: its title \"Ведомость за апрель 2001 г.\" names April, but "
                                      "its name March",
                                      "zarplata.xlsx:Май 2000: its name names the year 2000, not 2001"}));
  EXPECT_TRUE(plannedBadly.files.empty());
  EXPECT_TRUE(none.begun.empty());
  EXPECT_FALSE(refused.exists("data/gotprog"));
  EXPECT_FALSE(refused.exists("data/zarplata"));
  EXPECT_FALSE(refused.exists("data/pfimport-sources.txt"));
}

// Two workbooks known by one name (Книга1.xlsx from two folders, as pfdesk
// knows the files dropped on it by their names alone): each is planned from
// its own sheets, never from the other's.
TEST(InputPlan, TwoWorkbooksOfOneNameAreEachPlannedFromItsOwnSheets) {
  if (std::string missing = openpyxlMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const IntendedWorkbook& year = intendedWorkbook("year");
  const IntendedWorkbook staff{"one-name-staff", {year.sheets.front()}};
  const IntendedWorkbook payroll{"one-name-payroll", {year.sheets.begin() + 1, year.sheets.end()}};
  RunFixture tree;
  std::filesystem::copy_file(savedByOpenpyxl(staff), tree.path("input-1.xlsx"));
  std::filesystem::copy_file(savedByOpenpyxl(payroll), tree.path("input-2.xlsx"));
  const InputPlan plan = planInputs({{tree.path("input-1.xlsx"), false, 0, "Книга1.xlsx"},
                                     {tree.path("input-2.xlsx"), false, 0, "Книга1.xlsx"}},
                                    tree.dir());
  std::vector<std::string> expected = {tree.path("input-1.xlsx") + ":Кадры -> list"};
  const char* months[12] = {"Январь", "фев", "март 2001", "04", "5", "June", "Июль", "Август", "Сентябрь", "Октябрь",
                            "Ноябрь", "Лист12"};
  for (int month = 1; month <= 12; ++month) {
    expected.push_back(tree.path("input-2.xlsx") + ":" + months[month - 1] + " -> " + std::to_string(month));
  }
  expected.push_back("passed over: Книга1.xlsx:Свод");
  expected.push_back("passed over: Книга1.xlsx:Лист3");
  EXPECT_EQ(planLines(plan), expected);
}

}  // namespace
