#include "import/input_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
