// Whole runs of the pfcheck binary on small trees, each with one mistake,
// against the finding lines worked out by hand; and the check against the
// report pfreport writes from the same tree.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "input/memory_source.h"
#include "run/list_phase.h"
#include "run/month_pass.h"
#include "run_fixture.h"
#include "test_trees.h"

namespace {

const std::string kIvanov = listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95");
const std::string kPetrova = listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64");

const std::string kSettings =
    "[employer]\nregistration = \"087-654-321000\"\nname = \"ЗАО ВОСХОД\"\n[pack]\nnumber = 3\ndate = \"15/01/2002\"\n";

// Two persons with good insurance numbers, paid every month, and the
// employer's settings.
void writeCleanTree(const RunFixture& tree) {
  tree.writeFile("pfreport.toml", kSettings);
  tree.writeFile(kListPath, kIvanov + kPetrova);
  for (int month = 1; month <= 12; ++month) {
    tree.writeFile("zarplata/vedzar." + std::to_string(month),
                   sheetRow({"15", "1000.50", "", "", "", "140.07"}) + sheetRow({"27", "500", "", "", "", "70"}));
  }
}

std::string sheet(int month) { return "zarplata/vedzar." + std::to_string(month); }

RunFixture::Result check(const RunFixture& tree, std::vector<std::string> arguments = {}) {
  return tree.run({.binary = PFCHECK_BINARY, .arguments = std::move(arguments)});
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The finding lines of an output: those before the summary.
std::vector<std::string> findingsOf(const std::string& out) {
  std::vector<std::string> findings;
  for (const std::string& line : linesOf(out)) {
    if (line.empty()) break;
    findings.push_back(line);
  }
  return findings;
}

TEST(CheckRun, ACleanTreeHasNoFinding) {
  RunFixture tree;
  writeCleanTree(tree);
  auto result = check(tree);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(findingsOf(result.out), std::vector<std::string>{});
  EXPECT_NE(result.out.find("Persons: 2 in the list, 2 reported, 0 not reported"), std::string::npos);
  EXPECT_NE(result.out.find("Employer in out.txt (from pfreport.toml):\n"
                            "  \"РБТД\",\"РБТД\",\"087-654-321000\",\"ЗАО ВОСХОД\"\n"
                            "  \"ПАЧК\",3,\"15/01/2002\",1\n"),
            std::string::npos);
  EXPECT_NE(result.out.find("    1          2         2        1500.50          210.07             0.00    0.00"),
            std::string::npos);
  EXPECT_NE(result.out.find("\n0 errors, 0 warnings, 0 notes\n"), std::string::npos);
}

struct MistakeCase {
  const char* what;
  std::function<void(const RunFixture&)> make;  // on a clean tree
  std::vector<std::string> expected;            // finding lines among the output's
  int status = 1;                               // 0 when only notes are expected
};

TEST(CheckRun, EachMistakeGivesItsFinding) {
  const MistakeCase cases[] = {
      {"a heading line ends the list",
       [](const RunFixture& tree) { tree.writeFile(kListPath, kIvanov + dosText("Фамилия,Имя\n") + kPetrova); },
       {"gotprog/ok/cpisok:2: error: the list ends here: this line does not begin with a number (a heading, a "
        "letter, a blank field, or a line shifted by the one before); 2 lines from here are never read "
        "[list-ended-early]"}},
      {"no insurance number",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", ""));
       },
       {"gotprog/ok/cpisok:2: error: key 27 (Петрова Мария Сергеевна) has no insurance number: the person is left "
        "out of the report [no-insurance-number]",
        "zarplata/vedzar.1:2: error: key 27 is Петрова Мария Сергеевна (list line 2), who is not reported (no "
        "insurance number): 500.00 and 70.00 are left out of the report [row-of-unreported-person]"}},
      {"left in 2000",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64",
                                                      "31.12.2000"));
       },
       {"gotprog/ok/cpisok:2: note: key 27 (Петрова Мария Сергеевна) left on 31.12.2000, before 2001: not reported "
        "[left-before-year]"}},
      {"hired in 2002",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", "",
                                                      "01.01.2002"));
       },
       {"gotprog/ok/cpisok:2: note: key 27 (Петрова Мария Сергеевна) was hired on 01.01.2002, after 2001: not "
        "reported [hired-after-year]"}},
      {"a two-digit year",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath,
                        kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", "", "1.3.01"));
       },
       {"gotprog/ok/cpisok:2: warning: the start of employment has a two-digit year and is read as 01.03.1901; if "
        "2001 is meant, write the year in full [two-digit-year]"}},
      {"no calendar date",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64",
                                                      "31.02.2001"));
       },
       {"gotprog/ok/cpisok:2: warning: the end of employment 31.02.2001 is no calendar date [not-a-date]"}},
      {"one key twice",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("15", "Петрова", "Мария", "Сергеевна", "123-456-789 64"));
       },
       {"gotprog/ok/cpisok:2: error: key 15 is also the key of line 1: every row with it goes to that person, none "
        "to Петрова Мария Сергеевна [duplicate-key]"}},
      {"one insurance number twice",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "112-233-445 95"));
       },
       {"gotprog/ok/cpisok:2: warning: the insurance number 112-233-445 95 is also that of line 1 "
        "[duplicate-insurance-number]"}},
      {"an octal key",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("033", "Петрова", "Мария", "Сергеевна", "123-456-789 64"));
       },
       {"gotprog/ok/cpisok:2: warning: the key is written with a leading 0, so it is read as octal: 27 [octal-key]"}},
      {"an insurance number out of form, and a wrong check number",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, listLine("15", "Иванов", "Иван", "Петрович", "12-233-445 95") +
                                       listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 01"));
       },
       {"gotprog/ok/cpisok:1: warning: the insurance number \"12-233-445 95\" is not in the form NNN-NNN-NNN NN "
        "[insurance-number-form]",
        "gotprog/ok/cpisok:2: warning: the insurance number 123-456-789 01 has the check number 01; its digits give "
        "64 [check-number]"}},
      {"a line end read into a name",
       [](const RunFixture& tree) { tree.writeFile(kListPath, kIvanov + dosText("27,Петрова,Мария\n") + kPetrova); },
       {"gotprog/ok/cpisok:2: error: a line end was read into the name \"Мария\\n27\": the line has too few fields, "
        "and the next line is read into this one [line-end-in-name]"}},
      {"a line of 24 fields takes the next line",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + dosText("28,Д,Е,Ж,1,134-567-890 90,21,45 04,1,,X,05.03.1999,,,,,,,,,,,,\n") +
                                       kPetrova);
       },
       {"gotprog/ok/cpisok:2: error: the line has fewer than 25 fields: its last fields are taken from the next line, "
        "which is not read as a person of its own [line-took-next-line]",
        "zarplata/vedzar.1:2: error: key 27 matches no person in the list: 500.00 and 70.00 are left out of the report "
        "[unmatched-key]"}},
      {"a missing sheet",
       [](const RunFixture& tree) { std::filesystem::remove(tree.path(sheet(4))); },
       {"zarplata/vedzar.4: warning: the sheet does not exist: no rows for April [missing-sheet]"}},
      {"a sheet named with a leading zero",
       [](const RunFixture& tree) {
         std::filesystem::rename(tree.path(sheet(4)), tree.path("zarplata/vedzar.04"));
       },
       {"zarplata/vedzar.4: warning: the sheet does not exist: no rows for April [missing-sheet]",
        "zarplata/vedzar.4: warning: zarplata/vedzar.04 is never read: the sheets are named vedzar.1 to vedzar.12, "
        "without a leading 0 [leading-zero-sheet]"}},
      {"an empty sheet", [](const RunFixture& tree) { tree.writeFile(sheet(5), ""); },
       {"zarplata/vedzar.5: warning: the sheet is empty: no rows for this month [empty-sheet]"}},
      {"a heading on a sheet",
       [](const RunFixture& tree) { tree.writeFile(sheet(3), dosText("Ключ,Сумма\n") + tree.readFile(sheet(3))); },
       {"zarplata/vedzar.3:1: error: the first line is not a row (a heading?): the whole sheet, 3 lines, is never "
        "read [sheet-heading]"}},
      {"a key nobody has",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(3), tree.readFile(sheet(3)) + sheetRow({"99", "1500", "", "", "", "210"}));
       },
       {"zarplata/vedzar.3:3: error: key 99 matches no person in the list: 1500.00 and 210.00 are left out of the "
        "report [unmatched-key]"}},
      {"no first amount",
       [](const RunFixture& tree) { tree.writeFile(sheet(2), sheetRow({"15", "0", "", "", "", "5"})); },
       {"zarplata/vedzar.2:1: error: the row's first amount is 0, so it is credited nothing: 5.00 of the second "
        "amount is left out of the report [no-first-amount]"}},
      {"a currency word after an amount",
       [](const RunFixture& tree) { tree.writeFile(sheet(6), sheetRow({"15", "12.50р", "", "", "", "7"})); },
       {"zarplata/vedzar.6:1: error: column 2 ends at 'р', not at its comma (a decimal comma, a blank or text in a "
        "number?): the rest is read as further columns and the later ones move; the row was read as key 15 with "
        "12.50 and 0.00 [column-shift]"}},
      {"a decimal comma",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(4), sheetRow({"15", "1000", "", "", "", "140"}) +
                                      sheetRow({"27", "2000,50", "", "", "", "280"}) +
                                      sheetRow({"15", "10", "", "", "", "1"}));
       },
       {"zarplata/vedzar.4:2: error: the row has 16 commas where the sheet's rows have 15 (a decimal comma, 12,50, or "
        "a comma in a field?): its later columns moved; it was read as key 27 with 2050.00 and 0.00 [comma-count]"}},
      {"amounts that begin with a blank, a sign or a point",
       [](const RunFixture& tree) { tree.writeFile(sheet(12), sheetRow({"15", " 100", "-5", ".5", "", "7"})); },
       {"zarplata/vedzar.12:1: error: column 2 begins with ' ', not a digit (a blank, a sign or a point?), so it is "
        "skipped: its amount is left out of the report [amount-not-read]",
        "zarplata/vedzar.12:1: error: column 3 begins with '-', not a digit (a blank, a sign or a point?), so it is "
        "skipped: its amount is left out of the report [amount-not-read]",
        "zarplata/vedzar.12:1: error: column 4 begins with '.', not a digit (a blank, a sign or a point?), so it is "
        "skipped: its amount is left out of the report [amount-not-read]"}},
      {"a row with too few commas",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(7), dosText("15,100,,,,10\n") + sheetRow({"15", "200", "", "", "", "20"}));
       },
       {"zarplata/vedzar.7:1: error: the row has fewer than 15 commas: it takes its last columns from the next line, "
        "which is not read as a row of its own [row-took-next-line]"}},
      {"a number of 20 characters",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(8), sheetRow({"15", "12345678901234567890"}) + sheetRow({"27", "1"}));
       },
       {"zarplata/vedzar.8:1: error: reading the sheet stops here (a key that is not a number, or a number of 20 "
        "characters or more): 2 lines from here are never read [sheet-ended-early]"}},
      {"an amount the report rounds",
       [](const RunFixture& tree) { tree.writeFile(sheet(10), sheetRow({"15", "1234567.89"})); },
       {"zarplata/vedzar.10:1: note: the amount 1234567.88 of Иванов Иван Петрович for month 10 is written "
        "1.23457e+006 in the report, which has six significant digits [amount-rounded]"},
       0},
      {"a hexadecimal key on a sheet",
       [](const RunFixture& tree) { tree.writeFile(sheet(11), sheetRow({"0xF", "100"})); },
       {"zarplata/vedzar.11:1: warning: the key is written with a leading 0x and read as hexadecimal: 15 "
        "[hexadecimal-key]"}},
      {"a list in UTF-8",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, "15,Иванов,Иван,Петрович,1,112-233-445 95,21,45 04,1,,ОВД,05.03.1999,,,,,,,,,,,,,\r\n");
       },
       {"gotprog/ok/cpisok: error: the file looks like UTF-8, not CP866: its names are written garbled; convert it "
        "to CP866 first [not-cp866]"}},
      {"a sheet separated by semicolons",
       [](const RunFixture& tree) { tree.writeFile(sheet(9), "15;100;;;;10;;;;;;;;;;\r\n27;50;;;;5;;;;;;;;;;\r\n"); },
       {"zarplata/vedzar.9: error: the fields are separated by semicolons (a spreadsheet export?), but only commas "
        "separate them here [semicolons]"}},
      {"no settings file",
       [](const RunFixture& tree) { std::filesystem::remove(tree.path("pfreport.toml")); },
       {"pfreport.toml: warning: there is no settings file: out.txt carries the built-in employer 012-345-678901 ООО "
        "ЛУНДАР; name yours in pfreport.toml [no-settings]"}},
      {"a settings file with a wrong key",
       [](const RunFixture& tree) { tree.writeFile("pfreport.toml", kSettings + "extra = 1\n"); },
       {"pfreport.toml:7: error: unknown key 'extra' in [pack]: pfreport stops with status 1 [settings]"}},
      {"two spellings of the list",
       [](const RunFixture& tree) { tree.writeFile("GOTPROG/OK/CPISOK", kIvanov); },
       {"GOTPROG/OK/CPISOK: error: GOTPROG/OK/CPISOK and gotprog/ok/cpisok are spellings of one name and hold "
        "different data: pfreport stops with status 1 until one is removed [name-clash]"}},
  };
  for (const MistakeCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture tree;
    writeCleanTree(tree);
    c.make(tree);
    auto result = check(tree);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> findings = findingsOf(result.out);
    for (const std::string& line : c.expected) {
      EXPECT_NE(std::find(findings.begin(), findings.end(), line), findings.end()) << line << "\nin\n" << result.out;
    }
  }
}

TEST(CheckRun, FindingsOfAKindShowFivePerFileUnlessAll) {
  RunFixture tree;
  writeCleanTree(tree);
  std::string rows;
  for (int key = 91; key <= 98; ++key) rows += sheetRow({std::to_string(key), "1"});
  tree.writeFile(sheet(1), rows);
  auto grouped = check(tree);
  std::vector<std::string> findings = findingsOf(grouped.out);
  ASSERT_EQ(findings.size(), 6u);
  EXPECT_EQ(findings[4],
            "zarplata/vedzar.1:5: error: key 95 matches no person in the list: 1.00 and 0.00 are left out of the "
            "report [unmatched-key]");
  EXPECT_EQ(findings[5], "zarplata/vedzar.1: error: 3 more like this; --all shows every one [unmatched-key]");
  EXPECT_EQ(findingsOf(check(tree, {"--all"}).out).size(), 8u);
}

TEST(CheckRun, WritesAndCreatesNothing) {
  RunFixture tree;
  writeCleanTree(tree);
  for (int month = 7; month <= 12; ++month) std::filesystem::remove(tree.path(sheet(month)));
  const auto before = tree.snapshot();
  auto result = check(tree);
  EXPECT_EQ(result.status, 1);  // six sheets are missing
  EXPECT_EQ(tree.snapshot(), before);
}

TEST(CheckRun, CommandLine) {
  RunFixture tree;
  writeCleanTree(tree);
  const auto before = tree.snapshot();
  auto help = check(tree, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: pfcheck [-C DIR] [--all] [--html FILE [--page-date YYYY-MM-DD]]\n", 0), 0u);
  auto version = check(tree, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("pfcheck ", 0), 0u);
  auto unknown = check(tree, {"--frobnicate"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err.rfind("pfcheck: unknown argument '--frobnicate'\n", 0), 0u);
  EXPECT_EQ(tree.snapshot(), before);

  RunFixture empty;
  auto noList = check(empty);
  EXPECT_EQ(noList.status, 2);
  EXPECT_EQ(noList.err, "pfcheck: cannot read gotprog/ok/cpisok: its folder does not exist\n");
}

// The credited rows as the observed phases tell them, written as the
// report's accrual lines person by person.
struct CreditedLines {
  std::vector<std::string> byPerson;
  void on(const RowCredited& e) {
    if (byPerson.size() <= e.credit.slot) byPerson.resize(e.credit.slot + 1);
    char amounts[2][kAmountFormMaxSize + 1];
    amounts[0][formatAmount(e.credit.entry.amountA, amounts[0])] = 0;
    amounts[1][formatAmount(e.credit.entry.amountB, amounts[1])] = 0;
    byPerson[e.credit.slot] += cp866("\"НЧСЛ\",") + std::to_string(e.credit.entry.entryMonth) + "," + amounts[0] +
                               "," + amounts[1] + "\r\n";
  }
  template <typename Event>
  void on(const Event&) {}
};

// The accrual lines of out.txt, person by person.
std::vector<std::string> reportLines(const std::string& report) {
  std::vector<std::string> byPerson;
  const std::string person = cp866("\"ИНДС\","), accrual = cp866("\"НЧСЛ\",");
  std::size_t at = report.find(person, report.find(person) + 1);  // past the header's ИНДС
  while (at != std::string::npos) {
    const std::size_t next = report.find(person, at + 1);
    const std::string block = report.substr(at, next - at);
    std::string lines;
    for (std::size_t line = block.find(accrual); line != std::string::npos; line = block.find(accrual, line + 1)) {
      lines += block.substr(line, block.find('\n', line) + 1 - line);
    }
    byPerson.push_back(lines);
    at = next;
  }
  return byPerson;
}

// A tree of random rows, most well-formed, some with the mistakes the
// readers have rules for.
void writeRandomTree(const RunFixture& tree, unsigned seed) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string list;
  for (int key = 1; key <= 40; ++key) {
    list += listLine(pick(10) == 0 ? "0" + std::to_string(key) : std::to_string(key), "Ф", "И", "О",
                     pick(8) == 0 ? "" : "112-233-445 95", pick(6) == 0 ? "30.06.2001" : "");
  }
  tree.writeFile(kListPath, list);
  const char* const amounts[] = {"100", "12.50", "0", "", "1 234", "12,50", "7р", "1e3", "12E", ".5", "99999.995"};
  for (int month = 1; month <= 12; ++month) {
    std::string rows;
    for (int row = 0; row < 60; ++row) {
      std::vector<std::string> columns = {std::to_string(1 + pick(50))};
      for (int column = 2; column <= 12; ++column) columns.push_back(pick(3) == 0 ? amounts[pick(11)] : "");
      rows += pick(30) == 0 ? dosText("\n") : sheetRow(columns);
    }
    tree.writeFile(sheet(month), rows);
  }
}

TEST(CheckRun, TheRowsTheCheckSeesCreditedAreTheReportsAccrualLines) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RunFixture tree;
    if (seed == 1) {
      writeCleanTree(tree);
    } else {
      writeRandomTree(tree, seed);
    }
    ASSERT_EQ(tree.run().status, 0);

    // The list and the sheets through the observed phases, as pfcheck reads them.
    auto bytes = [&](const std::string& path) { return std::make_unique<MemorySource>(tree.readFile(path), 7); };
    PersonRecord workingRecord;
    Register persons;
    StringSink sink;
    TextWriter console(sink);
    CreditedLines credited;
    FieldReader list(bytes(kListPath));
    runListPhase(list, workingRecord, persons, console, credited);
    OpenSheet open = [&](int month, std::unique_ptr<ByteSource>& source, std::string& path) {
      path = sheet(month);
      source = bytes(path);
      return Failure();
    };
    ASSERT_FALSE(runMonthPass(open, persons, console, Threads::kSeveral, credited));
    credited.byPerson.resize(persons.personCount());
    EXPECT_EQ(credited.byPerson, reportLines(tree.readFile("out.txt")));
  }
}

TEST(CheckRun, TheReviewPageReplacesItsFileWholeWithModeSixHundred) {
  RunFixture tree;
  writeCleanTree(tree);
  tree.writeFile("review.html", "an old page");
  ASSERT_EQ(chmod(tree.path("review.html").c_str(), 0644), 0);
  auto result = check(tree, {"--html", "review.html", "--page-date", "2002-01-15"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::string page = tree.readFile("review.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("Made by pfcheck on 2002-01-15"), std::string::npos);
  struct stat status;
  ASSERT_EQ(stat(tree.path("review.html").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(tree.listing().find(".pfreport-"), std::string::npos);

  // Never over what the report is made from or into, whatever the case.
  for (const char* taken : {"out.txt", "HAND.TXT", "gotprog/ok/cpisok", "zarplata/vedzar.7", "pfreport.toml"}) {
    SCOPED_TRACE(taken);
    const auto before = tree.snapshot();
    auto refused = check(tree, {"--html", taken});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err.rfind(std::string("pfcheck: will not write the review page to ") + taken + ": it is ", 0), 0u);
    EXPECT_EQ(tree.snapshot(), before);
  }
}

// What stands at path, without following a link: its kind, and for a link
// where it leads, for a file its bytes, for a folder its names.
std::string whatStands(const RunFixture& tree, const std::string& relative) {
  struct stat status;
  if (lstat(tree.path(relative).c_str(), &status) != 0) return "nothing";
  if (S_ISLNK(status.st_mode)) return "link to " + std::filesystem::read_symlink(tree.path(relative)).string();
  if (S_ISREG(status.st_mode)) return "file " + tree.readFile(relative);
  if (S_ISDIR(status.st_mode)) return "folder of " + tree.listing(relative);
  if (S_ISFIFO(status.st_mode)) return "FIFO";
  if (S_ISCHR(status.st_mode)) return "device " + std::to_string(major(status.st_rdev)) + "," + std::to_string(minor(status.st_rdev));
  return "other";
}

TEST(CheckRun, TheReviewPageIsWrittenOnlyWhereNothingOrARegularFileStands) {
  struct Case {
    const char* what;
    std::function<void(const RunFixture&, const std::string&)> make;
    std::string reason;
    bool needsRoot = false;
  };
  const Case cases[] = {
      {"a FIFO", [](const RunFixture&, const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
       "a FIFO, not a regular file"},
      {"a folder",
       [](const RunFixture& tree, const std::string& at) {
         ASSERT_EQ(mkdir(at.c_str(), 0700), 0);
         tree.writeFile("review.html/inside", "kept");
       },
       "Is a directory"},
      {"a link to a file",
       [](const RunFixture& tree, const std::string& at) {
         tree.writeFile("elsewhere.html", "an old page");
         ASSERT_EQ(symlink("elsewhere.html", at.c_str()), 0);
       },
       "a symbolic link, not a regular file"},
      {"a link to nothing",
       [](const RunFixture&, const std::string& at) { ASSERT_EQ(symlink("nowhere.html", at.c_str()), 0); },
       "a symbolic link, not a regular file"},
      {"a device",
       [](const RunFixture&, const std::string& at) {
         ASSERT_EQ(mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);  // as /dev/null
       },
       "a device, not a regular file", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) {
      GTEST_SKIP() << "making a device needs root; the other kinds were checked";
    }
    RunFixture tree;
    writeCleanTree(tree);
    c.make(tree, tree.path("review.html"));
    const std::string before = whatStands(tree, "review.html");
    const std::string elsewhere = whatStands(tree, "elsewhere.html");
    auto result = check(tree, {"--html", "review.html", "--page-date", "2002-01-15"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "pfcheck: cannot write review.html: " + c.reason + "\n");
    EXPECT_EQ(whatStands(tree, "review.html"), before);
    EXPECT_EQ(whatStands(tree, "elsewhere.html"), elsewhere);
    EXPECT_EQ(tree.listing().find(".pfreport-"), std::string::npos);
  }
}

TEST(CheckRun, TheReviewPageOnStandardOutput) {
  // --html - gives the same page on standard output, and the findings on
  // standard error instead.
  RunFixture tree;
  writeCleanTree(tree);
  auto toFile = check(tree, {"--html", "review.html", "--page-date", "2002-01-15"});
  ASSERT_EQ(toFile.status, 0);
  const std::string page = tree.readFile("review.html");
  std::filesystem::remove(tree.path("review.html"));
  const auto before = tree.snapshot();
  auto result = check(tree, {"--html", "-", "--page-date", "2002-01-15"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, page);
  EXPECT_EQ(result.err, toFile.out);
  EXPECT_EQ(tree.snapshot(), before);
}

TEST(CheckRun, AnInputOrTheSettingsThatIsNoRegularFileStopsTheCheck) {
  // pfcheck opens through the same functions as pfreport, and never waits
  // on a FIFO either.
  struct Case {
    std::string file;
    std::function<void(const std::string&)> make;
    std::string reason;
  };
  const Case cases[] = {
      {kListPath, [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, "a FIFO, not a regular file"},
      {"zarplata/vedzar.4", [](const std::string& at) { ASSERT_EQ(symlink("/dev/zero", at.c_str()), 0); },
       "a device, not a regular file"},
      {"pfreport.toml", [](const std::string& at) { ASSERT_EQ(symlink("nowhere", at.c_str()), 0); },
       "a link to a file that does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RunFixture tree;
    writeCleanTree(tree);
    std::filesystem::remove(tree.path(c.file));
    c.make(tree.path(c.file));
    const auto before = tree.snapshot();
    auto result = tree.run({.signal = SIGKILL, .signalAfterMs = 10000, .binary = PFCHECK_BINARY});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "pfcheck: cannot read " + c.file + ": " + c.reason + "\n");
    EXPECT_EQ(tree.snapshot(), before);
  }
}

TEST(CheckRun, ThePagePathIsInTheFolderOfMinusC) {
  // Before -C or after it, --html FILE names a file in DIR.
  for (bool htmlFirst : {true, false}) {
    SCOPED_TRACE(htmlFirst ? "--html before -C" : "--html after -C");
    RunFixture tree, elsewhere;
    writeCleanTree(tree);
    std::vector<std::string> arguments = {"-C", tree.dir(), "--html", "review.html", "--page-date", "2002-01-15"};
    if (htmlFirst) std::rotate(arguments.begin(), arguments.begin() + 2, arguments.end());
    auto result = elsewhere.run({.binary = PFCHECK_BINARY, .arguments = arguments});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(tree.readFile("review.html").rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_EQ(elsewhere.listing(), "");
  }
}

TEST(CheckRun, TheReviewPageInABrowser) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "no chromium here";
  // Key 15 is insured from March to August: paid in January (outside), March
  // (paid), not in April and June to August (gaps), in May with a finding,
  // and in September (outside). Key 27's name would be markup if it were not
  // escaped.
  RunFixture tree;
  tree.writeFile("pfreport.toml", kSettings);
  tree.writeFile(kListPath, listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95", "31.08.2001", "01.03.2001") +
                                listLine("27", "<b>Злой</b>", "&amp;", "\"x\"", "123-456-789 64"));
  for (int month = 1; month <= 12; ++month) {
    std::string rows = sheetRow({"27", "10"});
    if (month == 1 || month == 3 || month == 9) rows += sheetRow({"15", "100"});
    if (month == 5) rows += sheetRow({"15", "12.50р"});
    tree.writeFile(sheet(month), rows);
  }
  auto result = check(tree, {"--html", "review.html", "--page-date", "2002-01-15"});
  ASSERT_EQ(result.status, 1);
  const std::string command = "cd '" + tree.dir() +
                              "' && timeout 120 chromium --headless --no-sandbox --disable-gpu --dump-dom "
                              "file://" + tree.path("review.html") + " >dom.html 2>chromium.log";
  ASSERT_EQ(std::system(command.c_str()), 0) << tree.readFile("chromium.log");
  const std::string dom = tree.readFile("dom.html");
  EXPECT_EQ(std::count(dom.begin(), dom.end(), '\n') > 0, true);

  // The rows of the grid as the browser parsed them.
  std::size_t rows = 0;
  for (std::size_t at = dom.find("<tr class=\"person\""); at != std::string::npos;
       at = dom.find("<tr class=\"person\"", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, 2u);
  const std::size_t row = dom.find("data-key=\"15\"");
  ASSERT_NE(row, std::string::npos);
  const std::string cells = dom.substr(row, dom.find("</tr>", row) - row);
  std::vector<std::string> kinds;
  for (std::size_t at = cells.find("class=\"cell "); at != std::string::npos; at = cells.find("class=\"cell ", at + 1)) {
    const std::size_t from = at + 12;
    kinds.push_back(cells.substr(from, cells.find('"', from) - from));
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"outside", "none", "paid", "gap", "finding", "gap", "gap", "gap",
                                             "outside", "none", "none", "none"}));
  // The hostile name is text: the browser holds no <b> element made of it.
  EXPECT_NE(dom.find("&lt;b&gt;Злой&lt;/b&gt; &amp;amp; \"x\""), std::string::npos);
  EXPECT_EQ(dom.find("<b>Злой</b>"), std::string::npos);
}

}  // namespace
