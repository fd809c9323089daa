#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "run_fixture.h"
#include "workbook_writers.h"

namespace {

// The output of a command, and its status.
int runCommand(const std::string& command, std::string& output) {
  output.clear();
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char block[4096];
  while (std::size_t got = std::fread(block, 1, sizeof block, pipe)) output.append(block, got);
  return pclose(pipe);
}

// Why the scripts of tests/browser cannot run here, or "" when they can:
// node, and for those that drive the page in Chromium, chromium and
// puppeteer-core (which scripts/install-deps.sh installs in tests/browser).
enum Scripts { kWithoutBrowser, kInChromium };
std::string scriptsMissing(Scripts scripts) {
#ifdef _WIN32
  return "the scripts run against the Linux build's pfdesk, with the Linux tools";
#endif
  if (std::system("command -v node >/dev/null 2>&1") != 0) return "no node here";
  if (scripts == kWithoutBrowser) return "";
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) return "no chromium here";
  if (!std::filesystem::exists(std::string(PFREPORT_SOURCE_DIR) + "/tests/browser/node_modules/puppeteer-core")) {
    return "no puppeteer-core in tests/browser (scripts/install-deps.sh)";
  }
  return "";
}

// A data folder of the demo year, in a folder of its own.
void copyDemo(const RunFixture& tree) {
  std::filesystem::copy(std::string(PFREPORT_SOURCE_DIR) + "/examples/demo", tree.dir(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// tests/browser/desk_security.mjs against a pfdesk on loopback: no
// secret, a wrong one, a foreign Host, a cross-origin POST, a POST without
// the token, oversized requests and uploads, paths with "..", a client held
// open byte by byte and garbage while another is served; each refused or
// survived.
TEST(DeskServer, RefusesEveryRequestButThePagesAndSurvivesSlowClients) {
  if (std::string missing = scriptsMissing(kWithoutBrowser); !missing.empty()) GTEST_SKIP() << missing;
  RunFixture tree;
  copyDemo(tree);
  std::string output;
  const int status = runCommand("node " + std::string(PFREPORT_SOURCE_DIR) + "/tests/browser/desk_security.mjs " +
                                    PFDESK_BINARY + " " + tree.dir(),
                                output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
  EXPECT_NE(output.find("ok the page's Close ends pfdesk"), std::string::npos) << output;
}

// pfdesk's private folder for the uploads (in TMPDIR) goes with it when a
// signal ends it, as when the page's Close does. (The file pfdesk's address
// goes to is made by the shell that starts it, maybe after the first look.)
TEST(PosixDesk, ASignalLeavesNoPrivateFolderBehind) {
  for (const char* signal : {"TERM", "HUP"}) {
    SCOPED_TRACE(signal);
    RunFixture tree;
    copyDemo(tree);
    tree.makeDir("tmp");
    std::string output;
    const std::string script = "TMPDIR=" + tree.path("tmp") + " " + PFDESK_BINARY + " --no-browser -C " + tree.dir() +
                               " >" + tree.path("said") + " & pid=$!; n=0; " +
                               "while ! grep -qs secret " + tree.path("said") + " && [ $n -lt 300 ]; do sleep 0.1; n=$((n+1)); done; " +
                               "ls -A " + tree.path("tmp") + " | wc -l; kill -" + signal + " $pid; { wait $pid; } 2>/dev/null; echo status $?; " +
                               "ls -A " + tree.path("tmp");
    ASSERT_EQ(runCommand("sh -c '" + script + "'", output), 0) << output;
    const int number = std::string(signal) == "TERM" ? 15 : 1;
    EXPECT_EQ(output, "1\nstatus " + std::to_string(128 + number) + "\n") << output;
  }
}

// A signal while an import reads what was dropped on the page: the upload's
// copy in the private folder goes with pfdesk, and the folder with it
// (tests/browser/desk_signal.mjs). The sheet is large (900,000 rows, read
// as three months) so that the import is still reading when it comes.
TEST(PosixDesk, ASignalDuringAnImportLeavesNoCopyOfTheUploadBehind) {
  if (std::string missing = scriptsMissing(kWithoutBrowser); !missing.empty()) GTEST_SKIP() << missing;
  RunFixture made;
  std::string sheet = "Таб. №;Начислено;;;Ф.И.О.;Взнос\r\n";
  for (int row = 0; row < 900000; ++row) sheet += std::to_string(100 + row % 9000) + ";1 000,00;;;Иванов И.И.;140,00\r\n";
  made.writeFile("payroll.csv", sheet);
  for (const char* signal : {"TERM", "INT"}) {
    SCOPED_TRACE(signal);
    RunFixture tree;
    copyDemo(tree);
    tree.makeDir("tmp");
    std::string output;
    const int status = runCommand("TMPDIR=" + tree.path("tmp") + " node " + std::string(PFREPORT_SOURCE_DIR) +
                                      "/tests/browser/desk_signal.mjs " + PFDESK_BINARY + " " + tree.dir() + " " +
                                      made.path("payroll.csv") + " " + signal,
                                  output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
    EXPECT_NE(output.find("ok nothing of the private folder is left"), std::string::npos) << output;
    EXPECT_EQ(tree.listing("tmp"), "");
  }
}

// The year in the page, in Chromium, in each language: the shipped export
// imported into an empty folder, the employer form, the check's filters,
// the report (tests/browser/desk_page.mjs). What the page wrote is then held
// to what the programs write on the same inputs: pfimport's legacy files,
// and pfreport's out.txt and hand.txt, byte for byte, both as they stand in
// the folder and as the page offers them; the printed review page is read
// back from its PDF.
TEST(DeskPage, TheYearInTheBrowserIsWhatTheProgramsWrite) {
  if (std::string missing = scriptsMissing(kInChromium); !missing.empty()) GTEST_SKIP() << missing;
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext here";
  const std::string exports = std::string(PFREPORT_SOURCE_DIR) + "/examples/export";
  for (const char* language : {"en", "ru"}) {
    SCOPED_TRACE(language);
    RunFixture tree;
    tree.makeDir("data");
    tree.makeDir("page");
    tree.makeDir("programs");
    std::string output;
    const int status = runCommand("node " + std::string(PFREPORT_SOURCE_DIR) + "/tests/browser/desk_page.mjs " +
                                      "\"$(command -v chromium)\" " + PFDESK_BINARY + " " + exports + " " +
                                      tree.path("data") + " " + language + " " + tree.path("page"),
                                  output);
    EXPECT_EQ(status, 0) << output;
    ASSERT_EQ(output.find("FAILED"), std::string::npos) << output;

    // The same year by the programs: pfimport, the same settings, pfreport.
    std::string command = std::string(PFIMPORT_BINARY) + " -C " + tree.path("programs") + " --list " + exports + "/list.csv";
    for (int month = 1; month <= 12; ++month) {
      command += " --month " + std::to_string(month) + " " + exports + "/payroll-" + (month < 10 ? "0" : "") +
                 std::to_string(month) + ".csv";
    }
    ASSERT_EQ(runCommand(command + " --lang " + language, output), 0) << output;
    // Each file's line of counts as pfimport tells it, the export's folder
    // aside.
    std::string told;
    for (std::size_t at = 0, end; (end = output.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = output.substr(at, end - at);
      static const std::regex counts("[^ ]+: [0-9]+ (row|rows|строка|строки|строк)(;.*)?");
      if (line.starts_with(exports + "/") && std::regex_match(line.substr(exports.size() + 1), counts)) {
        told += line.substr(exports.size() + 1) + "\n";
      }
    }
    EXPECT_EQ(tree.readFile("page/import-counts.txt"), told);
    tree.writeFile("programs/pfreport.toml", tree.readFile("data/pfreport.toml"));
    runCommand(std::string(PFREPORT_BINARY) + " -C " + tree.path("programs") + " >/dev/null", output);
    std::vector<std::string> files = {"gotprog/ok/cpisok", "out.txt", "hand.txt", "pfreport.toml"};
    for (int month = 1; month <= 12; ++month) files.push_back("zarplata/vedzar." + std::to_string(month));
    for (const std::string& file : files) {
      ASSERT_TRUE(tree.exists("programs/" + file)) << file;
      EXPECT_EQ(tree.readFile("data/" + file), tree.readFile("programs/" + file)) << file;
    }
    EXPECT_EQ(tree.readFile("page/out.txt"), tree.readFile("programs/out.txt"));
    EXPECT_EQ(tree.readFile("page/hand.txt"), tree.readFile("programs/hand.txt"));
    EXPECT_FALSE(tree.readFile("page/out.txt").empty());

    // pfimport's record names each file as the user dropped it, never the
    // copy pfdesk read it from: the list's four persons came from rows 3 to 6
    // of list.csv (a title and the headings above them), October's three
    // lines from rows 4 to 6 of payroll-10.csv (a title, the headings and the
    // columns' numbers above, the total below). The rest is the programs'
    // record, whose files are named as they were given, with their folder.
    const std::string record = tree.readFile("data/pfimport-sources.txt");
    const struct {
      const char* head;
      const char* rows;
    } entries[] = {{"file\tgotprog/ok/cpisok\tlist.csv\t\n", "rows\t3-6\n"},
                   {"file\tzarplata/vedzar.10\tpayroll-10.csv\t\n", "rows\t4-6\n"}};
    for (const auto& entry : entries) {
      const std::size_t head = record.find(entry.head);
      ASSERT_NE(head, std::string::npos) << entry.head << record;
      const std::size_t rows = record.find("\nrows\t", head);
      ASSERT_NE(rows, std::string::npos) << record;
      EXPECT_EQ(record.substr(rows + 1, std::string(entry.rows).size()), entry.rows) << record;
    }
    std::string programs = tree.readFile("programs/pfimport-sources.txt");
    for (std::size_t at; (at = programs.find(exports + "/")) != std::string::npos;) programs.erase(at, exports.size() + 1);
    EXPECT_EQ(record, programs);

    ASSERT_EQ(runCommand("pdftotext -layout " + tree.path("page/review.pdf") + " -", output), 0) << output;
    EXPECT_NE(output.find(std::string(language) == "ru" ? "дек" : "Dec"), std::string::npos) << output;
  }
}

// A year with errors (examples/mistakes) in the page: the filters over its
// many findings, the language switched, and the report, which asks once
// before anything is written (tests/browser/desk_confirm.mjs); what it wrote
// is pfreport's on a copy of the same folder.
TEST(DeskPage, AYearWithErrorsAsksOnceAndThenWritesWhatPfreportWrites) {
  if (std::string missing = scriptsMissing(kInChromium); !missing.empty()) GTEST_SKIP() << missing;
  RunFixture tree;
  const std::string mistakes = std::string(PFREPORT_SOURCE_DIR) + "/examples/mistakes";
  const auto options = std::filesystem::copy_options::recursive;
  std::filesystem::copy(mistakes, tree.path("data"), options);
  std::filesystem::copy(mistakes, tree.path("programs"), options);
  tree.makeDir("page");
  std::string output;
  const int status = runCommand("node " + std::string(PFREPORT_SOURCE_DIR) + "/tests/browser/desk_confirm.mjs " +
                                    "\"$(command -v chromium)\" " + PFDESK_BINARY + " " + tree.path("data") + " " +
                                    tree.path("page"),
                                output);
  EXPECT_EQ(status, 0) << output;
  ASSERT_EQ(output.find("FAILED"), std::string::npos) << output;
  runCommand(std::string(PFREPORT_BINARY) + " -C " + tree.path("programs") + " >/dev/null", output);
  for (const char* file : {"out.txt", "hand.txt"}) {
    EXPECT_EQ(tree.readFile(std::string("data/") + file), tree.readFile(std::string("programs/") + file)) << file;
    EXPECT_EQ(tree.readFile(std::string("page/") + file), tree.readFile(std::string("programs/") + file)) << file;
  }
  EXPECT_EQ(tree.listing("data"), tree.listing("programs"));  // the missing sheets created alike
}

// A column to place: the export's list and an October sheet made at test
// time by each program people save workbooks with, openpyxl and LibreOffice
// (headless, from a CSV text), whose amount is headed by words the import
// does not know (tests/browser/desk_columns.mjs); the sheet the page then
// writes is pfimport's with the same pfimport.toml, and so is pfimport.toml
// with the columns placed saved in it.
TEST(DeskPage, AColumnTheImportLeavesOpenIsNamedOnThePage) {
  if (std::string missing = scriptsMissing(kInChromium); !missing.empty()) GTEST_SKIP() << missing;
  const char* headings[] = {"Таб. №", "Ф.И.О.", "Сумма", "Выплата"};
  const struct {
    int key;
    const char* name;
    double amount, held;
    const char* amountText;
    const char* heldText;
  } rows[] = {{101, "Иванов Иван Петрович", 1234.5, 172.83, "1234.5", "172.83"},
              {102, "Петрова Мария Сергеевна", 12837.5, 1797.25, "12837.5", "1797.25"}};
  RunFixture made;
  std::vector<std::pair<std::string, std::string>> sheets;  // the writer, the workbook
  if (std::string missing = openpyxlMissing(); missing.empty()) {
    using Write = IntendedCell::Write;
    IntendedWorkbook book{"october", {{"Октябрь", {}}}};
    std::vector<IntendedCell>& cells = book.sheets[0].cells;
    for (int column = 0; column < 4; ++column) cells.push_back({1, column, Write::kText, headings[column], 0, "", "", 0});
    int row = 2;
    for (const auto& person : rows) {
      cells.push_back({row, 0, Write::kNumber, "", static_cast<double>(person.key), "", "", 0});
      cells.push_back({row, 1, Write::kText, person.name, 0, "", "", 0});
      cells.push_back({row, 2, Write::kNumber, "", person.amount, "N2", "", 0});
      cells.push_back({row, 3, Write::kNumber, "", person.held, "N2", "", 0});
      ++row;
    }
    sheets.emplace_back("openpyxl", savedByOpenpyxl(book));
  }
  if (std::string missing = libreOfficeMissing(); missing.empty()) {
    std::string csv = std::string(headings[0]) + ";" + headings[1] + ";" + headings[2] + ";" + headings[3] + "\n";
    for (const auto& person : rows) {
      csv += std::to_string(person.key) + ";" + person.name + ";" + person.amountText + ";" + person.heldText + "\n";
    }
    made.writeFile("october.csv", csv);
    std::string output;
    // Semicolons, quotes and UTF-8 (76): LibreOffice's CSV filter options.
    runCommand("soffice -env:UserInstallation=file://" + made.path("profile") +
                   " --headless --infilter=CSV:59,34,76,1 --convert-to xlsx --outdir " + made.path("lo") + " " +
                   made.path("october.csv"),
               output);
    EXPECT_TRUE(made.exists("lo/october.xlsx")) << output;
    if (made.exists("lo/october.xlsx")) sheets.emplace_back("LibreOffice", made.path("lo/october.xlsx"));
  }
  if (sheets.empty()) GTEST_SKIP() << "neither openpyxl nor LibreOffice is here";
  const std::string list = std::string(PFREPORT_SOURCE_DIR) + "/examples/export/list.csv";
  for (const auto& [writer, sheet] : sheets) {
    SCOPED_TRACE(writer);
    RunFixture tree;
    tree.makeDir("data");
    tree.makeDir("programs");
    std::string output;
    const int status = runCommand("node " + std::string(PFREPORT_SOURCE_DIR) + "/tests/browser/desk_columns.mjs " +
                                      "\"$(command -v chromium)\" " + PFDESK_BINARY + " " + list + " " + sheet + " " +
                                      tree.path("data"),
                                  output);
    EXPECT_EQ(status, 0) << output;
    ASSERT_EQ(output.find("FAILED"), std::string::npos) << output;
    tree.writeFile("programs/pfimport.toml", "[sheet]\nfirst_amount = \"Сумма\"\n");
    ASSERT_EQ(runCommand(std::string(PFIMPORT_BINARY) + " -C " + tree.path("programs") + " --list " + list +
                             " --month 10 " + sheet + " --save-columns",
                         output),
              0)
        << output;
    EXPECT_EQ(tree.readFile("data/zarplata/vedzar.10"), tree.readFile("programs/zarplata/vedzar.10"));
    EXPECT_EQ(tree.readFile("data/gotprog/ok/cpisok"), tree.readFile("programs/gotprog/ok/cpisok"));
    EXPECT_EQ(tree.readFile("data/pfimport.toml"), tree.readFile("programs/pfimport.toml"));  // saved as pfimport saves it
    // The rows' amounts, as the legacy sheet holds them.
    const std::string written = tree.readFile("data/zarplata/vedzar.10");
    EXPECT_NE(written.find("101,1234.50,"), std::string::npos) << written;
    EXPECT_NE(written.find("102,12837.50,"), std::string::npos) << written;
  }
}

// The staff and payroll workbooks saved by openpyxl into the tree's
// folder programs (where pfimport is run on them), beside an empty data
// folder (the page's).
void placeWorkbooks(const RunFixture& tree, const IntendedWorkbook& staff, const IntendedWorkbook& payroll) {
  tree.makeDir("data");
  tree.makeDir("programs");
  std::filesystem::copy_file(savedByOpenpyxl(staff), tree.path("programs/staff.xlsx"));
  std::filesystem::copy_file(savedByOpenpyxl(payroll), tree.path("programs/payroll.xlsx"));
}

// The workbooks gone from programs, what the page wrote in data is what
// pfimport wrote there: the same files, each byte for byte.
void expectTheSameYear(const RunFixture& tree) {
  std::filesystem::remove(tree.path("programs/staff.xlsx"));
  std::filesystem::remove(tree.path("programs/payroll.xlsx"));
  EXPECT_EQ(tree.listing("data"), tree.listing("programs"));
  std::vector<std::string> files = {"gotprog/ok/cpisok", "pfimport-sources.txt"};
  for (int month = 1; month <= 12; ++month) files.push_back("zarplata/vedzar." + std::to_string(month));
  for (const std::string& file : files) {
    ASSERT_TRUE(tree.exists("programs/" + file)) << file;
    EXPECT_EQ(tree.readFile("data/" + file), tree.readFile("programs/" + file)) << file;
  }
}

// A year in two workbooks, made at test time by openpyxl from the year's
// table of intended values: staff.xlsx (the list alone) and payroll.xlsx
// (twelve months' sheets, a summary and an empty sheet), picked on the page
// (tests/browser/desk_workbooks.mjs), which shows the plan and writes it;
// the folder is then pfimport's on the same files given alone, byte for
// byte, the record naming the same workbooks and sheets. A workbook whose
// sheets name other months is refused by its plan on the page.
TEST(DeskPage, AYearsWorkbooksArePlannedAsPfimportPlansThem) {
  if (std::string missing = scriptsMissing(kInChromium); !missing.empty()) GTEST_SKIP() << missing;
  if (std::string missing = openpyxlMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const IntendedWorkbook& year = intendedWorkbook("year");
  const IntendedWorkbook staff{"staff", {year.sheets.front()}};
  const IntendedWorkbook payroll{"payroll", {year.sheets.begin() + 1, year.sheets.end()}};
  ASSERT_EQ(payroll.sheets.size(), 14u);
  for (const char* language : {"en", "ru"}) {
    SCOPED_TRACE(language);
    RunFixture tree;
    placeWorkbooks(tree, staff, payroll);
    const std::string mislabelled = savedByOpenpyxl(intendedWorkbook("mislabelled"));
    std::string output;
    const int status =
        runCommand("node " + std::string(PFREPORT_SOURCE_DIR) + "/tests/browser/desk_workbooks.mjs " +
                       "\"$(command -v chromium)\" " + PFDESK_BINARY + " " + tree.path("programs/staff.xlsx") + " " +
                       tree.path("programs/payroll.xlsx") + " " + mislabelled + " " + tree.path("data") + " " + language,
                   output);
    EXPECT_EQ(status, 0) << output;
    ASSERT_EQ(output.find("FAILED"), std::string::npos) << output;
    ASSERT_EQ(runCommand(std::string(PFIMPORT_BINARY) + " -C " + tree.path("programs") + " staff.xlsx payroll.xlsx", output), 0)
        << output;
    expectTheSameYear(tree);
    EXPECT_EQ(tree.listing("data/zarplata"), tree.listing("programs/zarplata"));
    const std::string record = tree.readFile("data/pfimport-sources.txt");
    EXPECT_NE(record.find("payroll.xlsx"), std::string::npos) << record;
    EXPECT_NE(record.find("Октябрь"), std::string::npos) << record;
  }
}

// A workbook of a year whose October is there twice, the sheet as first
// made and the corrected one ("Октябрь испр.", October by its title, its
// amount another), made at test time by openpyxl; dropped on the page with
// the staff workbook (tests/browser/desk_sheets.mjs), where the plan refuses
// two Octobers, the first is passed over and the corrected one picked as
// October. The folder written is pfimport's on the same sheets given as
// FILE:SHEET, byte for byte, the record naming the same sheets; October's
// amount is the corrected sheet's.
TEST(DeskPage, EachSheetOfAWorkbookIsPickedAsPfimportTakesItsSheets) {
  if (std::string missing = scriptsMissing(kInChromium); !missing.empty()) GTEST_SKIP() << missing;
  if (std::string missing = openpyxlMissing(); !missing.empty()) GTEST_SKIP() << missing;
  using Write = IntendedCell::Write;
  const IntendedWorkbook& year = intendedWorkbook("year");
  const IntendedWorkbook staff{"staff", {year.sheets.front()}};
  IntendedWorkbook payroll{"two-octobers", {year.sheets.begin() + 1, year.sheets.end()}};  // saved under a name of its own
  IntendedSheet corrected{"Октябрь испр.", {}};
  corrected.cells.push_back({1, 0, Write::kText, "Ведомость за октябрь 2001 г.", 0, "", "", 0});
  corrected.cells.push_back({2, 0, Write::kText, "Таб. №", 0, "", "", 0});
  corrected.cells.push_back({2, 1, Write::kText, "Начислено", 0, "", "", 0});
  corrected.cells.push_back({3, 0, Write::kNumber, "", 15, "", "", 0});
  corrected.cells.push_back({3, 1, Write::kNumber, "", 1234, "N2", "", 0});
  payroll.sheets.push_back(corrected);
  const char* picked[12] = {"Январь", "фев", "март 2001", "04", "5", "June", "Июль", "Август", "Сентябрь",
                            "Октябрь испр.", "Ноябрь", "Лист12"};
  for (const char* language : {"en", "ru"}) {
    SCOPED_TRACE(language);
    RunFixture tree;
    placeWorkbooks(tree, staff, payroll);
    std::string output;
    const int status =
        runCommand("node " + std::string(PFREPORT_SOURCE_DIR) + "/tests/browser/desk_sheets.mjs " +
                       "\"$(command -v chromium)\" " + PFDESK_BINARY + " " + tree.path("programs/staff.xlsx") + " " +
                       tree.path("programs/payroll.xlsx") + " " + tree.path("data") + " " + language,
                   output);
    EXPECT_EQ(status, 0) << output;
    ASSERT_EQ(output.find("FAILED"), std::string::npos) << output;
    EXPECT_NE(output.find("ok the plan takes each sheet as picked, and no other"), std::string::npos) << output;
    // pfimport given the same: the staff workbook alone, then the sheets
    // in the workbook's order, each as the month it was picked as.
    std::vector<std::pair<int, const char*>> months;
    for (int month = 1; month <= 12; ++month) months.emplace_back(month, picked[month - 1]);
    std::rotate(months.begin() + 9, months.begin() + 10, months.end());  // the corrected sheet is the last
    std::string command = std::string(PFIMPORT_BINARY) + " -C " + tree.path("programs") + " staff.xlsx";
    for (const auto& [month, sheet] : months) command += " --month " + std::to_string(month) + " 'payroll.xlsx:" + sheet + "'";
    ASSERT_EQ(runCommand(command, output), 0) << command << "\n" << output;
    expectTheSameYear(tree);
    EXPECT_NE(tree.readFile("data/zarplata/vedzar.10").find("15,1234.00,"), std::string::npos)
        << tree.readFile("data/zarplata/vedzar.10");
    EXPECT_NE(tree.readFile("data/pfimport-sources.txt").find("Октябрь испр."), std::string::npos);
  }
}

}  // namespace
