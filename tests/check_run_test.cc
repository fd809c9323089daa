// Whole runs of the pfcheck binary on small trees, each with one mistake,
// against the finding lines worked out by hand; and the check against the
// report pfreport writes from the same tree.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "check/rules.h"
#include "input/memory_source.h"
#include "plain/encoding.h"
#include "plain/insurance_digits.h"
#include "output/cp866.h"
#include "run/list_phase.h"
#include "run/month_pass.h"
#include "system/file.h"
#include "failing_allocator.h"
#include "run_fixture.h"
#include "meant_tree.h"
#include "test_trees.h"

namespace {

// The two persons nearly every tree here starts from. Both insurance numbers carry the right check
// number: the nine digits weighted 9 down to 1 give 95 for 112-233-445, and 165 for 123-456-789,
// which is 64 modulo 101. The keys matter as well: 033 read as octal is 27 and 0xF is 15, and the
// cases on octal and hexadecimal keys count on that.
const std::string kIvanov = listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95");
const std::string kPetrova = listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64");

const std::string kSettings =
    "[employer]\nregistration = \"087-654-321000\"\nname = \"ЗАО ВОСХОД\"\n[pack]\nnumber = 3\ndate = \"15/01/2002\"\n";

// Two persons with good insurance numbers, paid every month, and the
// employer's settings.
void writeCleanTree(const RunFixture& tree) {
  // Tests call this first and then overwrite or remove single files, so a finding in the output
  // comes from that change alone. A new file or row here would shift the line numbers and sums
  // expected throughout.
  tree.writeFile("pfreport.toml", kSettings);
  tree.writeFile(kListPath, kIvanov + kPetrova);
  for (int month = 1; month <= 12; ++month) {
    // Column 2 holds the first amount and column 6 the second. A month adds up to 1500.50 and
    // 210.07, and the year to twelve times that, 18006.00 and 2520.84.
    tree.writeFile("zarplata/vedzar." + std::to_string(month),
                   sheetRow({"15", "1000.50", "", "", "", "140.07"}) + sheetRow({"27", "500", "", "", "", "70"}));
  }
}

// The month is written without a leading 0, as the sheets are named; vedzar.04 would be another
// file, which a case below makes on purpose.
std::string sheet(int month) { return "zarplata/vedzar." + std::to_string(month); }

// Runs the pfcheck binary on the tree. With modesBindRoot the run is held to the file modes even
// when the tests run as root, which the case of the unlistable folder needs.
RunFixture::Result check(const RunFixture& tree, std::vector<std::string> arguments = {}, bool modesBindRoot = false) {
  return tree.run({.modesBindRoot = modesBindRoot, .binary = PFCHECK_BINARY, .arguments = std::move(arguments)});
}

// A line end at the very end of the text adds no empty last line, so back() of the result is the
// last line printed. The test of the JSON document takes the line of counts that way.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The finding lines of an output: those before the summary.
std::vector<std::string> findingsOf(const std::string& out) {
  // The first empty line parts the findings from the summary. An output without findings has to
  // begin with that empty line, or the summary would be taken for findings.
  std::vector<std::string> findings;
  for (const std::string& line : linesOf(out)) {
    if (line.empty()) break;
    findings.push_back(line);
  }
  return findings;
}

// Six significant digits keep one decimal from 10,000 to 99,999.9: an amount
// whose second decimal is not 0 is written rounded, one whose second decimal
// is 0 as meant, one below 10,000 whole.
TEST(CheckRun, AmountsFromTenThousandLoseTheirSecondDecimal) {
  RunFixture tree;
  writeCleanTree(tree);
  tree.writeFile(sheet(10), sheetRow({"15", "12345.67"}) + sheetRow({"15", "12345.60"}) +
                                sheetRow({"15", "99999.94"}) + sheetRow({"15", "9999.99"}));
  auto result = check(tree);
  EXPECT_EQ(findingsOf(result.out),
            (std::vector<std::string>{
                "zarplata/vedzar.10:1: note: the amount 12,345.67 of Иванов Иван Петрович for October is written "
                "12345.7 in the report, which has six significant digits [amount-rounded]",
                "zarplata/vedzar.10:3: note: the amount 99,999.94 of Иванов Иван Петрович for October is written "
                "99999.9 in the report, which has six significant digits [amount-rounded]"}))
      << result.out;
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
  EXPECT_NE(result.out.find("    1          2         2       1,500.50        210.07       1,500.50        210.07"
                            "           0.00          0.00\n"),
            std::string::npos);
  EXPECT_NE(result.out.find(" year         24        24      18,006.00      2,520.84      18,006.00      2,520.84"
                            "           0.00          0.00\n"),
            std::string::npos);
  EXPECT_NE(result.out.find("\n0 errors, 0 warnings, 0 notes\n"), std::string::npos);
}

// A last list line cut short after the insurance number, without a line
// end: its read meets the end of the file, and its person is still the one
// its key names, paid as meant.
TEST(CheckRun, ALastListLineCutShortIsStillItsPersons) {
  RunFixture tree;
  writeCleanTree(tree);
  tree.writeFile(kListPath, kIvanov + dosText("27,Петрова,Мария,Сергеевна,1,123-456-789 64"));
  auto result = check(tree);
  EXPECT_EQ(findingsOf(result.out), std::vector<std::string>{}) << result.out;
  EXPECT_NE(result.out.find(" year         24        24      18,006.00      2,520.84      18,006.00      2,520.84"
                            "           0.00          0.00\n"),
            std::string::npos)
      << result.out;
}

// Петрова left on 15.06.2000, written with a blank before it: the report
// takes the date as absent and credits her rows, while her line means no
// one to report. The rows mean to pay both, 12 x 1500.50 and 12 x 210.07,
// and the report credits all of it: nothing is not carried (her being
// reported is her line's finding).
TEST(CheckRun, MoneyCreditedToAPersonTheLineMeansNotToReportIsCredited) {
  RunFixture tree;
  writeCleanTree(tree);
  tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", " 15.06.2000"));
  auto result = check(tree);
  EXPECT_NE(result.out.find(" year         24        24      18,006.00      2,520.84      18,006.00      2,520.84"
                            "           0.00          0.00\n"),
            std::string::npos)
      << result.out;
}

// A file's size and SHA-256 are of all its bytes, those after an end-of-text
// byte (0x1A), which the reading stops at, too: here 100,000 of them, more
// than one read takes. The bytes are 100,057, their SHA-256 taken by
// another program.
TEST(CheckRun, AFilesSizeAndHashCoverItsBytesPastTheEndOfText) {
  RunFixture tree;
  writeCleanTree(tree);
  // The two rows are 32 and 24 bytes with their line ends, and the end-of-text byte makes 57; with
  // the 100,000 after it the file has 100,057. Any change to the rows changes both the size and
  // the hash expected below.
  tree.writeFile(sheet(1), sheetRow({"15", "1000.50", "", "", "", "140.07"}) + sheetRow({"27", "500", "", "", "", "70"}) +
                               "\x1A" + std::string(100000, 'x'));
  auto result = check(tree);
  EXPECT_NE(result.out.find("\n  zarplata/vedzar.1              100057 bytes  sha256 "
                            "8cd7d1d20ac0d9e10d2a1f65e80dc288c0795020c70ae89913545a19112710a1\n"),
            std::string::npos)
      << result.out;
}

// One mistake and its whole outcome. expectFindings builds a clean tree, applies make to it and
// compares the output with expected and status. The flags stand last with defaults, so that most
// cases end at their findings; a case that needs a flag has to spell out the status and the flags
// before it.
struct MistakeCase {
  Rule rule;  // the rule the case is for
  const char* what;
  // Takes the fixture as const because a case changes files on the disk and not the fixture
  // itself.
  std::function<void(const RunFixture&)> make;  // on a clean tree
  std::vector<std::string> expected;            // every finding line of the output, in order
  // Warnings count like errors here: a case whose findings are warnings alone still expects 1.
  int status = 1;                               // 0 when only notes are expected
  bool holdFolder = false;                      // another run holds the folder meanwhile
  bool modesBind = false;                       // the run is refused by file modes, even as root
  bool posixOnly = false;  // needs a link, a mode, /proc or names that differ in case alone, as POSIX has them
};

// Sheets from month on that pay Иванов (key 15) alone, so that a mistake on
// Петрова's list line costs no further rows.
void payOnlyIvanov(const RunFixture& tree, int from = 1) {
  // Overwrites the sheets of the clean tree. With from = 2, January keeps both rows, so a case
  // that takes Петрова off the list gets one finding about a lost row, where twelve sheets would
  // give twelve.
  for (int month = from; month <= 12; ++month) tree.writeFile(sheet(month), sheetRow({"15", "1000.50", "", "", "", "140.07"}));
}

// For each rule, a small tree that gives its finding, and the finding lines
// the check prints for it, worked out by hand: all of them, nothing else.
const std::vector<MistakeCase>& mistakeCases() {
  static const std::vector<MistakeCase> cases = {
      {Rule::kListEndedEarly, "a heading line ends the list",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + dosText("Фамилия,Имя\n") + kPetrova);
         payOnlyIvanov(tree);
       },
       {"gotprog/ok/cpisok:2: error: the list ends here: this line does not begin with a number (a heading, a "
        "letter, a blank field, or a line shifted by the one before); 2 lines from here are never read "
        "[list-ended-early]"}},
      {Rule::kListEndedEarly, "a department's line after a line that ends in a date",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath,
                        listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95", "", "01.01.2001") +
                            dosText("Отдел кадров,,,,,,,,,,,,,,,,,,,,,,,,\n") + kPetrova);
         payOnlyIvanov(tree);
       },
       {"gotprog/ok/cpisok:2: error: the list ends here: this line does not begin with a number (a heading, a "
        "letter, a blank field, or a line shifted by the one before); 2 lines from here are never read "
        "[list-ended-early]"}},
      {Rule::kListEndedEarly, "an empty document kind ends the list inside its line",
       [](const RunFixture& tree) {
         // Line 2 is read up to its empty field 7 (its person is in the
         // list, with no employment dates); line 3 is never read.
         tree.writeFile(kListPath, kIvanov +
                                       dosText("27,Сидорова,Анна,Ивановна,1,234-567-890 99,,,,,,,0,,,,,,,,,,,,"
                                               "10.02.1998\n") +
                                       kPetrova);
         payOnlyIvanov(tree);
       },
       {"gotprog/ok/cpisok:2: error: the list ends in this line: one of its fields cannot be read (an empty field "
        "where a number belongs, as field 5 or the document's kind, field 7, is the usual cause), so the fields "
        "after it, the employment dates too, are empty; 1 line after it is never read [list-ended-early]"}},
      {Rule::kNoInsuranceNumber, "no insurance number",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", ""));
         payOnlyIvanov(tree, 2);
       },
       {"gotprog/ok/cpisok:2: error: key 27 (Петрова Мария Сергеевна) has no insurance number: the person is left "
        "out of the report [no-insurance-number]",
        "zarplata/vedzar.1:2: error: key 27 is Петрова Мария Сергеевна (list line 2), who is not reported (no "
        "insurance number): 500.00 and 70.00 are left out of the report [row-of-unreported-person]"}},
      {Rule::kNoInsuranceNumber, "no insurance number, and the key a reported person's listed after",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "") +
                                       listLine("27", "Сидоров", "Олег", "Ильич", "111-222-333 72"));
       },
       // the rows of 27 go to Сидоров, the reported one, as a person reads them too
       {"gotprog/ok/cpisok:2: error: key 27 (Петрова Мария Сергеевна) has no insurance number: the person is left "
        "out of the report [no-insurance-number]"}},
      {Rule::kLeftBeforeYear, "left in 2000",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64",
                                                      "31.12.2000"));
         payOnlyIvanov(tree);
       },
       {"gotprog/ok/cpisok:2: note: key 27 (Петрова Мария Сергеевна) left on 31 December 2000, before 2001: not reported "
        "[left-before-year]"},
       0},
      {Rule::kLeftBeforeYear, "left in 2000, and no insurance number",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "", "31.12.2000"));
         payOnlyIvanov(tree);
       },
       // not reported with a number either: the want of one changes nothing
       {"gotprog/ok/cpisok:2: note: key 27 (Петрова Мария Сергеевна) left on 31 December 2000, before 2001, and has no "
        "insurance number: not reported [left-before-year]"},
       0},
      {Rule::kHiredAfterYear, "hired in 2002",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", "",
                                                      "01.01.2002"));
         payOnlyIvanov(tree);
       },
       {"gotprog/ok/cpisok:2: note: key 27 (Петрова Мария Сергеевна) was hired on 1 January 2002, after 2001: not "
        "reported [hired-after-year]"},
       0},
      {Rule::kTwoDigitYear, "a two-digit year",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath,
                        kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", "", "1.3.01"));
       },
       {"gotprog/ok/cpisok:2: error: the start of employment \"1.3.01\" is read as 1 March 1901 where 1 March 2001 is "
        "meant: the insured period is written 1 January 2001 – 31 December 2001 where 1 March 2001 – 31 December 2001 is meant "
        "[two-digit-year]"}},
      {Rule::kNotADate, "no calendar date",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64",
                                                      "31.02.2001"));
       },
       {"gotprog/ok/cpisok:2: error: the end of employment 31.02.2001 is no calendar date [not-a-date]"}},
      {Rule::kDuplicateKey, "one key twice",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("15", "Петрова", "Мария", "Сергеевна", "123-456-789 64"));
         payOnlyIvanov(tree);
       },
       {"gotprog/ok/cpisok:2: error: key 15 is also the key of line 1: every row with it goes to that person, none "
        "to Петрова Мария Сергеевна [duplicate-key]"}},
      {Rule::kDuplicateInsuranceNumber, "one insurance number twice",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "112-233-445 95"));
       },
       {"gotprog/ok/cpisok:2: warning: the insurance number 112-233-445 95 is also that of line 1 "
        "[duplicate-insurance-number]"}},
      {Rule::kOctalKey, "an octal key, written alike in the list and the sheet",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("033", "Петрова", "Мария", "Сергеевна", "123-456-789 64"));
         tree.writeFile(sheet(1), sheetRow({"15", "1000.50", "", "", "", "140.07"}) + sheetRow({"033", "500"}));
         payOnlyIvanov(tree, 2);
       },
       {"gotprog/ok/cpisok:2: note: the key is written with a leading 0, so it is read as octal: 27 [octal-key]",
        "zarplata/vedzar.1:2: note: the key is written with a leading 0 and read as octal: 27 [octal-key]"},
       0},
      {Rule::kListKeyMissesRows, "an octal key in the list, decimal on the sheet",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("0101", "Петрова", "Мария", "Сергеевна", "123-456-789 64"));
         tree.writeFile(sheet(1), sheetRow({"15", "1000.50", "", "", "", "140.07"}) +
                                      sheetRow({"101", "500", "", "", "", "70"}));
         payOnlyIvanov(tree, 2);
       },
       // 0101 is 1 * 64 + 0 * 8 + 1 = 65
       {"gotprog/ok/cpisok:2: error: the key «0101» is read as 65 (octal), so the sheets' rows with key 101 (1 row) "
        "match nobody: write it 101 [list-key-misses-rows]",
        "zarplata/vedzar.1:2: error: key 101 matches no person in the list as read: list line 2 writes it «0101», "
        "which is read as 65: 500.00 and 70.00 are left out of the report [unmatched-key]"}},
      {Rule::kListKeyTakesOther, "an octal key in the list that is another person's",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("010", "Петрова", "Мария", "Сергеевна", "123-456-789 64") +
                                       listLine("8", "Сидоров", "Олег", "Ильич", "111-222-333 72"));
         tree.writeFile(sheet(1), sheetRow({"15", "1000.50", "", "", "", "140.07"}) +
                                      sheetRow({"8", "500", "", "", "", "70"}));
         payOnlyIvanov(tree, 2);
       },
       // 010 is 8, Сидоров's key: his row goes to Петрова, listed first; line 3's duplicate key is line 2's doing
       {"gotprog/ok/cpisok:2: error: the key «010» is read as 8 (octal), the key of Сидоров Олег Ильич (list line 3): "
        "rows with key 8 meet this line first [list-key-takes-other]",
        "zarplata/vedzar.1:2: error: the row is credited to Петрова Мария Сергеевна (list line 2), whose key is read "
        "as 8, where its key names Сидоров Олег Ильич (list line 3) [credited-to-another-person]"}},
      {Rule::kInsuranceNumberDiffers, "an insurance number of ten digits, and a wrong check number",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, listLine("15", "Иванов", "Иван", "Петрович", "12-233-445 95") +
                                       listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 01"));
       },
       // 012-233-445 would have the check number 86, so no lost 0 is put back
       {"gotprog/ok/cpisok:1: error: the insurance number \"12-233-445 95\" is read as 12-233-445 95, though it is no "
        "insurance number of 11 digits: the person is reported, though the line says no insurance number "
        "[insurance-number-differs]",
        "gotprog/ok/cpisok:2: warning: the insurance number 123-456-789 01 has the check number 01; its digits give "
        "64 [check-number]"}},
      {Rule::kQuotedCell, "a quoted issuer with a comma in it",
       [](const RunFixture& tree) {
         std::string petrova = listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", "", "16.04.2001");
         petrova.replace(petrova.find(cp866("ОВД")), 3, cp866("\"ОВД района Хамовники, г. Москва\""));
         tree.writeFile(kListPath, kIvanov + petrova);
       },
       {"gotprog/ok/cpisok:2: error: the start of employment \"16.04.2001\" is read as no date where 16 April 2001 is "
        "meant: the insured period is written 1 January 2001 – 31 December 2001 where 16 April 2001 – 31 December 2001 is meant "
        "[quoted-cell]"}},
      {Rule::kNameHasQuotes, "a surname in quotes",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "\"Петрова\"", "Мария", "Сергеевна", "123-456-789 64"));
       },
       {"gotprog/ok/cpisok:2: error: the surname is written «\"Петрова\"» in the report where «Петрова» is meant: the "
        "reading keeps quotes as part of the name [name-has-quotes]"}},
      {Rule::kNameHasBlanks, "a surname with a blank after it",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова ", "Мария", "Сергеевна", "123-456-789 64"));
       },
       {"gotprog/ok/cpisok:2: error: the surname is written «Петрова » in the report where «Петрова» is meant: the "
        "reading keeps blanks at the ends of a name [name-has-blanks]"}},
      {Rule::kNameHasBlanks, "a blank before a surname another person has too, and a row naming him",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", " Лебедев", "Пётр", "Николаевич", "123-456-789 64") +
                                       listLine("31", "Лебедев", "Елена", "Ивановна", "111-222-333 72"));
         tree.writeFile(sheet(3), sheetRow({"15", "1000.50", "", "", "", "140.07"}) +
                                      sheetRow({"27", "500", "", "", "Лебедев П.Н.", "70"}));
       },
       // the row names Пётр, whose surname is plainly Лебедев: nothing differs in it
       {"gotprog/ok/cpisok:2: error: the surname is written « Лебедев» in the report where «Лебедев» is meant: the "
        "reading keeps blanks at the ends of a name [name-has-blanks]"}},
      {Rule::kBlankInDate, "a date of leaving with a blank before it",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath,
                        kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", " 30.06.2000"));
       },
       {"gotprog/ok/cpisok:2: error: the end of employment \" 30.06.2000\" is read as no date where 30 June 2000 is "
        "meant: the person is reported, though the line says left on or before 31 December 2000 [blank-in-date]"}},
      {Rule::kDateForm, "a date of hiring written year first",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath,
                        kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", "", "2001-04-16"));
       },
       // the year read first is taken for the day, and 16 for a year of the 1900s
       {"gotprog/ok/cpisok:2: error: the start of employment \"2001-04-16\" is read as 2001.04.1916 where 16 April 2001 "
        "is meant: the insured period is written 1 January 2001 – 31 December 2001 where 16 April 2001 – 31 December 2001 is meant "
        "[date-form]"}},
      {Rule::kMixedScriptName, "a Latin o in a Cyrillic surname",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрoва", "Мария", "Сергеевна", "123-456-789 64"));
       },
       {"gotprog/ok/cpisok:2: warning: the name Петрoва Мария Сергеевна mixes Latin and Cyrillic letters (a Latin o, "
        "a, e, c or p for the Cyrillic one?): the report writes it so, and the fund will not find the person "
        "[mixed-script-name]"}},
      {Rule::kWholeNameInSurname, "a whole name in the surname field",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова Мария Сергеевна", "", "", "123-456-789 64"));
       },
       {"gotprog/ok/cpisok:2: error: the surname field holds a whole name, «Петрова Мария Сергеевна», which the report "
        "writes as the surname, with the first name «» and the patronymic «» [whole-name-in-surname]"}},
      {Rule::kWholeNameInSurname, "a surname and initials in the surname field",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова М.С.", "Мария", "Сергеевна", "123-456-789 64"));
       },
       {"gotprog/ok/cpisok:2: error: the surname field holds a whole name, «Петрова М.С.», which the report writes as "
        "the surname, with the first name «Мария» and the patronymic «Сергеевна» [whole-name-in-surname]"}},
      {Rule::kEndBeforeStart, "the dates of leaving and hiring swapped",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64",
                                                      "01.03.2001", "31.12.2001"));
       },
       // the period's months and the pay are not told again
       {"gotprog/ok/cpisok:2: error: the end of employment 1 March 2001 is before its start 31 December 2001 (the two "
        "swapped?): the insured period is written 31 December 2001 – 1 March 2001 [end-before-start]"}},
      {Rule::kPeriodLeavesOutPay, "the date of hiring in the field of leaving",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath,
                        kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", "01.03.2001"));
       },
       {"gotprog/ok/cpisok:2: error: the insured period 1 January 2001 – 1 March 2001 leaves out April – December, which the "
        "sheets pay the person (paid: January – December): are the employment dates right? [period-leaves-out-pay]"}},
      {Rule::kPeriodLeavesOutPay, "hired in November, paid in January and February alone",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", "",
                                                      "01.11.2001"));
         payOnlyIvanov(tree, 3);
       },
       // two months outside the period, but all that are paid: no pay after leaving
       {"gotprog/ok/cpisok:2: error: the insured period 1 November 2001 – 31 December 2001 leaves out January, "
        "February, which the sheets pay the person (paid: January, February): are the employment dates right? "
        "[period-leaves-out-pay]"}},
      {Rule::kPaidOutsidePeriod, "pay for two months after leaving",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath,
                        kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", "31.10.2001"));
       },
       {"gotprog/ok/cpisok:2: warning: the sheets pay the person for November, December, outside the insured period "
        "1 January 2001 – 31 October 2001 (lawful for pay after leaving) [paid-outside-period]"}},
      {Rule::kLineEndInName, "a line end read into a name",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + dosText("27,Петрова,Мария\n") + kPetrova);
         payOnlyIvanov(tree);
       },
       {"gotprog/ok/cpisok:2: error: a line end was read into the name \"Мария\\n27\": the line has too few fields, "
        "and the next line is read into this one [line-end-in-name]",
        "gotprog/ok/cpisok:3: error: the list ends here: this line does not begin with a number (a heading, a "
        "letter, a blank field, or a line shifted by the one before); 1 line from here is never read "
        "[list-ended-early]"}},
      {Rule::kLineTookNextLine, "a line of 24 fields takes the next line",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + dosText("28,Д,Е,Ж,1,134-567-890 90,21,45 04,1,,X,05.03.1999,,,,,,,,,,,,\n") +
                                       kPetrova);
         payOnlyIvanov(tree, 2);
       },
       {"gotprog/ok/cpisok:2: error: the line has fewer than 25 fields: its last fields are taken from the next line, "
        "which is not read as a person of its own [line-took-next-line]",
        "zarplata/vedzar.1:2: error: key 27 matches no person in the list: 500.00 and 70.00 are left out of the report "
        "[unmatched-key]"}},
      {Rule::kMissingList, "no list",
       [](const RunFixture& tree) {
         std::filesystem::remove(tree.path(kListPath));
         for (int month = 1; month <= 12; ++month) tree.writeFile(sheet(month), sheetRow({"15", "0"}));
       },
       {"gotprog/ok/cpisok: warning: the list does not exist: pfreport creates it empty and reports nobody "
        "[missing-list]"}},
      {Rule::kInputNotOpened, "no folder for the sheets",
       [](const RunFixture& tree) { std::filesystem::remove_all(tree.path("zarplata")); },
       {"zarplata/vedzar.1: error: cannot open zarplata/vedzar.1: No such file or directory: pfreport stops with "
        "status 1 [input-not-opened]"}},
      {Rule::kInputNotOpened, "a link to nothing in place of a sheet",
       [](const RunFixture& tree) {
         std::filesystem::remove(tree.path(sheet(2)));
         std::filesystem::create_symlink("nowhere", tree.path(sheet(2)));
       },
       {"zarplata/vedzar.2: error: cannot open zarplata/vedzar.2: a link to a file that does not exist: pfreport "
        "stops with status 1 [input-not-opened]"},
       1, false, false, true},
      {Rule::kInputNotOpened, "a file where the sheets' folder belongs",
       [](const RunFixture& tree) {
         std::filesystem::remove_all(tree.path("zarplata"));
         tree.writeFile("zarplata", "");
       },
       {"zarplata/vedzar.1: error: cannot open zarplata/vedzar.1: Not a directory: pfreport stops with status 1 "
        "[input-not-opened]"}},
      {Rule::kInputUnreadable, "a sheet whose read fails",
       [](const RunFixture& tree) {
         std::filesystem::remove(tree.path(sheet(3)));
         std::filesystem::create_symlink("/proc/self/mem", tree.path(sheet(3)));  // reading at 0 gives EIO
       },
       {"zarplata/vedzar.3: error: cannot read zarplata/vedzar.3: Input/output error: pfreport stops with status 1 "
        "[input-unreadable]"},
       1, false, false, true},
      {Rule::kFolderInUse, "another run in the folder", [](const RunFixture&) {},
       {".: error: another run is using this folder: pfreport stops with status 1 [folder-in-use]"},
       1, true},
      {Rule::kFolderUnlistable, "a folder that cannot be listed",
       [](const RunFixture& tree) { std::filesystem::permissions(tree.path("zarplata"), std::filesystem::perms::none); },
       {"zarplata: error: cannot list zarplata: Permission denied: pfreport stops with status 1 [folder-unlistable]"},
       1, false, true, true},
      {Rule::kLongSurname, "a surname of 40 letters",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, kIvanov + listLine("27", std::string(40, 'Z'), "Мария", "Сергеевна", "123-456-789 64"));
         payOnlyIvanov(tree);
       },
       {"gotprog/ok/cpisok:2: error: the surname fills all 39 bytes: a longer one is cut, and its rest is read as the "
        "following fields [long-surname]",
        // the cut surname's last two letters move every later field along, and the line's tail is read as a key
        "gotprog/ok/cpisok:2: error: the list ends in this line: one of its fields cannot be read (an empty field "
        "where a number belongs, as field 5 or the document's kind, field 7, is the usual cause), so the fields "
        "after it, the employment dates too, are empty [list-ended-early]"}},
      {Rule::kMissingSheet, "a missing sheet",
       [](const RunFixture& tree) { std::filesystem::remove(tree.path(sheet(4))); },
       {"zarplata/vedzar.4: warning: the sheet does not exist: pfreport creates it empty; no rows for April [missing-sheet]"}},
      {Rule::kLeadingZeroSheet, "a sheet named with a leading zero",
       [](const RunFixture& tree) {
         std::filesystem::rename(tree.path(sheet(4)), tree.path("zarplata/vedzar.04"));
       },
       {"zarplata/vedzar.4: warning: the sheet does not exist: pfreport creates it empty; no rows for April [missing-sheet]",
        "zarplata/vedzar.4: warning: zarplata/vedzar.04 is never read: the sheets are named vedzar.1 to vedzar.12, "
        "without a leading 0 [leading-zero-sheet]"}},
      {Rule::kEmptySheet, "an empty sheet", [](const RunFixture& tree) { tree.writeFile(sheet(5), ""); },
       {"zarplata/vedzar.5: warning: the sheet is empty: no rows for this month [empty-sheet]"}},
      {Rule::kSheetHeading, "a heading on a sheet",
       [](const RunFixture& tree) { tree.writeFile(sheet(3), dosText("Ключ,Сумма\n") + tree.readFile(sheet(3))); },
       {"zarplata/vedzar.3:1: error: the first line is not a row (a heading?): the whole sheet, 3 lines, is never "
        "read [sheet-heading]"}},
      {Rule::kUnmatchedKey, "a key nobody has",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(3), tree.readFile(sheet(3)) + sheetRow({"99", "1500", "", "", "", "210"}));
       },
       {"zarplata/vedzar.3:3: error: key 99 matches no person in the list: 1,500.00 and 210.00 are left out of the "
        "report [unmatched-key]"}},
      {Rule::kNoFirstAmount, "no first amount",
       [](const RunFixture& tree) { tree.writeFile(sheet(2), sheetRow({"15", "0", "", "", "", "5"})); },
       {"zarplata/vedzar.2:1: error: the row's first amount is 0, so it is credited nothing: 5.00 of the second "
        "amount is left out of the report [no-first-amount]"}},
      {Rule::kCurrencyWord, "a currency word after an amount",
       [](const RunFixture& tree) { tree.writeFile(sheet(6), sheetRow({"15", "12.50р", "", "", "", "7"})); },
       {"zarplata/vedzar.6:1: error: the row is read as 12.50 and 0.00 where it says 12.50 and 7.00: a currency word "
        "after a number ends it, and is read as the next column [currency-word]"}},
      {Rule::kColumnShift, "a letter after an amount",
       [](const RunFixture& tree) { tree.writeFile(sheet(6), sheetRow({"15", "12.50x", "", "", "", "7"})); },
       {"zarplata/vedzar.6:1: error: column 2 holds «12.50x», which is no amount of at most two decimals: the row is "
        "read as 12.50 and 0.00: a column did not end at its comma, so the later columns moved [column-shift]"}},
      {Rule::kDecimalComma, "decimal commas before the name column",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(3), dosText("15,1000,50,200,25,,Иванов И.П.,140.07,,,,,,,,\n") +
                                      sheetRow({"27", "500", "", "", "", "70"}));
       },
       // two commas too many put the name in column 7: 1000,50 and 200,25 are amounts
       {"zarplata/vedzar.3:1: error: the row is read as 1,250.00 and 0.00 where it says 1,200.75 and 140.07: a decimal "
        "comma is read as a separator, so the later columns moved [decimal-comma]"}},
      {Rule::kDecimalComma, "decimal commas on every row, one beside a currency word, no name column",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(4), sheetRow({"15", "1000,50", "", "", "", "140,07"}) +
                                      sheetRow({"27", "500,25", "", "", "", "70,10 руб"}));
       },
       // two commas too many on each row: 1000,50 and 140,07, 500,25 and 70,10 руб are amounts
       {"zarplata/vedzar.4:1: error: the row is read as 1,050.00 and 0.00 where it says 1,000.50 and 140.07: a "
        "decimal comma is read as a separator, so the later columns moved [decimal-comma]",
        "zarplata/vedzar.4:2: error: the row is read as 525.00 and 0.00 where it says 500.25 and 70.10: a decimal "
        "comma is read as a separator, so the later columns moved [decimal-comma]"}},
      {Rule::kThousandsBlank, "a blank between thousands",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(3), sheetRow({"15", "1 000.50", "", "", "", "140.07"}) +
                                      sheetRow({"27", "500", "", "", "", "70"}));
       },
       // 1, then 00.50 as column 3; 140.07 moves to column 7
       {"zarplata/vedzar.3:1: error: the row is read as 1.50 and 0.00 where it says 1,000.50 and 140.07: a blank "
        "between thousands ends the number [thousands-blank]"}},
      {Rule::kAmountDiffers, "an amount of three decimals",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(3), sheetRow({"15", "1000.505", "", "", "", "140.07"}) +
                                      sheetRow({"27", "500", "", "", "", "70"}));
       },
       {"zarplata/vedzar.3:1: error: column 2 holds «1000.505», which is no amount of at most two decimals: the row is "
        "read as 1,000.51 and 140.07 [amount-differs]"}},
      {Rule::kKeyNamesOtherPerson, "a row whose name column names another person",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(3), sheetRow({"15", "1000.50", "", "", "Иванов И.П.", "140.07"}) +
                                      sheetRow({"15", "500", "", "", "Петрова М.С.", "70"}));
       },
       {"zarplata/vedzar.3:2: warning: the row's key 15 is Иванов Иван Петрович's, but its name column says "
        "\"Петрова М.С.\", like Петрова Мария Сергеевна (list line 2): is a digit of the key wrong? "
        "[key-names-other-person]"}},
      {Rule::kShapeReadAsMeant, "a currency word in the last amount column",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(3), sheetRow({"15", "1000.50", "", "", "", "140.07", "", "", "", "", "", "0 руб"}) +
                                      sheetRow({"27", "500", "", "", "", "70"}));
       },
       {"zarplata/vedzar.3:1: note: column 12 is not a plain amount closed by its comma, but the row's amounts, "
        "1,000.50 and 140.07, are read as written [shape-read-as-meant]"},
       0},
      {Rule::kNoAmountInCell, "a word in an amount column",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(5), sheetRow({"15", "1000.50", "н/д", "", "", "140.07"}) +
                                      sheetRow({"27", "500", "", "", "", "70"}));
       },
       {"zarplata/vedzar.5:1: warning: column 3 holds «н/д», which is no amount: the row is read as 1,000.50 and "
        "140.07, and counts it 0 as a person would [no-amount-in-cell]"}},
      {Rule::kTotalLine, "a total line after the last row",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(3), tree.readFile(sheet(3)) + sheetRow({"Итого", "1500.50", "", "", "", "210.07"}));
       },
       {"zarplata/vedzar.3:3: note: reading the sheet stops here, at a line that is not a row (a total?); no line after "
        "it pays anybody [total-line]"},
       0},
      {Rule::kCommaCount, "a decimal comma, a comma doubled after a key, and commas too many that move nothing",
       [](const RunFixture& tree) {
         std::string doubled = sheetRow({"27", "", "2000", "", "", "", "280"});
         doubled.insert(doubled.size() - 2, ",");
         std::string endsEmpty = sheetRow({"15", "30", "", "", "", "3"});
         endsEmpty.insert(endsEmpty.size() - 2, ",");
         // An empty cell put in before the name: nothing after it, then 7
         // in column 7; one left out before it, 8 in column 5, on the last
         // line, which takes no line after it.
         std::string nameMoved = sheetRow({"15", "50", "", "", "", "Иванов И.П."});
         nameMoved.insert(nameMoved.size() - 2, ",");
         std::string amountMoved = sheetRow({"15", "60", "", "", "", "Иванов И.П.", "7"});
         amountMoved.insert(amountMoved.size() - 2, ",");
         tree.writeFile(sheet(4), sheetRow({"15", "1000", "", "", "", "140"}) +
                                      sheetRow({"27", "2000,50", "", "", "", "280"}) +
                                      sheetRow({"15", "10", "", "", "", "1"}) + doubled +
                                      sheetRow({"15", "20", "", "", "", "2"}) + endsEmpty +
                                      sheetRow({"15", "40", "", "", "", "4,00"}) + nameMoved + amountMoved +
                                      dosText("15,80,,Иванов И.П.,8,,,,,,,,,,\n"));
       },
       // the decimal comma is told by the amounts it moves; the doubled comma
       // moves 2000 to column 3 and 280 to column 7, where both readings
       // take them so; line 6's 16th comma closes an empty cell at its end,
       // and line 7's 4,00 puts 00 into column 7, which is not read: both
       // are credited as they say (30 and 3, 40 and 4), wherever the comma
       // too many stands; line 8's name in column 6 is read as 0 where
       // nothing was meant, line 9's where 7 was, in column 7 now, and line
       // 10's name in column 4 is read as 0 and its 8 in column 5 as no
       // second amount
       {"zarplata/vedzar.4:2: error: the row is read as 2,050.00 and 0.00 where it says 2,000.50 and 280.00: a decimal "
        "comma is read as a separator, so the later columns moved [decimal-comma]",
        "zarplata/vedzar.4:4: error: the row has 16 commas where the sheet's rows have 15 (a decimal comma, 12,50, or "
        "a comma in a field?): its later columns moved; it was read as key 27 with 2,000.00 and 0.00 [comma-count]",
        "zarplata/vedzar.4:9: error: the row is read as 60.00 and 0.00 where it says 60.00 and 7.00: an empty cell put "
        "in or left out before the name moves it into an amount column, and the later columns with it [comma-count]",
        "zarplata/vedzar.4:10: error: the row is read as 80.00 and 0.00 where it says 80.00 and 8.00: an empty cell "
        "put in or left out before the name moves it into an amount column, and the later columns with it "
        "[comma-count]"}},
      {Rule::kAmountNotRead, "amounts that begin with a blank, a sign or a point",
       [](const RunFixture& tree) { tree.writeFile(sheet(12), sheetRow({"15", " 100", "-5", ".5", "", "7"})); },
       {"zarplata/vedzar.12:1: error: column 3 holds «-5», a negative amount: the row is read as 0.00 and 7.00: an "
        "amount that begins with a blank, a sign or a point is skipped [amount-not-read]",
        "zarplata/vedzar.12:1: error: the row's first amount is 0, so it is credited nothing: 7.00 of the second "
        "amount is left out of the report [no-first-amount]"}},
      {Rule::kAmountNotRead, "amounts with a plus sign",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(12), sheetRow({"15", "+35493.90", "+54.54", "1311.88", "", "140.07"}));
       },
       // 35493.90 + 54.54 + 1311.88; the reading skips the two signed cells
       {"zarplata/vedzar.12:1: error: the row is read as 1,311.88 and 140.07 where it says 36,860.32 and 140.07: an "
        "amount that begins with a blank, a sign or a point is skipped [amount-not-read]"}},
      {Rule::kRowTookNextLine, "a row with too few commas",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(7), dosText("15,100,,,,10\n") + sheetRow({"15", "200", "", "", "", "20"}));
       },
       {"zarplata/vedzar.7:1: error: the row has fewer than 15 commas: it takes its last columns from the next line, "
        "which is not read as a row of its own [row-took-next-line]",
        "zarplata/vedzar.7:2: error: this line is never read as a row (the row before took it as its columns): Иванов "
        "Иван Петрович's 200.00 and 20.00 are left out of the report [row-not-read]"}},
      {Rule::kSheetEndedEarly, "a number of 20 characters",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(8), sheetRow({"15", "12345678901234567890"}) + sheetRow({"27", "1"}));
       },
       {"zarplata/vedzar.8:1: error: column 2 holds «12345678901234567890», which is no amount of at most two "
        "decimals: the row is read as 12,345,679,395,506,094,080.00 and 0.00 [amount-differs]",
        "zarplata/vedzar.8:1: note: the amount 12,345,679,395,506,094,080.00 of Иванов Иван Петрович for August is "
        "written 1.23457e+019 in the report, which has six significant digits [amount-rounded]",
        "zarplata/vedzar.8:1: error: reading the sheet stops here (a key that is not a number, or a number of 20 "
        "characters or more): 2 lines from here are never read [sheet-ended-early]"}},
      {Rule::kAmountRounded, "an amount the report rounds",
       [](const RunFixture& tree) { tree.writeFile(sheet(10), sheetRow({"15", "1234567.89"})); },
       {"zarplata/vedzar.10:1: note: the amount 1,234,567.88 of Иванов Иван Петрович for October is written "
        "1.23457e+006 in the report, which has six significant digits [amount-rounded]"},
       0},
      {Rule::kHexadecimalKey, "a hexadecimal key on a sheet",
       [](const RunFixture& tree) { tree.writeFile(sheet(11), sheetRow({"0xF", "100"})); },
       // read as 15, Иванов's key, where the list has no key written 0xF
       {"zarplata/vedzar.11:1: note: the key is written with a leading 0x and read as hexadecimal: 15 "
        "[hexadecimal-key]",
        "zarplata/vedzar.11:1: error: the row is credited to Иванов Иван Петрович (list line 1), whose key is read as "
        "15, where its key names nobody in the list [credited-to-another-person]"}},
      {Rule::kNotCp866, "a list in UTF-8",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, "15,Иванов,Иван,Петрович,1,112-233-445 95,21,45 04,1,,ОВД,05.03.1999,,,,,,,,,,,,,\r\n");
         payOnlyIvanov(tree);
       },
       {"gotprog/ok/cpisok: error: the file looks like UTF-8, not CP866: its names are written garbled; convert it "
        "to CP866 first [not-cp866]"}},
      {Rule::kNotCp866, "a list in Windows-1251, its capitals few",
       [](const RunFixture& tree) {
         // Сидоренко Ирина Владиславовна, issued by милиция: three capitals
         // (D1 C8 C2) among 34 letters
         std::string line = listLine("15", "A", "B", "C", "112-233-445 95");
         line.replace(line.find("A,B,C"), 5,
                      "\xD1\xE8\xE4\xEE\xF0\xE5\xED\xEA\xEE,\xC8\xF0\xE8\xED\xE0,"
                      "\xC2\xEB\xE0\xE4\xE8\xF1\xEB\xE0\xE2\xEE\xE2\xED\xE0");
         line.replace(line.find(cp866("ОВД")), 3, "\xEC\xE8\xEB\xE8\xF6\xE8\xFF");
         tree.writeFile(kListPath, line);
         payOnlyIvanov(tree);
       },
       {"gotprog/ok/cpisok: error: the file looks like Windows-1251, not CP866: its names are written garbled; "
        "convert it to CP866 first [not-cp866]"}},
      {Rule::kNotCp866, "a list in Windows-1251 of short names, its fields left empty written as dashes",
       [](const RunFixture& tree) {
         // Ли Ян — (CB E8, DF ED, 97), issued by «—» (AB 97 BB): the dashes
         // and the quote are CP866's Ч and л, as many as the capitals
         std::string line = listLine("15", "A", "B", "C", "112-233-445 95");
         line.replace(line.find("A,B,C"), 5, "\xCB\xE8,\xDF\xED,\x97");
         line.replace(line.find(cp866("ОВД")), 3, "\xAB\x97\xBB");
         tree.writeFile(kListPath, line);
         payOnlyIvanov(tree);
       },
       {"gotprog/ok/cpisok: error: the file looks like Windows-1251, not CP866: its names are written garbled; "
        "convert it to CP866 first [not-cp866]"}},
      {Rule::kSheetNotCp866, "a sheet in UTF-8",
       [](const RunFixture& tree) {
         tree.writeFile(sheet(5), utf8FromBytes(sheetRow({"15", "1000.50", "", "", "Иванов И.П.", "140.07"}) +
                                                    sheetRow({"27", "500", "", "", "Петрова М.С.", "70"}),
                                                Encoding::kCp866));
       },
       // credited as in the clean tree: only its names differ, which the
       // report does not write
       {"zarplata/vedzar.5: note: the sheet looks like UTF-8, not CP866: the report takes only its keys and amounts, "
        "which read alike; its names and words are read in UTF-8 [sheet-not-cp866]"},
       0},
      {Rule::kSemicolons, "a sheet separated by semicolons",
       [](const RunFixture& tree) { tree.writeFile(sheet(9), "15;100;;;;10;;;;;;;;;;\r\n27;50;;;;5;;;;;;;;;;\r\n"); },
       {"zarplata/vedzar.9: error: the fields are separated by semicolons (a spreadsheet export?), but only commas "
        "separate them here [semicolons]",
        "zarplata/vedzar.9:1: error: the row has fewer than 15 commas: it takes its last columns from the next line, "
        "which is not read as a row of its own [row-took-next-line]"}},
      {Rule::kNoSettings, "no settings file",
       [](const RunFixture& tree) { std::filesystem::remove(tree.path("pfreport.toml")); },
       {"pfreport.toml: warning: there is no settings file: out.txt carries the built-in employer 012-345-678901 ООО "
        "ЛУНДАР; name yours in pfreport.toml [no-settings]"}},
      {Rule::kEarlyPackDate, "a pack dated inside the year reported",
       [](const RunFixture& tree) {
         tree.writeFile("pfreport.toml", kSettings.substr(0, kSettings.find("date")) + "date = \"31/12/2001\"\n");
       },
       {"pfreport.toml:6: warning: the pack date 31 December 2001 is before 2002, though the report on 2001 is filed "
        "in 2002 [early-pack-date]"}},
      {Rule::kBadSettings, "a settings file with a wrong key",
       [](const RunFixture& tree) { tree.writeFile("pfreport.toml", kSettings + "extra = 1\n"); },
       {"pfreport.toml:7: error: unknown key 'extra' in [pack]: pfreport stops with status 1 [bad-settings]"}},
      {Rule::kNameClash, "two spellings of the list",
       [](const RunFixture& tree) { tree.writeFile("GOTPROG/OK/CPISOK", kIvanov); },
       {"GOTPROG/OK/CPISOK: error: GOTPROG/OK/CPISOK and gotprog/ok/cpisok are spellings of one name and hold "
        "different data; keep one: pfreport stops with status 1 [name-clash]"},
       1, false, false, true},
  };
  return cases;
}

// The steps must keep this order: the clean tree, then the mistake, then the lock if the case
// wants one, and the run last. The folder has to be held while pfcheck runs, so the lock is let go
// only after the result is in.
void expectFindings(const MistakeCase& c) {
  SCOPED_TRACE(c.what);
  RunFixture tree;
  writeCleanTree(tree);
  c.make(tree);
  File held;
  if (c.holdFolder) {
    // 0 means that the folder was locked. If it were not, the run would find the folder free and
    // the case would fail for a misleading reason, so the test ends here.
    ASSERT_EQ(File::lockFolder(tree.dir(), held), 0);
  }
  auto result = check(tree, {}, c.modesBind);
  held.close();
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, "");
  // Compares the whole list of findings in order, not just the one the case is for, so a new
  // finding that turns up beside the right one fails too. The full output is printed to show where
  // it came from.
  EXPECT_EQ(findingsOf(result.out), c.expected) << result.out;
}

// One test for each row of ruleTable, so a rule added there without a case fails at once under its
// own name.
class EachRule : public testing::TestWithParam<RuleRow> {};

TEST_P(EachRule, HasACaseThatGivesExactlyItsFindings) {
  // A rule may be covered in two ways: by a case made for it, or by a case for another rule that
  // gives its finding along the way. The second way covers check-number, row-not-read,
  // row-of-unreported-person and credited-to-another-person, which have no case under their own
  // name.
  const RuleRow& row = GetParam();
  bool found = false;
  int ran = 0;
  std::string posixOnly;  // the cases this platform cannot make
  for (const MistakeCase& c : mistakeCases()) {
    // With both brackets the code has to match whole at the end of a line, so one code that ends
    // in another cannot be mistaken for it.
    const std::string code = std::string("[") + row.code + "]";
    if (c.rule != row.rule && std::none_of(c.expected.begin(), c.expected.end(),
                                           [&](const std::string& line) { return line.ends_with(code); })) {
      continue;
    }
    found = true;
#ifdef _WIN32
    // Passes over this case and goes on with the rest. Its name is kept, so that a rule left
    // without any case that ran can say why.
    if (c.posixOnly) {
      posixOnly += std::string(posixOnly.empty() ? "" : "; ") + c.what;
      continue;
    }
#else
    // A skip leaves the whole test, not just this case, unlike the branch for Windows above.
    if (c.modesBind && !RunFixture::modesCanBindRoot()) {
      GTEST_SKIP() << c.what << ": root lists every folder, and may not give that up here";
    }
#endif
    ++ran;
    expectFindings(c);
    // Needed for a case picked by its rule field: expectFindings proves that the output equals the
    // expected lines, but not that one of these lines carries this rule's code.
    EXPECT_TRUE(std::any_of(c.expected.begin(), c.expected.end(),
                            [&](const std::string& line) { return line.ends_with(code); }))
        << c.what << " gives no finding " << code;
  }
  // Missing and not runnable are kept apart. No case at all is a failure; cases that exist but
  // cannot be made on this platform are a skip.
  EXPECT_TRUE(found) << "no case gives " << row.code;
  if (ran == 0 && !posixOnly.empty()) GTEST_SKIP() << "only POSIX can make " << posixOnly;
}

INSTANTIATE_TEST_SUITE_P(CheckRun, EachRule, testing::ValuesIn(ruleTable().begin(), ruleTable().end()),
                         [](const testing::TestParamInfo<RuleRow>& info) {
                           std::string name;
                           // Test names in GoogleTest may hold letters, digits and underscores, so
                           // folder-in-use becomes folder_in_use.
                           for (const char* c = info.param.code; *c != 0; ++c) name += *c == '-' ? '_' : *c;
                           return name;
                         });

TEST(CheckRun, TheReadmeListsEveryRule) {
  std::ifstream readme(std::string(PFREPORT_SOURCE_DIR) + "/README.md");
  const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
  const std::string begin = "<!-- codes: made by scripts/codes-table.sh -->\n", end = "<!-- end of codes -->";
  // The table is what lies between the two marker lines, without the markers themselves. If the
  // README cannot be opened, the text is empty and the checks below fail on the missing marker.
  const std::size_t from = text.find(begin), to = text.find(end);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // Compared byte by byte with what the program's own table gives, so a change to a rule's wording
  // has to reach the README as well.
  EXPECT_EQ(text.substr(from + begin.size(), to - from - begin.size()), ruleTableMarkdown())
      << "run scripts/codes-table.sh";
}

// README.ru.md's table is the same table in Russian.
TEST(CheckRun, TheRussianReadmeListsEveryRule) {
  std::ifstream readme(std::string(PFREPORT_SOURCE_DIR) + "/README.ru.md");
  const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
  // The markers are the same English comments as in README.md; the text between them is what
  // differs.
  const std::string begin = "<!-- codes: made by scripts/codes-table.sh -->\n", end = "<!-- end of codes -->";
  const std::size_t from = text.find(begin), to = text.find(end);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(text.substr(from + begin.size(), to - from - begin.size()), ruleTableMarkdown(Language::kRussian))
      << "run scripts/codes-table.sh";
}

// Every rule says what it means and how to mend it in Russian words too.
TEST(CheckRun, EveryRuleHasItsRussianForm) {
  // Looks for the bytes 0xD0 and 0xD1, with which the Russian letters begin in UTF-8. One such
  // letter is enough, since codes and file names in Latin letters may stand in a Russian sentence.
  auto cyrillic = [](const char* text) {
    return std::string_view(text).find("\xD0") != std::string_view::npos ||
           std::string_view(text).find("\xD1") != std::string_view::npos;
  };
  for (const RuleRow& row : ruleTable()) {
    SCOPED_TRACE(row.code);
    EXPECT_TRUE(cyrillic(row.summary.russian));
    EXPECT_TRUE(cyrillic(row.fix.russian));
    // The example has to exist but need not hold a Russian letter, so one made of a path or a
    // number passes.
    EXPECT_NE(std::string_view(row.example.russian), "");
    EXPECT_EQ(std::string_view(row.summary.english).find("\xD0\xBE"), std::string_view::npos);  // no «о» in English
  }
}

// --lang ru: the findings, the summary and the page in Russian; the codes
// and the numbers as in English.
TEST(CheckRun, RussianSaysTheFindingsAndThePageInRussian) {
  RunFixture tree;
  writeCleanTree(tree);
  tree.writeFile(sheet(1), sheetRow({"15", "1000.50", "", "", "", "140.07"}) + sheetRow({"27", "500", "", "", "", "70"}) +
                               sheetRow({"99", "12.50"}));
  auto english = check(tree, {"--lang", "en"});
  EXPECT_EQ(english.status, 1);
  EXPECT_EQ(findingsOf(english.out),
            std::vector<std::string>{"zarplata/vedzar.1:3: error: key 99 matches no person in the list: 12.50 and "
                                     "0.00 are left out of the report [unmatched-key]"});
  EXPECT_TRUE(english.out.ends_with("\n1 error, 0 warnings, 0 notes\n"));
  auto russian = check(tree, {"--lang", "ru", "--html", "page.html", "--page-date", "2002-01-15"});
  EXPECT_EQ(russian.status, 1);
  EXPECT_EQ(findingsOf(russian.out),
            std::vector<std::string>{"zarplata/vedzar.1:3: ошибка: табельного номера 99 нет в списке: начислено "
                                     "12,50 и взносы 0,00 не попадают в отчёт [unmatched-key]"});
  EXPECT_NE(russian.out.find("\nФайлы:\n  gotprog/ok/cpisok "), std::string::npos);
  EXPECT_NE(russian.out.find("\n  год  "), std::string::npos);  // the year's line, its label padded by letters
  EXPECT_TRUE(russian.out.ends_with("\n1 ошибка, 0 предупреждений, 0 примечаний\n"));
  const std::string page = tree.readFile("page.html");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>Проверка "
                               "отчёта за 2001 год</title>"));
  EXPECT_NE(page.find("<h1>Проверка отчёта в Пенсионный фонд за 2001 год</h1>\n<p>Составлено pfcheck 15.01.2002 "),
            std::string::npos);
  EXPECT_NE(page.find("<code>zarplata/vedzar.1:3</code> ошибка: табельного номера 99 нет в списке: начислено 12,50 "
                      "и взносы 0,00 не попадают в отчёт <code>[unmatched-key]</code>"),
            std::string::npos);
  EXPECT_EQ(page.find("Persons"), std::string::npos);
  // --list-codes follows the language; the README's table is English.
  auto codes = check(tree, {"--lang", "ru", "--list-codes"});
  EXPECT_NE(codes.out.find("unmatched-key (ошибка): табельного номера строки ведомости нет в списке: её суммы "
                           "пропадают\n  пример: строка с табельным номером 999\n"),
            std::string::npos);
  // On a console no Markdown: a code's `quotes` are «quotes».
  EXPECT_EQ(codes.out.find('`'), std::string::npos);
  EXPECT_NE(codes.out.find("  пример: «1.3.01» читается как 01.03.1901\n"), std::string::npos);
  EXPECT_EQ(check(tree, {"--list-codes"}).out.find('`'), std::string::npos);
  EXPECT_EQ(plainText("`pfreport.toml:7: неизвестный ключ «signature»`, `a` b"),
            "„pfreport.toml:7: неизвестный ключ «signature»“, «a» b");
  EXPECT_EQ(check(tree, {"--lang", "ru", "--list-codes=markdown"}).out, ruleTableMarkdown(Language::kRussian));
  EXPECT_EQ(check(tree, {"--list-codes=markdown"}).out, ruleTableMarkdown());
  auto wrong = check(tree, {"--lang", "fr"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_TRUE(wrong.err.starts_with("pfcheck: --lang takes ru or en\nusage: pfcheck ")) << wrong.err;
}

TEST(CheckRun, FindingsOfAKindShowFivePerFileUnlessAll) {
  RunFixture tree;
  writeCleanTree(tree);
  std::string rows;
  // Eight rows with keys nobody has, all of one kind in one file. Five are shown and one line
  // tells of the three others, which makes six; with --all each row has its own line and there are
  // eight.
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
  // pfreport would create the missing sheets empty, so a check that shares its reading could
  // easily do so too. Without missing files this test would not notice it.
  for (int month = 7; month <= 12; ++month) std::filesystem::remove(tree.path(sheet(month)));
  const auto before = tree.snapshot();
  auto result = check(tree);
  EXPECT_EQ(result.status, 1);  // six sheets are missing
  // The snapshot taken before the run has to match the one after it, so a sheet created or a file
  // changed shows here.
  EXPECT_EQ(tree.snapshot(), before);
}

// The help names every file the check reads and the one it may write.
TEST(CheckRun, TheHelpNamesTheFilesReadAndWritten) {
  RunFixture tree;
  auto help = check(tree, {"--help"});
  EXPECT_EQ(help.status, 0);
  // The line feed and two blanks in front ask for the name at the start of an indented line of its
  // own, so a mention somewhere in a sentence does not count.
  for (const char* file : {"\n  gotprog/ok/cpisok ", "\n  zarplata/vedzar.1 to zarplata/vedzar.12\n",
                           "\n  pfreport.toml ", "\n  --html FILE "}) {
    EXPECT_NE(help.out.find(file), std::string::npos) << file;
  }
}

// An option that means nothing alone, or two that both want standard output,
// are a wrong argument: the usage, status 2, nothing read or written.
TEST(CheckRun, OptionsThatDoNotGoTogetherAreAWrongArgument) {
  RunFixture tree;
  writeCleanTree(tree);
  const auto before = tree.snapshot();
  // Taken from the program itself, so the test need not follow each change to the help text.
  const std::string usage = check(tree, {"--help"}).out;
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--page-date", "2002-01-15"}, "--page-date needs --html FILE"},
      {{"--all", "--page-date", "2002-01-15"}, "--page-date needs --html FILE"},
      {{"--page-date", "2002-01-15", "-C", "."}, "--page-date needs --html FILE"},
      {{"--json", "--html", "-"}, "--json and --html - both write standard output"},
      {{"--html", "-", "--json"}, "--json and --html - both write standard output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto result = check(tree, c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // The message and the usage have to be all that standard error holds, and standard output
    // stays empty, which matters to a caller who reads JSON from it.
    EXPECT_EQ(result.err, "pfcheck: " + c.error + "\n" + usage);
    EXPECT_EQ(tree.snapshot(), before);
  }
  // The same option in the same place is right once --html follows, so the refusals above come
  // from the missing partner and not from the order.
  auto withPage = check(tree, {"--page-date", "2002-01-15", "--html", "review.html"});
  EXPECT_EQ(withPage.status, 0);
  EXPECT_TRUE(tree.exists("review.html"));
}

// pfcheck --json on the mistakes tree, on a tree with more findings of a kind
// than are shown, and on a folder where the run stops: the document follows docs/pfcheck.schema.json, and its
// findings, put in the text's form, are the text's finding lines, in order.
TEST(CheckRun, TheJsonDocumentFollowsItsSchemaAndHoldsTheTextsFindings) {
#ifdef _WIN32
  // The validator is the build machine's: the Linux build's run checks the
  // schema, this one the rest.
  const bool schemaChecked = false;
#else
  // Without the validator the test is skipped as a whole, the comparison with the text included.
  if (std::system("python3 -c 'import jsonschema' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no JSON Schema validator: python3-jsonschema is not installed (scripts/install-deps.sh)";
  }
  const bool schemaChecked = true;
#endif
  RunFixture mistakes, manyUnmatched, empty;
  std::filesystem::copy(PFREPORT_SOURCE_DIR "/examples/mistakes", mistakes.dir(),
                        std::filesystem::copy_options::recursive);
  writeCleanTree(manyUnmatched);
  std::string rows;
  // Seven rows with one key that nobody has: five findings are shown and the other two fall under
  // one entry of omitted.
  for (int row = 0; row < 7; ++row) rows += sheetRow({"299", "100"});
  manyUnmatched.writeFile(sheet(2), rows);
  struct Case {
    const char* what;
    // Refers to the fixtures declared above and copies none, so several cases share one tree and
    // the fixtures must outlive the table.
    const RunFixture& tree;
    std::vector<std::string> arguments;
    std::size_t findings, omitted;
  };
  const Case cases[] = {
      {"mistakes", mistakes, {}, 22, 0},
      {"mistakes, --all", mistakes, {"--all"}, 22, 0},
      {"seven unmatched rows", manyUnmatched, {}, 5, 1},
      {"seven unmatched rows, --all", manyUnmatched, {"--all"}, 7, 0},
      // The run stops at the list: no sheet read, lines of whole files null.
      {"an empty folder", empty, {}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments = c.arguments;
    // The text run and the JSON run get the same arguments apart from --json, so both have to hold
    // the same findings.
    const auto text = check(c.tree, arguments);
    arguments.push_back("--json");
    const auto json = check(c.tree, arguments);
    EXPECT_EQ(json.status, text.status);
    EXPECT_EQ(json.err, "");
    const std::string file = c.tree.path("check.json");
    c.tree.writeFile("check.json", json.out);
    // The schema is the first argument of the small script and the document the second. A document
    // that breaks the schema raises an exception, which ends Python with a status other than 0,
    // and that is what the check below looks at.
    const std::string validate = "python3 -c 'import json, sys, jsonschema; jsonschema.Draft202012Validator(json.load("
                                 "open(sys.argv[1]))).validate(json.load(open(sys.argv[2])))' " PFREPORT_SOURCE_DIR
                                 "/docs/pfcheck.schema.json '" + file + "'";
    if (schemaChecked) {
      EXPECT_EQ(std::system(validate.c_str()), 0);
    }

    const nlohmann::json document = nlohmann::json::parse(json.out);
    std::vector<std::string> lines;  // the JSON findings in the text's form, the omitted after their fifth
    // Keyed by file and code, the pair by which findings are grouped: the limit of five holds for
    // a kind within one file.
    std::map<std::pair<std::string, std::string>, std::string> omitted;
    for (const auto& more : document["omitted"]) {
      omitted[{more["file"], more["code"]}] = more["file"].get<std::string>() + ": " +
                                              more["severity"].get<std::string>() + ": " +
                                              std::to_string(more["count"].get<int>()) +
                                              " more like this; --all shows every one [" +
                                              more["code"].get<std::string>() + "]";
    }
    std::map<std::pair<std::string, std::string>, int> shown;
    for (const auto& finding : document["findings"]) {
      // A finding about a whole file has null for its line, and the text then leaves out the colon
      // and number.
      const std::string where = finding["line"].is_null()
                                    ? finding["file"].get<std::string>()
                                    : finding["file"].get<std::string>() + ":" + std::to_string(finding["line"].get<int>());
      lines.push_back(where + ": " + finding["severity"].get<std::string>() + ": " + finding["text"].get<std::string>() +
                      " [" + finding["code"].get<std::string>() + "]");
      const auto group = std::pair(finding["file"].get<std::string>(), finding["code"].get<std::string>());
      // In the text the line of omitted ones stands right behind the fifth finding of its group,
      // while the JSON holds it in a list apart. Putting it back at that point is what lets the
      // two be compared in order.
      if (++shown[group] == 5 && omitted.count(group)) lines.push_back(omitted[group]);
    }
    EXPECT_EQ(lines, findingsOf(text.out));
    // The fixed numbers guard against both forms being wrong alike, for instance both empty, which
    // the comparison above would let pass.
    EXPECT_EQ(document["findings"].size(), c.findings);
    EXPECT_EQ(document["omitted"].size(), c.omitted);
    const auto& counts = document["summary"]["counts"];
    // Only 1 takes the singular, so it is 0 errors and 1 error, as the last line of the text has
    // it.
    auto count = [](int number, const std::string& noun) {
      return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
    };
    EXPECT_EQ(linesOf(text.out).back(), count(counts["errors"], "error") + ", " + count(counts["warnings"], "warning") +
                                            ", " + count(counts["notes"], "note"));
  }
}

TEST(CheckRun, CommandLine) {
  RunFixture tree;
  writeCleanTree(tree);
  const auto before = tree.snapshot();
  auto help = check(tree, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: pfcheck [-C DIR] [--all] [--json] [--html FILE [--page-date YYYY-MM-DD]] [--lang ru|en]\n", 0), 0u);
  auto version = check(tree, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("pfcheck ", 0), 0u);
  auto unknown = check(tree, {"--frobnicate"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err.rfind("pfcheck: unknown argument '--frobnicate'\n", 0), 0u);
  EXPECT_EQ(tree.snapshot(), before);

  // pfreport stops where the list's folder is missing, and so says the check;
  // in a folder that is no data folder, in the words that say how to start.
  RunFixture empty;
  auto noList = check(empty);
  EXPECT_EQ(noList.status, 1);
  EXPECT_EQ(noList.err, "");
  EXPECT_EQ(findingsOf(noList.out),
            (std::vector<std::string>{"gotprog/ok/cpisok: error: there is no gotprog/ok/cpisok: this is no data "
                                      "folder (it holds neither gotprog nor zarplata); start the program with -C and "
                                      "the data folder, or from pfdesk: pfreport stops with status 1 "
                                      "[input-not-opened]",
                                      "pfreport.toml: warning: there is no settings file: out.txt carries the built-in "
                                      "employer 012-345-678901 ООО ЛУНДАР; name yours in pfreport.toml [no-settings]"}));
  // No out.txt, so no employer in it, and pfreport's own line says why: in
  // the text, the JSON and the page alike.
  const std::string noDataFolder =
      "pfreport: there is no gotprog/ok/cpisok: this is no data folder (it holds neither gotprog nor zarplata); "
      "start the program with -C and the data folder, or from pfdesk";
  EXPECT_NE(noList.out.find("  zarplata/vedzar.12       not read: the run stops before it\n"
                            "\nEmployer in out.txt: none, since pfreport stops with status 1 before it writes "
                            "out.txt, saying:\n  " + noDataFolder + "\n\nPersons: 0 in the list"),
            std::string::npos);
  EXPECT_EQ(noList.out.find("Employer in out.txt ("), std::string::npos);
  auto noListJson = check(empty, {"--json"});
  EXPECT_EQ(noListJson.status, 1);
  const nlohmann::json noListSummary = nlohmann::json::parse(noListJson.out)["summary"];
  EXPECT_TRUE(noListSummary["employer"].is_null());
  EXPECT_EQ(noListSummary["stop"], (nlohmann::json{{"message", noDataFolder}, {"status", 1}}));
  auto noListPage = check(empty, {"--html", "-", "--page-date", "2002-01-15"});
  EXPECT_EQ(noListPage.status, 1);
  EXPECT_NE(noListPage.out.find("<h2>Employer in out.txt</h2>\n<p id=\"employer\">None, since pfreport stops with "
                                "status 1 before it writes out.txt, saying:</p>\n<pre class=\"lines\">" +
                                noDataFolder + "</pre>\n"),
            std::string::npos);
  EXPECT_EQ(noListPage.out.find("<dl class=\"employer\""), std::string::npos);
  auto noListRussian = check(empty, {"--lang", "ru"});
  EXPECT_NE(noListRussian.out.find("\nСтрахователь в out.txt: нет, так как pfreport останавливается до записи out.txt "
                                   "с сообщением:\n  pfreport: нет gotprog/ok/cpisok: эта папка — не папка данных (в "
                                   "ней нет ни gotprog, ни zarplata); запустите программу с -C и папкой данных или "
                                   "через pfdesk\n\n"),
            std::string::npos);
  // Where the settings stop it, its line begins with their file and line;
  // a key of marks is written as it is in the text and the JSON, escaped on
  // the page. Where pfreport writes out.txt there is no stop.
  RunFixture badKey;
  writeCleanTree(badKey);
  badKey.writeFile("pfreport.toml", kSettings + "[\"<b>&x\"]\n");
  auto badKeyText = check(badKey);
  const std::string badKeyLine = "pfreport.toml:7: unknown section or key '<b>&x'";
  EXPECT_NE(badKeyText.out.find("out.txt, saying:\n  " + badKeyLine + "\n\n"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(check(badKey, {"--json"}).out)["summary"]["stop"]["message"], badKeyLine);
  EXPECT_NE(check(badKey, {"--html", "-"}).out.find(
                "<pre class=\"lines\">pfreport.toml:7: unknown section or key &#39;&lt;b&gt;&amp;x&#39;</pre>"),
            std::string::npos);
  EXPECT_TRUE(nlohmann::json::parse(check(tree, {"--json"}).out)["summary"]["stop"].is_null());
  EXPECT_EQ(check(tree).out.find("none, since"), std::string::npos);

  auto codes = check(tree, {"--list-codes"});
  EXPECT_EQ(codes.status, 0);
  EXPECT_EQ(codes.out.rfind("folder-in-use (error): another run is using the data folder: pfreport stops with "
                            "status 1\n  example: pfreport still running in the same folder\n  fix: wait for the "
                            "other run to end\n", 0), 0u);
}

// The credited rows as the observed phases tell them, written as the
// report's accrual lines person by person.
struct CreditedLines {
  // Holds at each index the lines of the person in that slot of the register. The order of persons
  // is then that of the list, whatever order the rows arrive in.
  std::vector<std::string> byPerson;
  void on(const RowCredited& e) {
    // Slots do not arrive in order, so the vector grows to the highest one seen. A person with no
    // row before it gets an empty string, and those after the last one credited are added by the
    // test itself.
    if (byPerson.size() <= e.credit.slot) byPerson.resize(e.credit.slot + 1);
    // One byte more than the longest amount, for the zero that the next two lines put behind the
    // text: formatAmount gives the length back, and that is the index for the zero.
    char amounts[2][kAmountFormMaxSize + 1];
    amounts[0][formatAmount(e.credit.entry.amountA, amounts[0])] = 0;
    amounts[1][formatAmount(e.credit.entry.amountB, amounts[1])] = 0;
    byPerson[e.credit.slot] += cp866("\"НЧСЛ\",") + std::to_string(e.credit.entry.entryMonth) + "," + amounts[0] +
                               "," + amounts[1] + "\r\n";
  }
  // Takes the events that are of no interest here. For a RowCredited the plain function above is
  // the better match, so the template does not swallow it.
  template <typename Event>
  void on(const Event&) {}
};

// The accrual lines of out.txt, person by person.
std::vector<std::string> reportLines(const std::string& report) {
  std::vector<std::string> byPerson;
  const std::string person = cp866("\"ИНДС\","), accrual = cp866("\"НЧСЛ\",");
  // If the report held no such line at all, the inner search would give npos, adding 1 would wrap
  // to 0, and the outer search would find nothing either, so the loop is simply not entered.
  std::size_t at = report.find(person, report.find(person) + 1);  // past the header's ИНДС
  while (at != std::string::npos) {
    const std::size_t next = report.find(person, at + 1);
    // For the last person next is npos, and the length is then larger than what is left; substr
    // cuts it at the end of the text.
    const std::string block = report.substr(at, next - at);
    std::string lines;
    for (std::size_t line = block.find(accrual); line != std::string::npos; line = block.find(accrual, line + 1)) {
      // Takes the line with its line feed, so that it can be compared with the CR LF that
      // CreditedLines writes.
      lines += block.substr(line, block.find('\n', line) + 1 - line);
    }
    // Added even when empty: a person without accrual lines has to keep a place, or everyone after
    // would be compared with the wrong slot.
    byPerson.push_back(lines);
    at = next;
  }
  return byPerson;
}

// A tree of random rows, most well-formed, some with the mistakes the
// readers have rules for.
void writeRandomTree(const RunFixture& tree, unsigned seed) {
  std::mt19937 random(seed);
  // The generator's sequence is fixed by the C++ standard, while that of the library's
  // distributions is not, so the remainder is taken by hand. The slight unevenness does not matter
  // here.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string list;
  for (int key = 1; key <= 40; ++key) {
    // About one key in ten gets a leading 0 and is then read as octal, so 010 means 8 and meets
    // the key of another line. Some persons have no insurance number and some left in June, so
    // rows also go to persons who are not reported.
    list += listLine(pick(10) == 0 ? "0" + std::to_string(key) : std::to_string(key), "Ф", "И", "О",
                     pick(8) == 0 ? "" : "112-233-445 95", pick(6) == 0 ? "30.06.2001" : "");
  }
  tree.writeFile(kListPath, list);
  // Eleven texts, a number the pick below repeats; the two have to be changed together. They mix
  // plain amounts with ones that are cut or moved on: a blank or comma inside, a letter behind,
  // exponents, a leading point and a third decimal.
  const char* const amounts[] = {"100", "12.50", "0", "", "1 234", "12,50", "7р", "1e3", "12E", ".5", "99999.995"};
  for (int month = 1; month <= 12; ++month) {
    std::string rows;
    for (int row = 0; row < 60; ++row) {
      // Keys run to 50 and the list to 40, so about one row in five names a key beyond the list.
      std::vector<std::string> columns = {std::to_string(1 + pick(50))};
      for (int column = 2; column <= 12; ++column) columns.push_back(pick(3) == 0 ? amounts[pick(11)] : "");
      // Now and then an empty line stands in place of a row. Both readings have to treat it alike,
      // and that is all the test asks of such a tree.
      rows += pick(30) == 0 ? dosText("\n") : sheetRow(columns);
    }
    tree.writeFile(sheet(month), rows);
  }
}

// A year without mistakes: 40 persons with right insurance numbers and
// dates written in full, each paid plain amounts in some months.
void writeCleanRandomTree(const RunFixture& tree, unsigned seed) {
  std::mt19937 random(seed);
  tree.writeFile("pfreport.toml", kSettings);
  std::string list;
  // Of each person, the months the employment dates leave in the period:
  // the sheets pay nobody outside them.
  int firstMonth[41], lastMonth[41];
  for (int key = 1; key <= 40; ++key) {
    InsuranceDigits number;
    for (std::size_t i = 0; i < 9; ++i) number.digits[i] = static_cast<char>('0' + (key * 7 + i * 3 + seed) % 10);
    number.digits[0] = static_cast<char>('1' + key % 9);
    const int check = expectedInsuranceCheck(number);
    number.digits[9] = static_cast<char>('0' + check / 10);
    number.digits[10] = static_cast<char>('0' + check % 10);
    const bool left = random() % 4 == 0, hired = random() % 4 == 0;
    firstMonth[key] = hired ? 2 : 1;
    lastMonth[key] = left ? 9 : 12;
    list += listLine(std::to_string(100 + key), "Фамилия", "Имя", "Отчество", formatInsuranceDigits(number),
                     left ? "30.09.2001" : "", hired ? "01.02.2001" : "");
  }
  tree.writeFile(kListPath, list);
  for (int month = 1; month <= 12; ++month) {
    std::string rows;
    for (int row = 0; row < 30; ++row) {
      char first[32], second[32];
      std::snprintf(first, sizeof first, "%u.%02u", static_cast<unsigned>(1 + random() % 90000),
                    static_cast<unsigned>(random() % 100));
      std::snprintf(second, sizeof second, "%u", static_cast<unsigned>(random() % 9000));
      int key;
      do key = 1 + static_cast<int>(random() % 40);
      while (month < firstMonth[key] || month > lastMonth[key]);
      rows += sheetRow({std::to_string(100 + key), first, "", "", "Фамилия И.О.", second});
    }
    tree.writeFile(sheet(month), rows);
  }
}

// A line of the month table or of its why table, laid out as the text lays
// it out, from amounts worked out by hand.
std::string monthTableLine(const char* label, int rowsRead, int rowsCredited, std::vector<const char*> amounts) {
  char line[256];
  if (rowsRead < 0) {
    std::snprintf(line, sizeof line, "%5s  %19s  %13s %13s  %13s %13s  %13s %13s\n", label, "", amounts[0], amounts[1],
                  amounts[2], amounts[3], amounts[4], amounts[5]);
  } else {
    std::snprintf(line, sizeof line, "%5s  %9d  %8d  %13s %13s  %13s %13s  %13s %13s\n", label, rowsRead, rowsCredited,
                  amounts[0], amounts[1], amounts[2], amounts[3], amounts[4], amounts[5]);
  }
  return line;
}

// Kopecks of a JSON sum.
long long kopecksIn(const nlohmann::json& value) { return std::llround(value.get<double>() * 100); }

// Every row's money is meant, and what the report does not credit is not
// carried for one reason: Иванов (key 15) is paid 1000.50 and 140.07 each
// month; Петрова (27) has no insurance number and is paid 500.00 and 70.00
// each month; in January key 99 matches nobody (300.00 and 42.00) and a row
// of Иванов's has no first amount (0 and 30.00). February's sheet ends with
// its total, which pays nobody: the reading stops at it, a row read.
TEST(CheckRun, TheMonthTableSaysWhyMoneyIsNotCarried) {
  RunFixture tree;
  tree.writeFile("pfreport.toml", kSettings);
  tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", ""));
  for (int month = 1; month <= 12; ++month) {
    std::string rows = sheetRow({"15", "1000.50", "", "", "", "140.07"}) + sheetRow({"27", "500", "", "", "", "70"});
    if (month == 1) rows += sheetRow({"99", "300", "", "", "", "42"}) + sheetRow({"15", "0", "", "", "", "30"});
    if (month == 2) rows += sheetRow({"Итого", "1500.50", "", "", "", "210.07"});
    tree.writeFile(sheet(month), rows);
  }
  auto result = check(tree);
  ASSERT_EQ(result.status, 1);
  const std::string& out = result.out;
  EXPECT_NE(out.find(monthTableLine("1", 4, 1, {"1,800.50", "282.07", "1,000.50", "140.07", "800.00", "142.00"})),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(monthTableLine("2", 3, 1, {"1,500.50", "210.07", "1,000.50", "140.07", "500.00", "70.00"})),
            std::string::npos);
  EXPECT_NE(out.find(monthTableLine("year", 27, 12, {"18,306.00", "2,592.84", "12,006.00", "1,680.84", "6,300.00", "912.00"})),
            std::string::npos);
  // Not reported, matched nobody, read otherwise.
  EXPECT_NE(out.find(monthTableLine("1", -1, 0, {"500.00", "70.00", "300.00", "42.00", "0.00", "30.00"})),
            std::string::npos);
  EXPECT_NE(out.find(monthTableLine("12", -1, 0, {"500.00", "70.00", "0.00", "0.00", "0.00", "0.00"})),
            std::string::npos);
  EXPECT_NE(out.find(monthTableLine("year", -1, 0, {"6,000.00", "840.00", "300.00", "42.00", "0.00", "30.00"})),
            std::string::npos);
  EXPECT_NE(out.find("\nThe report does not carry 7,212.00 of the 20,898.84 the sheets plainly pay: Петрова Мария "
                     "Сергеевна (list line 2) 6,840.00; key 99, which matches nobody in the list 342.00; Иванов Иван "
                     "Петрович (list line 1) 30.00\n"),
            std::string::npos);

  const nlohmann::json summary = nlohmann::json::parse(check(tree, {"--json"}).out)["summary"];
  const nlohmann::json& january = summary["months"][0];
  EXPECT_EQ(kopecksIn(january["meant"]["first"]), 180050);
  EXPECT_EQ(kopecksIn(january["notCarried"]["second"]), 14200);
  EXPECT_EQ(kopecksIn(january["notCarriedWhy"]["notReported"]["first"]), 50000);
  EXPECT_EQ(kopecksIn(january["notCarriedWhy"]["matchedNobody"]["second"]), 4200);
  EXPECT_EQ(kopecksIn(january["notCarriedWhy"]["readOtherwise"]["second"]), 3000);
  EXPECT_EQ(summary["largestNotCarried"]["count"], 3);
  EXPECT_EQ(summary["largestNotCarried"]["shown"][1],
            (nlohmann::json{{"who", "key 99, which matches nobody in the list"}, {"line", nullptr}, {"notCarried", 342.0}}));
}

// On trees of random rows with the mistakes the readers have rules for,
// every line of the month table and the year's add up: meant = credited +
// not carried, not carried = its three reasons, the year = its months; and
// the JSON's sums are the text's.
TEST(CheckRun, TheMonthTableReconcilesOnGeneratedTrees) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RunFixture tree;
    writeRandomTree(tree, seed);
    const std::string text = check(tree).out;
    const nlohmann::json summary = nlohmann::json::parse(check(tree, {"--json"}).out)["summary"];
    long long yearSums[5][2] = {};
    for (int month = 0; month <= 12; ++month) {
      const nlohmann::json& line = month < 12 ? summary["months"][month] : summary["year"];
      const nlohmann::json& why = line["notCarriedWhy"];
      int part = 0;
      for (const char* amount : {"first", "second"}) {
        const long long meant = kopecksIn(line["meant"][amount]), credited = kopecksIn(line["credited"][amount]),
                        notCarried = kopecksIn(line["notCarried"][amount]);
        EXPECT_EQ(meant, credited + notCarried) << month << amount;
        EXPECT_EQ(notCarried, kopecksIn(why["notReported"][amount]) + kopecksIn(why["matchedNobody"][amount]) +
                                  kopecksIn(why["readOtherwise"][amount]))
            << month << amount;
        const long long sums[5] = {meant, credited, kopecksIn(why["notReported"][amount]),
                                   kopecksIn(why["matchedNobody"][amount]), kopecksIn(why["readOtherwise"][amount])};
        for (int sum = 0; sum < 5; ++sum) {
          if (month < 12) {
            yearSums[sum][part] += sums[sum];
          } else {
            EXPECT_EQ(sums[sum], yearSums[sum][part]) << sum << amount;
          }
        }
        ++part;
      }
      // The text's line carries the same sums.
      auto form = [&](const nlohmann::json& value) {
        char amount[32];
        const long long kopecks = kopecksIn(value);
        std::snprintf(amount, sizeof amount, "%lld", std::llabs(kopecks) / 100);
        // Thousands apart by commas, as English writes money.
        std::string whole = amount;
        for (std::size_t at = whole.size(); at > 3; at -= 3) whole.insert(at - 3, ",");
        std::snprintf(amount, sizeof amount, ".%02lld", std::llabs(kopecks) % 100);
        return (kopecks < 0 ? "-" : "") + whole + amount;
      };
      const std::string label = month < 12 ? std::to_string(month + 1) : "year";
      const std::string expected =
          monthTableLine(label.c_str(), line["rowsRead"].get<int>(), line["rowsCredited"].get<int>(),
                         {form(line["meant"]["first"]).c_str(), form(line["meant"]["second"]).c_str(),
                          form(line["credited"]["first"]).c_str(), form(line["credited"]["second"]).c_str(),
                          form(line["notCarried"]["first"]).c_str(), form(line["notCarried"]["second"]).c_str()});
      EXPECT_NE(text.find(expected), std::string::npos) << expected << text;
    }
  }
}

// A sheet longer than the blocks the run reads it in (a quarter of a
// megabyte): every row is read once and as meant, the row across the blocks'
// end too, whichever reading reads it.
TEST(CheckRun, ASheetOfManyBlocksIsReadRowByRowAsMeant) {
  RunFixture tree;
  writeCleanTree(tree);
  std::string rows;
  for (int row = 0; row < 6000; ++row) {
    rows += sheetRow({"15", "1.25", "", "", "", "0.10"}) + sheetRow({"27", "2", "", "", "", "0.30"});
  }
  tree.writeFile(sheet(1), rows);  // 330 KB
  const auto result = check(tree);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(findingsOf(result.out), std::vector<std::string>{}) << result.out;
  EXPECT_NE(result.out.find(monthTableLine("1", 12000, 12000,
                                           {"19,500.00", "2,400.00", "19,500.00", "2,400.00", "0.00", "0.00"})),
            std::string::npos)
      << result.out;
}

// A row's name column is compared with its key's person's surname in its
// CP866 bytes, each row on its own: a column that changes from month to
// month, two keys whose rows say the same name, and a surname too long to be
// held in CP866 beside its UTF-8 form (21 letters), whose rows are compared
// decoded, are each told where they name another person and only there.
TEST(CheckRun, EachRowsNameColumnIsComparedWithItsKeysSurname) {
  RunFixture tree;
  writeCleanTree(tree);
  tree.writeFile(kListPath, kIvanov + listLine("27", "Нижнеконстантиновская", "Мария", "Сергеевна", "123-456-789 64"));
  const auto rows = [](const char* ivanovsColumn, const char* othersColumn) {
    return sheetRow({"15", "1000.50", "", "", ivanovsColumn, "140.07"}) + sheetRow({"27", "500", "", "", othersColumn, "70"});
  };
  tree.writeFile(sheet(1), rows("Иванов И.П.", "Нижнеконстантиновская М.С."));
  tree.writeFile(sheet(2), rows("Нижнеконстантиновская М.С.", "Иванов И.П."));
  tree.writeFile(sheet(3), rows("Иванов И.П.", "Нижнеконстантиновская"));
  tree.writeFile(sheet(4), rows("Иванов И.П.", "Иванов И.П."));
  tree.writeFile(sheet(5), rows("Иванова И.П.", "Нижнеконстантиновская М.С."));
  const auto result = check(tree);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");
  const std::string ivanovsKey = "the row's key 15 is Иванов Иван Петрович's, but its name column says ";
  const std::string othersKey = "the row's key 27 is Нижнеконстантиновская Мария Сергеевна's, but its name column says ";
  const std::string digit = ": is a digit of the key wrong? [key-names-other-person]";
  EXPECT_EQ(findingsOf(result.out),
            (std::vector<std::string>{
                "zarplata/vedzar.2:1: warning: " + ivanovsKey +
                    "\"Нижнеконстантиновская М.С.\", like Нижнеконстантиновская Мария Сергеевна (list line 2)" + digit,
                "zarplata/vedzar.2:2: warning: " + othersKey + "\"Иванов И.П.\", like Иванов Иван Петрович (list line 1)" +
                    digit,
                "zarplata/vedzar.4:2: warning: " + othersKey + "\"Иванов И.П.\", like Иванов Иван Петрович (list line 1)" +
                    digit}))
      << result.out;
}

// Amounts single precision holds at half a kopeck: 10.125, 0.625 and 0.125
// (read by the report, not by a person: three decimals are no amount to
// them) are credited to the kopeck, halves away from zero, in the text and
// the JSON alike; 300000.12, which single precision holds as 300000.125, is
// credited as meant.
TEST(CheckRun, HalfKopecksAreRoundedAlikeInTheTextAndTheJson) {
  RunFixture tree;
  tree.writeFile("pfreport.toml", kSettings);
  tree.writeFile(kListPath, kIvanov);
  tree.writeFile(sheet(1), sheetRow({"15", "10.125", "", "", "", "0.625"}));
  tree.writeFile(sheet(2), sheetRow({"15", "300000.12"}) + sheetRow({"15", "0.625", "", "", "", "0.125"}));
  auto text = check(tree);
  auto json = check(tree, {"--json"});
  const nlohmann::json summary = nlohmann::json::parse(json.out)["summary"];
  EXPECT_NE(text.out.find(monthTableLine("1", 1, 1, {"0.00", "0.00", "10.13", "0.63", "-10.13", "-0.63"})),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find(monthTableLine("2", 2, 2, {"300,000.12", "0.00", "300,000.75", "0.13", "-0.63", "-0.13"})),
            std::string::npos);
  EXPECT_EQ(summary["months"][0]["credited"], (nlohmann::json{{"first", 10.13}, {"second", 0.63}}));
  EXPECT_EQ(summary["months"][1]["credited"], (nlohmann::json{{"first", 300000.75}, {"second", 0.13}}));
  EXPECT_EQ(summary["year"]["credited"], (nlohmann::json{{"first", 300010.88}, {"second", 0.76}}));
  EXPECT_NE(text.out.find(monthTableLine("year", 3, 3, {"300,000.12", "0.00", "300,010.88", "0.76", "-10.76", "-0.76"})),
            std::string::npos);
}

// The slips a new user makes, each a whole tree: the finding, worked out by
// hand, in the text and the same in the JSON, about the person it names.
// A list whose slashed dates show they are written month first (06/30/2001
// and 12/31/1999 can be read no other way) means 03/04/2001 as the 4th of
// March, as pfimport reads such a file; the legacy reading takes every
// slashed date day first. Where nothing shows the order, the check reads
// them day first too.
TEST(CheckRun, TheListsSlashedDatesMeanWhatItsOtherDatesShow) {
  RunFixture tree;
  writeCleanTree(tree);
  std::string petrova = listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", "03/04/2001");
  petrova.replace(petrova.find("05.03.1999"), 10, "12/31/1999");
  tree.writeFile(kListPath, listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95", "06/30/2001") + petrova);
  EXPECT_EQ(findingsOf(check(tree).out),
            (std::vector<std::string>{
                "gotprog/ok/cpisok:1: error: the end of employment \"06/30/2001\" is read as 06.30.2001 where 30 "
                "June 2001 is meant: the insured period is written 1 January 2001 – 31 December 2001 where 1 "
                "January 2001 – 30 June 2001 is meant [date-form]",
                "gotprog/ok/cpisok:2: error: the end of employment \"03/04/2001\" is read as 3 April 2001 where 4 "
                "March 2001 is meant: the insured period is written 1 January 2001 – 3 April 2001 where 1 January "
                "2001 – 4 March 2001 is meant [date-form]"}));
  // 03/04/2001 alone tells no order: day first, as read.
  tree.writeFile(kListPath, kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", "03/04/2001"));
  EXPECT_EQ(findingsOf(check(tree).out),
            (std::vector<std::string>{
                "gotprog/ok/cpisok:2: error: the insured period 1 January 2001 – 3 April 2001 leaves out May – "
                "December, which the sheets pay the person (paid: January – December): are the employment dates "
                "right? [period-leaves-out-pay]"}));
}

TEST(CheckRun, TheSlipsOfANewUserAreFoundInTheTextAndTheJson) {
  // Петрова is paid from March on, the first month of her employment.
  auto paidFromMarch = [](const RunFixture& tree) {
    for (int month = 1; month <= 12; ++month) {
      std::string rows = sheetRow({"15", "1000.50", "", "", "", "140.07"});
      if (month >= 3) rows += sheetRow({"27", "500", "", "", "", "70"});
      tree.writeFile(sheet(month), rows);
    }
  };
  struct Slip {
    const char* what;
    std::string list;
    std::string finding;  // the one finding line
    const char* code;
  };
  const Slip slips[] = {
      {"the whole name typed in the surname field",
       listLine("15", "Иванов Иван Петрович", "", "", "112-233-445 95") + kPetrova,
       "gotprog/ok/cpisok:1: error: the surname field holds a whole name, «Иванов Иван Петрович», which the report "
       "writes as the surname, with the first name «» and the patronymic «» [whole-name-in-surname]",
       "whole-name-in-surname"},
      {"the date of hiring typed in the field of leaving",
       kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", "01.03.2001"),
       // paid March to December, of which the period 01.01 – 01.03 keeps March
       "gotprog/ok/cpisok:2: error: the insured period 1 January 2001 – 1 March 2001 leaves out April – December, which the "
       "sheets pay the person (paid: March – December): are the employment dates right? [period-leaves-out-pay]",
       "period-leaves-out-pay"},
      {"the dates of hiring and leaving swapped",
       kIvanov + listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64", "01.03.2001", "31.12.2002"),
       // hired after 2001 as read: she is left out, though paid ten months
       "gotprog/ok/cpisok:2: error: the end of employment 1 March 2001 is before its start 31 December 2002 (the two "
       "swapped?): the person is left out of the report (hired after 31 December 2001) [end-before-start]",
       "end-before-start"},
  };
  for (const Slip& slip : slips) {
    SCOPED_TRACE(slip.what);
    RunFixture tree;
    writeCleanTree(tree);
    tree.writeFile(kListPath, slip.list);
    paidFromMarch(tree);
    const auto text = check(tree);
    EXPECT_EQ(text.status, 1);
    const std::vector<std::string> findings = findingsOf(text.out);
    EXPECT_NE(std::find(findings.begin(), findings.end(), slip.finding), findings.end()) << text.out;
    const nlohmann::json document = nlohmann::json::parse(check(tree, {"--json"}).out);
    bool inJson = false;
    for (const auto& finding : document["findings"]) {
      inJson = inJson || (finding["code"] == slip.code && slip.finding.find(finding["text"].get<std::string>()) !=
                                                              std::string::npos);
    }
    EXPECT_TRUE(inJson) << document.dump(1);
  }
}

#ifndef _WIN32
// The Nth allocation of a check fails, for N from the first until the check
// no longer needs that many (in steps of about 2% past the first hundred):
// each time the check ends with status 2 and one line, in the text, the JSON
// and with the page, never with a signal.
TEST(PosixCheckRun, OutOfMemoryAnywhereEndsWithStatusTwoAndOneLine) {
  if (!failing_allocator::available) GTEST_SKIP() << "no failing allocator under ThreadSanitizer";
  RunFixture tree;
  writeCleanTree(tree);
  tree.writeFile(sheet(3), sheetRow({"15", "1 000"}) + sheetRow({"99", "5"}));  // findings too
  const std::vector<std::vector<std::string>> runs = {
      {}, {"--json", "--all"}, {"--html", "review.html", "--page-date", "2002-01-15"}};
  for (const std::vector<std::string>& arguments : runs) {
    long failing = 0;
    for (;; failing += 1 + failing / 50) {
      SCOPED_TRACE("allocation " + std::to_string(failing) + (arguments.empty() ? "" : " " + arguments[0]));
      auto result = tree.runCheckInProcess(arguments, [&] { failing_allocator::allocationsLeft = failing; });
      if (result.status == 1) break;  // the check's own status on this tree
      ASSERT_EQ(result.status, 2) << result.err;
      ASSERT_EQ(result.err, "pfcheck: out of memory\n");
      ASSERT_LT(failing, 1000000);
    }
    EXPECT_GT(failing, 100);  // the sweep went through the whole check
  }
}
#endif

#ifndef _WIN32
// Every output that cannot be written is said in one line, with status 2: a
// full standard output for the text and the JSON, an empty page name, a page
// whose folder is missing.
TEST(PosixCheckRun, EveryFailureToWriteIsSaid) {
  RunFixture tree;
  writeCleanTree(tree);
  struct Case {
    const char* arguments;
    const char* output;  // where standard output goes
    const char* err;     // the line that says so
  };
  const Case cases[] = {
      {"", "/dev/full", "pfcheck: cannot write the findings and the summary: No space left on device"},
      {"--json", "/dev/full", "pfcheck: cannot write the JSON document: No space left on device"},
      {"--json --all", "/dev/full", "pfcheck: cannot write the JSON document: No space left on device"},
      {"--html ''", "/dev/null", "pfcheck: --html needs a file name, or - for standard output"},
      {"--html missing/review.html", "/dev/null", "pfcheck: cannot write missing/review.html: No such file or directory"},
      {"--html -", "/dev/full", "pfcheck: cannot write the review page to standard output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string command = "cd '" + tree.dir() + "' && LC_ALL=C " + PFCHECK_BINARY + " " + c.arguments + " >" +
                                c.output + " 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::vector<std::string> err = linesOf(tree.readFile("err.txt"));
    ASSERT_FALSE(err.empty());
    const std::string arguments = c.arguments;
    if (arguments == "--html ''") {
      EXPECT_EQ(err.front(), c.err);  // and the usage
    } else if (arguments == "--html -") {
      EXPECT_EQ(err.back(), c.err);  // after the findings, which go to standard error
    } else {
      EXPECT_EQ(err, std::vector<std::string>{c.err});
    }
  }
  EXPECT_FALSE(tree.exists("review.html"));
}
#endif

TEST(CheckRun, CleanTreesGiveNoErrorOrWarning) {
  RunFixture demo;
  std::filesystem::copy(std::string(PFREPORT_SOURCE_DIR) + "/examples/demo", demo.dir(),
                        std::filesystem::copy_options::recursive);
  // Holds plain pointers to the demo tree and the generated ones. The generated fixtures are owned
  // through unique_ptr, so they stay where they are while the other vector grows.
  std::vector<const RunFixture*> trees = {&demo};
  std::vector<std::unique_ptr<RunFixture>> generated;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    generated.push_back(std::make_unique<RunFixture>());
    writeCleanRandomTree(*generated.back(), seed);
    trees.push_back(generated.back().get());
  }
  for (const RunFixture* tree : trees) {
    auto result = check(*tree);
    EXPECT_EQ(result.status, 0) << result.out;
    for (const std::string& line : findingsOf(result.out)) {
      EXPECT_EQ(line.find(": error: "), std::string::npos) << line;
      EXPECT_EQ(line.find(": warning: "), std::string::npos) << line;
    }
    // The match ends before the number of notes, which may be anything here.
    EXPECT_NE(result.out.find("\n0 errors, 0 warnings, "), std::string::npos);
    EXPECT_EQ(result.out.find("does not carry"), std::string::npos);
  }
}

// pfcheck against what pfreport makes of rows whose meaning is recorded
// (tests/meant_tree.h): an error or warning where the report holds the row
// as meant is a false alarm, a row the report holds otherwise with none at
// the line that causes it a miss. The figures of docs/benchmarks.md's
// section on them come from this count (PFCHECK_TRUTH_ROWS rows per sheet,
// PFCHECK_TRUTH_SEED for another tree than the test's).
TEST(CheckRun, OnRowsOfRecordedMeaningNoFalseAlarmAndNoMiss) {
  const char* const rowsSetting = std::getenv("PFCHECK_TRUTH_ROWS");
  const int rowsPerSheet = rowsSetting != nullptr ? std::atoi(rowsSetting) : 60;
  const char* const seedSetting = std::getenv("PFCHECK_TRUTH_SEED");
  const unsigned seed = seedSetting != nullptr ? static_cast<unsigned>(std::atoi(seedSetting)) : 33;
  // The sheets' slips on a clean list of one name; then with the list's
  // slips too, each person of a surname of its own named so in the rows;
  // then with the list and two sheets in other code pages as well.
  for (const int pass : {0, 1, 2}) {
  const bool withList = pass > 0, codePages = pass == 2;
  SCOPED_TRACE(codePages ? "other code pages too" : withList ? "the list's slips too" : "the sheets' slips");
  RunFixture tree;
  std::vector<MeantListLine> listed;
  const std::vector<RecordedRow> rows =
      writeMeantTree(tree, seed, rowsPerSheet, kSettings, withList, listed, codePages);
  ASSERT_EQ(tree.run().status, 0);
  const std::string report = tree.readFile("out.txt");
  const std::vector<bool> missed = meantRowsMissed(rows, listed, report);
  const std::vector<bool> listMissed = meantListLinesMissed(listed, rows, missed, report);

  auto result = check(tree, {"--json", "--all"});
  ASSERT_LE(result.status, 1) << result.err;  // 1: errors found
  // The errors and warnings at each line of each sheet; those elsewhere apart.
  std::map<std::pair<int, int>, std::vector<std::string>> alarms;
  std::map<int, std::vector<std::string>> listAlarms;
  std::vector<std::string> elsewhere;
  // A file in another code page is told once, at the file: the list's
  // names are then written garbled, which tells each of its lines; a
  // sheet's names the report never writes.
  std::set<std::string> otherCodePages;
  bool listNotCp866 = false;
  const nlohmann::json document = nlohmann::json::parse(result.out);
  for (const auto& finding : document["findings"]) {
    const std::string severity = finding["severity"];
    const std::string file = finding["file"], code = finding["code"];
    if (severity != "error" && severity != "warning" && code != "sheet-not-cp866") continue;
    const std::string prefix = "zarplata/vedzar.";
    if (file.rfind(prefix, 0) == 0 && finding["line"].is_number()) {
      alarms[{std::stoi(file.substr(prefix.size())), finding["line"].get<int>()}].push_back(code);
    } else if (file == kListPath && finding["line"].is_number()) {
      listAlarms[finding["line"].get<int>()].push_back(code);
    } else if (code == "not-cp866" && codePages && file == kListPath &&
               meantCodePage(seed, 0) != CodePage::kCp866) {
      listNotCp866 = true;
      otherCodePages.insert(file + " " + severity);
    } else if (code == "sheet-not-cp866" && codePages && file.rfind(prefix, 0) == 0 &&
               meantCodePage(seed, std::stoi(file.substr(prefix.size()))) != CodePage::kCp866) {
      otherCodePages.insert(file + " " + severity);
    } else {
      elsewhere.push_back(file + " " + code);
    }
  }
  std::map<std::string, int> falseAlarms, misses, differ, slips;
  int falseAlarmCount = 0, alarmCount = 0, missCount = 0, differCount = 0;
  std::set<std::pair<int, int>> causesFound;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RecordedRow& row = rows[i];
    ++slips[slipName(row.slip)];
    const auto own = alarms.find({row.month, row.line});
    const std::size_t ownCount = own == alarms.end() ? 0 : own->second.size();
    alarmCount += static_cast<int>(ownCount);
    // A row swallowed by the one before differs by that one's slip.
    const bool causeDiffers = missed[i] || (i + 1 < rows.size() && rows[i + 1].cause == row.line &&
                                            rows[i + 1].month == row.month && missed[i + 1]);
    if (!causeDiffers && ownCount > 0) {
      falseAlarmCount += static_cast<int>(ownCount);
      for (const std::string& code : own->second) ++falseAlarms[std::string(slipName(row.slip)) + " " + code];
    }
    if (missed[i]) {
      ++differCount;
      const RecordedRow& cause = rows[i - (row.cause == row.line ? 0 : 1)];
      ++differ[slipName(cause.slip)];
      // A row whose person's list line differs, told there, is that line's.
      const std::size_t person = static_cast<std::size_t>(row.key - 101);
      const bool toldAtList = person < listMissed.size() && listMissed[person] &&
                              (listAlarms.count(static_cast<int>(person) + 1) != 0 || listNotCp866);
      if (alarms.count({row.month, row.cause}) == 0 && !toldAtList) {
        ++missCount;
        ++misses[slipName(cause.slip)];
      }
    }
  }
  int listAlarmCount = 0, listFalseAlarms = 0, listMisses = 0, listDiffer = 0;
  std::string listFigures;
  for (std::size_t person = 0; person < listed.size(); ++person) {
    const auto own = listAlarms.find(static_cast<int>(person) + 1);
    const std::size_t ownCount = own == listAlarms.end() ? 0 : own->second.size();
    listAlarmCount += static_cast<int>(ownCount);
    listDiffer += listMissed[person] ? 1 : 0;
    if (!listMissed[person] && ownCount > 0) {
      listFalseAlarms += static_cast<int>(ownCount);
      for (const std::string& code : own->second) {
        listFigures += "  false alarm at list line " + std::to_string(person + 1) + " (" +
                       listSlipName(listed[person].slip) + ") " + code + "\n";
      }
    }
    if (listMissed[person] && ownCount == 0 && !listNotCp866) {
      ++listMisses;
      listFigures += "  missed list line " + std::to_string(person + 1) + " (" + listSlipName(listed[person].slip) + ")\n";
    }
  }
  for (const auto& [line, codes] : listAlarms) {
    if (line > static_cast<int>(listed.size())) listAlarmCount += static_cast<int>(codes.size()), listFalseAlarms += static_cast<int>(codes.size());
  }
  std::string figures = "list lines " + std::to_string(listed.size()) + ", held otherwise " + std::to_string(listDiffer) +
                        ", errors and warnings at them " + std::to_string(listAlarmCount) + ", false alarms " +
                        std::to_string(listFalseAlarms) + ", misses " + std::to_string(listMisses) + "\n" + listFigures +
                        "rows " + std::to_string(rows.size()) + ", rows the report holds otherwise " +
                        std::to_string(differCount) + ", errors and warnings at rows " +
                        std::to_string(alarmCount) + ", false alarms " + std::to_string(falseAlarmCount) +
                        ", misses " + std::to_string(missCount) + ", elsewhere " +
                        std::to_string(elsewhere.size()) + "\n";
  for (const auto& [what, count] : slips) {
    figures += "  slip " + what + ": " + std::to_string(count) + " rows, " + std::to_string(differ[what]) +
               " held otherwise, " + std::to_string(misses[what]) + " missed\n";
  }
  for (const auto& [what, count] : falseAlarms) figures += "  false alarm " + what + ": " + std::to_string(count) + "\n";
  for (const std::string& what : elsewhere) figures += "  elsewhere " + what + "\n";
  for (const std::string& what : otherCodePages) figures += "  not-cp866 at " + what + "\n";
  std::printf("%s", figures.c_str());
  // Every slip either changes what the reading takes from an amount column,
  // and then the report differs, or leaves each cell the report reads where
  // it belongs (a blank or quotes around the name, a blank before the key, an
  // empty cell or a zero decimal past column 6, an empty cell put in before
  // the name, or left out on the last line, where no amount was meant after
  // it), where the check's plain reading sees the same amounts: no false
  // alarm, and no row that differs untold. A decimal comma is found whatever
  // else the row holds, and in whatever encoding the sheet's bytes are.
  EXPECT_EQ(falseAlarmCount, 0) << figures;
  EXPECT_EQ(missCount, 0) << figures;
  EXPECT_TRUE(elsewhere.empty()) << figures;
  EXPECT_EQ(listFalseAlarms, 0) << figures;
  EXPECT_EQ(listMisses, 0) << figures;
  // Each file in another code page is told, the list as an error (the
  // report's names differ), each sheet as a note (it writes none of their
  // names).
  if (codePages) {
    EXPECT_EQ(otherCodePages, (std::set<std::string>{std::string(kListPath) + " error", "zarplata/vedzar.3 note",
                                                     "zarplata/vedzar.7 note"}))
        << figures;
  }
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

#ifndef _WIN32
TEST(PosixCheckRun, TheReviewPageReplacesItsFileWholeWithModeSixHundred) {
  RunFixture tree;
  writeCleanTree(tree);
  tree.writeFile("review.html", "an old page");
  ASSERT_EQ(chmod(tree.path("review.html").c_str(), 0644), 0);
  auto result = check(tree, {"--html", "review.html", "--page-date", "2002-01-15"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::string page = tree.readFile("review.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("Made by pfcheck on 15 January 2002"), std::string::npos);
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
  // lstat looks at the link itself; stat would follow it, and a link replaced by a copy of its
  // target would go unnoticed.
  if (lstat(tree.path(relative).c_str(), &status) != 0) return "nothing";
  if (S_ISLNK(status.st_mode)) return "link to " + std::filesystem::read_symlink(tree.path(relative)).string();
  if (S_ISREG(status.st_mode)) return "file " + tree.readFile(relative);
  if (S_ISDIR(status.st_mode)) return "folder of " + tree.listing(relative);
  if (S_ISFIFO(status.st_mode)) return "FIFO";
  if (S_ISCHR(status.st_mode)) return "device " + std::to_string(major(status.st_rdev)) + "," + std::to_string(minor(status.st_rdev));
  return "other";
}

TEST(PosixCheckRun, TheReviewPageIsWrittenOnlyWhereNothingOrARegularFileStands) {
  struct Case {
    const char* what;
    std::function<void(const RunFixture&, const std::string&)> make;
    std::string reason;
    // The one case that sets it is the last of the table. The skip ends the whole test, so a case
    // behind it would not be run without root.
    bool needsRoot = false;
  };
  const Case cases[] = {
      {"a FIFO", [](const RunFixture&, const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
       "a FIFO, not a regular file"},
      {"a folder",
       [](const RunFixture& tree, const std::string& at) {
         ASSERT_EQ(mkdir(at.c_str(), 0700), 0);
         // A name inside the folder, so that the state before and after shows whether the folder
         // was emptied or replaced.
         tree.writeFile("review.html/inside", "kept");
       },
       "Is a directory"},
      {"a link to a file",
       [](const RunFixture& tree, const std::string& at) {
         // The link's target has bytes of its own. Writing through the link would change them and
         // leave the link as it was, which is why both paths are looked at.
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
    // Says nothing for the cases that make no such file; the comparison after the run then shows
    // that none appeared.
    const std::string elsewhere = whatStands(tree, "elsewhere.html");
    auto result = check(tree, {"--html", "review.html", "--page-date", "2002-01-15"});
    EXPECT_EQ(result.status, 2);
    // The whole of standard error is compared, so the refusal is one line with its reason and no
    // usage after it, though the status is 2 as for a wrong argument.
    EXPECT_EQ(result.err, "pfcheck: cannot write review.html: " + c.reason + "\n");
    EXPECT_EQ(whatStands(tree, "review.html"), before);
    EXPECT_EQ(whatStands(tree, "elsewhere.html"), elsewhere);
    EXPECT_EQ(tree.listing().find(".pfreport-"), std::string::npos);
  }
}
#endif  // !_WIN32

TEST(CheckRun, TheReviewPageOnStandardOutput) {
  // --html - gives the same page on standard output, and the findings on
  // standard error instead.
  RunFixture tree;
  writeCleanTree(tree);
  auto toFile = check(tree, {"--html", "review.html", "--page-date", "2002-01-15"});
  ASSERT_EQ(toFile.status, 0);
  const std::string page = tree.readFile("review.html");
  // Removed before the second run, so that both runs see the same tree and the snapshot would show
  // a page written to a file after all.
  std::filesystem::remove(tree.path("review.html"));
  const auto before = tree.snapshot();
  auto result = check(tree, {"--html", "-", "--page-date", "2002-01-15"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, page);
  // What standard output held in the first run has to stand on standard error word for word, so
  // the findings are not lost when the page takes their place.
  EXPECT_EQ(result.err, toFile.out);
  EXPECT_EQ(tree.snapshot(), before);
}

#ifndef _WIN32
TEST(PosixCheckRun, AnInputOrTheSettingsThatIsNoRegularFileStopsTheCheck) {
  // pfcheck runs pfreport's own run, which opens every input alike and never
  // waits on a FIFO.
  struct Case {
    std::string file;
    // Takes the path alone. The test has removed the regular file there before, since neither
    // mkfifo nor symlink replaces what exists.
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
    // A run still going after ten seconds is killed. Waiting for a writer on the FIFO or reading
    // /dev/zero without end would thus show as a wrong status and not as a test that hangs.
    auto result = tree.run({.signal = SIGKILL, .signalAfterMs = 10000, .binary = PFCHECK_BINARY});
    // It stops where pfreport stops, and says so in pfreport's words.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(findingsOf(result.out), std::vector<std::string>{c.file + ": error: cannot open " + c.file + ": " +
                                                               c.reason + ": pfreport stops with status 1 "
                                                               "[input-not-opened]"});
    // The summary's files tell it as not opened, not as missing.
    const std::string padded = c.file + std::string(24 - c.file.size(), ' ');
    EXPECT_NE(result.out.find("\n  " + padded + " cannot be opened: the run stops at it\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(tree.snapshot(), before);
  }
}
#endif  // !_WIN32

TEST(CheckRun, ThePagePathIsInTheFolderOfMinusC) {
  // Before -C or after it, --html FILE names a file in DIR.
  for (bool htmlFirst : {true, false}) {
    SCOPED_TRACE(htmlFirst ? "--html before -C" : "--html after -C");
    RunFixture tree, elsewhere;
    writeCleanTree(tree);
    std::vector<std::string> arguments = {"-C", tree.dir(), "--html", "review.html", "--page-date", "2002-01-15"};
    // Moves the first two arguments, -C and its folder, to the end, so that --html is read before
    // the folder is known.
    if (htmlFirst) std::rotate(arguments.begin(), arguments.begin() + 2, arguments.end());
    auto result = elsewhere.run({.binary = PFCHECK_BINARY, .arguments = arguments});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(tree.readFile("review.html").rfind("<!DOCTYPE html>\n", 0), 0u);
    // The run starts in the other folder and must leave it empty; a page written before the change
    // of folder would land there.
    EXPECT_EQ(elsewhere.listing(), "");
  }
}

// The clean tree pays key 15 1000.50 and 140.07 and key 27 500 and 70 in
// each month: each month's line is 1500.50 and 210.07 both meant and
// credited, nothing not carried; the year's is twelve times that.
TEST(CheckRun, TheReviewPageCarriesTheMonthTableAndNoEmptyFindings) {
  RunFixture tree;
  writeCleanTree(tree);
  auto result = check(tree, {"--html", "review.html", "--page-date", "2002-01-15"});
  ASSERT_EQ(result.status, 0) << result.out;
  const std::string html = tree.readFile("review.html");
  const std::string month = "<td class=\"amount\">2</td><td class=\"amount\">2</td>"
                            "<td class=\"amount\">1,500.50</td><td class=\"amount\">210.07</td>"
                            "<td class=\"amount\">1,500.50</td><td class=\"amount\">210.07</td>"
                            "<td class=\"amount\">0.00</td><td class=\"amount\">0.00</td><td class=\"amount\">";
  for (const char* name : {"Jan", "Jun", "Dec"}) {
    EXPECT_NE(html.find(std::string("<tr><th>") + name + "</th>" + month), std::string::npos) << name;
  }
  EXPECT_NE(html.find("<tr><th>year</th><td class=\"amount\">24</td><td class=\"amount\">24</td>"
                      "<td class=\"amount\">18,006.00</td><td class=\"amount\">2,520.84</td>"
                      "<td class=\"amount\">18,006.00</td><td class=\"amount\">2,520.84</td>"
                      "<td class=\"amount\">0.00</td><td class=\"amount\">0.00</td><td class=\"amount\">"),
            std::string::npos);
  EXPECT_EQ(html.find("Findings</h2>"), std::string::npos);
}

// A name from the list quoted in a finding's text is text on the page, as
// in the grid: the page holds no element made of it.
TEST(CheckRun, AHostileNameInAFindingIsTextOnThePage) {
  RunFixture tree;
  tree.writeFile("pfreport.toml", kSettings);
  tree.writeFile(kListPath, kIvanov + listLine("27", "<script>x()</script>", "<b>", "'\"&", ""));
  for (int month = 1; month <= 12; ++month) tree.writeFile(sheet(month), sheetRow({"15", "100"}));
  auto result = check(tree, {"--html", "-", "--page-date", "2002-01-15"});
  ASSERT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("key 27 (<script>x()</script> <b> '\"&) has no insurance number"), std::string::npos);
  const std::string& html = result.out;
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find(" error: key 27 (&lt;script&gt;x()&lt;/script&gt; &lt;b&gt; &#39;&quot;&amp;) has no insurance "
                      "number"),
            std::string::npos);
}

TEST(CheckRun, TheReviewPageInABrowser) {
#ifdef _WIN32
  GTEST_SKIP() << "the page is tested in Chromium by the Linux build's run, whose tools these are";
#endif
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "no chromium here";
  // Key 15 is insured from March to August: paid in January (outside), March
  // (paid), not in April and June to August (gaps), in May with a finding (1 250, read as 1 and 250),
  // and in September (outside). Key 27's name would be markup if it were not
  // escaped.
  RunFixture tree;
  tree.writeFile("pfreport.toml", kSettings);
  // The first line has the end of employment before the start. The second person's names hold a
  // tag, an entity and quotes, the three things that would each be changed by a page that did not
  // escape them.
  tree.writeFile(kListPath, listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95", "31.08.2001", "01.03.2001") +
                                listLine("27", "<b>Злой</b>", "&amp;", "\"x\"", "123-456-789 64"));
  for (int month = 1; month <= 12; ++month) {
    std::string rows = sheetRow({"27", "10"});
    if (month == 1 || month == 3 || month == 9) rows += sheetRow({"15", "100"});
    // The blank splits the amount, so columns 2 and 3 add up to 251 where 1250 is meant. This is
    // an error and makes the status 1, which the test asks for below.
    if (month == 5) rows += sheetRow({"15", "1 250"});
    tree.writeFile(sheet(month), rows);
  }
  auto result = check(tree, {"--html", "review.html", "--page-date", "2002-01-15"});
  ASSERT_EQ(result.status, 1);
  // The browser prints its document after parsing, so the checks below see what it made of the
  // page and not the text pfcheck wrote. The time limit keeps a browser that does not end from
  // holding up the tests.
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
  // From the key to the end of that table row, so the cells of the other person are not counted.
  const std::string cells = dom.substr(row, dom.find("</tr>", row) - row);
  std::vector<std::string> kinds;
  for (std::size_t at = cells.find("class=\"cell "); at != std::string::npos; at = cells.find("class=\"cell ", at + 1)) {
    // 12 is the length of the text searched for, with its quote and the blank at the end; the kind
    // is what follows up to the closing quote.
    const std::size_t from = at + 12;
    kinds.push_back(cells.substr(from, cells.find('"', from) - from));
  }
  // January to December. A month inside the insured period without pay is a gap, one outside it is
  // none, and pay outside it is marked as such. May counts as a finding although money was
  // credited.
  EXPECT_EQ(kinds, (std::vector<std::string>{"outside", "none", "paid", "gap", "finding", "gap", "gap", "gap",
                                             "outside", "none", "none", "none"}));
  // The hostile name is text: the browser holds no <b> element made of it.
  EXPECT_NE(dom.find("&lt;b&gt;Злой&lt;/b&gt; &amp;amp; \"x\""), std::string::npos);
  EXPECT_EQ(dom.find("<b>Злой</b>"), std::string::npos);
}

}  // namespace

namespace {

// The lines of pdftotext -layout's text of one page of a PDF.
std::vector<std::string> pdfPageLines(const RunFixture& tree, const std::string& pdf, int page) {
  const std::string command = "cd '" + tree.dir() + "' && pdftotext -layout -f " + std::to_string(page) + " -l " +
                              std::to_string(page) + " " + pdf + " page.txt 2>pdftotext.log";
  // A failed call gives no lines, and the search for the header then fails with the page number in
  // its message.
  if (std::system(command.c_str()) != 0) return {};
  return linesOf(tree.readFile("page.txt"));
}

// Whether a line holds the grid's header row: its words in order (in
// English "key", then Jan to Dec).
bool holdsGridHeader(const std::string& line, const std::vector<const char*>& words) {
  // Each word is looked for from the place where the one before was found, so the months have to
  // stand in the order of the year. Other text may stand between them.
  std::size_t at = 0;
  for (const char* word : words) {
    at = line.find(word, at);
    if (at == std::string::npos) return false;
  }
  return true;
}

TEST(CheckRun, TheReviewPageFitsALaptopAndPrintsOnA4Landscape) {
#ifdef _WIN32
  GTEST_SKIP() << "the page is tested in Chromium by the Linux build's run, whose tools these are";
#endif
  const std::string script = std::string(PFREPORT_SOURCE_DIR) + "/tests/browser/review_page.mjs";
  const std::string modules = std::string(PFREPORT_SOURCE_DIR) + "/tests/browser/node_modules/puppeteer-core";
  if (std::system("command -v node >/dev/null 2>&1") != 0) GTEST_SKIP() << "no node here";
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "no chromium here";
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext here";
  if (!std::filesystem::exists(modules)) GTEST_SKIP() << "no puppeteer-core in tests/browser (scripts/install-deps.sh)";
  // 60 persons with long names, paid six-figure amounts every month: the
  // widest cells a year of this kind has, and more rows than one printed page
  // holds; and one more without an insurance number, whose 9,800.00 and
  // 1,372.00 a month are left out.
  const char* surnames[] = {"Константинопольская", "Преображенский", "Кулибин", "Ивановская"};
  const char* firstNames[] = {"Александра", "Вячеслав", "Ефросинья"};
  std::string list;
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) {
    InsuranceDigits number;
    const std::string nine = "200100" + std::to_string(100 + i);
    std::copy(nine.begin(), nine.end(), number.digits.begin());
    const int checkNumber = expectedInsuranceCheck(number);
    number.digits[9] = static_cast<char>('0' + checkNumber / 10);
    number.digits[10] = static_cast<char>('0' + checkNumber % 10);
    list += listLine(std::to_string(100 + i), surnames[i % 4], firstNames[i % 3], "Константинович",
                     formatInsuranceDigits(number), "31.12.2001", "01.01.2001");
    names.push_back(std::string(surnames[i % 4]) + " " + firstNames[i % 3] + " Константинович");
  }
  list += listLine("300", "Зайцев-Преображенский", "Роман", "Петрович", "", "31.12.2001", "01.01.2001");
  names.push_back("Зайцев-Преображенский Роман Петрович");
  RunFixture tree;
  tree.writeFile("pfreport.toml", kSettings);
  tree.writeFile(kListPath, list);
  for (int month = 1; month <= 12; ++month) {
    std::string rows;
    for (int i = 0; i < 60; ++i) rows += sheetRow({std::to_string(100 + i), "123456.78", "", "", "", "17283.95"});
    rows += sheetRow({"300", "9800", "", "", "", "1372"});
    tree.writeFile(sheet(month), rows);
  }
  // The Russian page has longer words: it must fit as well.
  struct Language {
    const char* name;
    std::vector<const char*> header;
    const char* leftOut;       // a left-out cell's money as shown
    const char* contribution;  // of a contribution amount, as printed
    std::vector<std::string> employer;
  };
  const Language languages[] = {
      {"en", {"key", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
       "9,800.00 / 1,372.00", "17,283.95",
       {"registration number=087-654-321000", "name=ЗАО ВОСХОД", "pack number=3", "pack date=15 January 2002",
        "from=pfreport.toml"}},
      {"ru", {"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"},
       "9\u00a0800,00 / 1\u00a0372,00", "283,95",
       {"регистрационный номер=087-654-321000", "наименование=ЗАО ВОСХОД", "номер пачки=3",
        "дата пачки=15.01.2002", "откуда=pfreport.toml"}},
  };
  for (const Language& language : languages) {
    SCOPED_TRACE(language.name);
    check(tree, {"--lang", language.name, "--html", "review.html", "--page-date", "2002-01-15"});
    ASSERT_TRUE(tree.exists("review.html"));

    const std::string command = "cd '" + tree.dir() + "' && timeout 120 node " + script + " \"$(command -v chromium)\" " +
                                tree.path("review.html") + " " + tree.path("review.pdf") + " >widths.txt 2>node.log";
    ASSERT_EQ(std::system(command.c_str()), 0) << tree.readFile("node.log");
    int decemberRight = -1, pageWidth = -1;
    for (const std::string& line : linesOf(tree.readFile("widths.txt"))) {
      std::sscanf(line.c_str(), "december-right %d", &decemberRight);
      std::sscanf(line.c_str(), "page-width %d", &pageWidth);
    }
    EXPECT_GT(decemberRight, 0);
    EXPECT_LE(decemberRight, 1366);
    EXPECT_LE(pageWidth, 1366);  // nothing to scroll sideways to

    // Every name whole, none cut; each month of the person left out shows
    // the money left out; the employer's fields each under its label.
    std::vector<std::string> shownNames, leftOut, employer;
    int namesCut = -1;
    for (const std::string& line : linesOf(tree.readFile("widths.txt"))) {
      std::sscanf(line.c_str(), "names-cut %d", &namesCut);
      if (line.starts_with("name ")) shownNames.push_back(line.substr(5));
      if (line.starts_with("left-out ")) leftOut.push_back(line.substr(9));
      if (line.starts_with("employer ")) employer.push_back(line.substr(9));
    }
    EXPECT_EQ(namesCut, 0);
    EXPECT_EQ(shownNames, names);
    EXPECT_EQ(leftOut, std::vector<std::string>(12, language.leftOut));
    EXPECT_EQ(employer, language.employer);

    // Every month's header on the first printed page, and again on the
    // second; the contributions printed in the grid.
    for (int page : {1, 2}) {
      const std::vector<std::string> lines = pdfPageLines(tree, "review.pdf", page);
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                              [&](const std::string& line) { return holdsGridHeader(line, language.header); }))
          << "page " << page << ":\n"
          << tree.readFile("page.txt");
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                              [&](const std::string& line) { return line.find(language.contribution) != std::string::npos; }))
          << "page " << page << ":\n"
          << tree.readFile("page.txt");
    }
  }
}

}  // namespace
