// pfdesk's steps and answers in this process (desk_in_process.h), in a data
// folder made here.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desk/desk_app.h"
#include "desk/gzip_sink.h"
#include "desk_in_process.h"
#include "system/desk_platform.h"
#include "run_fixture.h"
#include "test_trees.h"

namespace {

using nlohmann::json;

const std::string* headerOf(const HttpResponse& response, const std::string& name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return &value;
  }
  return nullptr;
}

// Two persons paid every month; in October Иванов's first amount is one the
// report rounds (a note on line 1 of vedzar.10).
void writeTree(const RunFixture& tree) {
  tree.writeFile("gotprog/ok/cpisok", listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95") +
                                          listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64"));
  for (int month = 1; month <= 12; ++month) {
    tree.writeFile("zarplata/vedzar." + std::to_string(month),
                   sheetRow({"15", month == 10 ? "12345.67" : "1000.50", "", "", "", "140.07"}) +
                       sheetRow({"27", "500", "", "", "", "70"}));
  }
}

// The review page is kept deflated and sent so to a browser, which says it
// takes gzip; to a client that does not, inflated.
TEST(DeskSteps, TheReviewPageIsSentDeflatedToWhoTakesIt) {
  RunFixture tree;
  writeTree(tree);
  DeskInProcess desk(tree);
  EXPECT_EQ(desk.get("/api/review").status, 404u);  // no check yet
  const json checked = desk.runStep("check", {{"lang", "en"}});
  ASSERT_TRUE(checked.contains("counts")) << checked.dump();

  const HttpResponse plain = desk.get("/api/review");
  ASSERT_EQ(plain.status, 200u);
  EXPECT_EQ(headerOf(plain, "Content-Encoding"), nullptr);
  const std::string page = DeskInProcess::bodyOf(plain);
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>")) << page.substr(0, 100);
  EXPECT_TRUE(page.ends_with("</body></html>\n"));
  EXPECT_NE(page.find("data-key=\"15\""), std::string::npos);

  const HttpResponse deflated = desk.get("/api/review", {{"accept-encoding", "gzip, deflate, br, zstd"}});
  ASSERT_EQ(deflated.status, 200u);
  ASSERT_NE(headerOf(deflated, "Content-Encoding"), nullptr);
  EXPECT_EQ(*headerOf(deflated, "Content-Encoding"), "gzip");
  std::string inflated;
  EXPECT_TRUE(gunzip(DeskInProcess::bodyOf(deflated), inflated));
  EXPECT_EQ(inflated, page);
  EXPECT_LT(DeskInProcess::bodyOf(deflated).size(), page.size() / 3);

  const HttpResponse refused = desk.get("/api/review", {{"accept-encoding", "gzip;q=0, br"}});
  EXPECT_EQ(headerOf(refused, "Content-Encoding"), nullptr);
  EXPECT_EQ(DeskInProcess::bodyOf(refused), page);
}

// A finding's line is read from its file when the page asks for it, and
// searched by the person filter, while the file is the one the check read;
// once it is changed, the line is neither shown nor searched, and the
// answer names the file.
TEST(DeskSteps, AFindingsLineIsReadFromItsFileWhileItIsTheOneChecked) {
  RunFixture tree;
  writeTree(tree);
  DeskInProcess desk(tree);
  desk.runStep("check", {{"lang", "en"}});
  // sheetRow's 15 columns, each ended by a comma, without CR LF
  const std::string line = "15,12345.67,,,,140.07" + std::string(10, ',');

  json answer = desk.getJson("/api/findings?code=amount-rounded");
  ASSERT_EQ(answer["total"], 1) << answer.dump();
  EXPECT_EQ(answer["findings"][0]["file"], "zarplata/vedzar.10");
  EXPECT_EQ(answer["findings"][0]["line"], 1);
  EXPECT_EQ(answer["findings"][0]["decoded"], line);
  EXPECT_EQ(answer["changed"], json::array());
  // "12345.67" is in the line alone: the text says 12,345.67.
  answer = desk.getJson("/api/findings?person=12345.67");
  ASSERT_EQ(answer["total"], 1) << answer.dump();
  EXPECT_EQ(answer["findings"][0]["code"], "amount-rounded");

  tree.writeFile("zarplata/vedzar.10", sheetRow({"15", "12345.67", "", "", "", "140.07"}) +
                                           sheetRow({"27", "500", "", "", "", "70"}) + sheetRow({"27", "1"}));
  answer = desk.getJson("/api/findings?code=amount-rounded");
  ASSERT_EQ(answer["total"], 1) << answer.dump();
  EXPECT_FALSE(answer["findings"][0].contains("decoded")) << answer.dump();
  EXPECT_EQ(answer["changed"], json::array({"zarplata/vedzar.10"}));
  EXPECT_EQ(desk.getJson("/api/findings?person=12345.67")["total"], 0);

  // Another data folder chosen: the check of this one is gone with it, not
  // read against the other's files.
  RunFixture other;
  writeTree(other);
  EXPECT_FALSE(desk.runStep("choose", {{"lang", "en"}, {"path", other.dir()}}).contains("problem"));
  EXPECT_EQ(desk.get("/api/findings?code=amount-rounded").status, 404u);
  EXPECT_EQ(desk.get("/api/review").status, 404u);
}

// Two persons, and each month's sheet rows of them in turn, enough for a
// step's state to be asked for while it reads.
void writeLongYear(const RunFixture& tree, std::uint64_t sheetRows) {
  tree.writeFile("gotprog/ok/cpisok", listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95") +
                                          listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 64"));
  std::string rows;
  for (std::uint64_t row = 0; row < sheetRows; ++row) rows += sheetRow({row % 2 ? "27" : "15", "10.50", "", "", "", "1.40"});
  for (int month = 1; month <= 12; ++month) tree.writeFile("zarplata/vedzar." + std::to_string(month), rows);
}

// A count of rows in Russian: 1, 21, 101 строка; 2 to 4, 22 to 24 строки;
// 0, 5 to 20, 111 to 114 строк.
std::string russianLines(std::uint64_t count) {
  const std::uint64_t lastTwo = count % 100, last = count % 10;
  const char* noun = (lastTwo >= 11 && lastTwo <= 14) || last == 0 || last >= 5 ? " строк" : last == 1 ? " строка" : " строки";
  return std::to_string(count) + noun;
}

// While the check runs, its state says which input the run reads and how
// many of its lines it has read, in words of the step's language: the
// month's sheet by the month's name, with at most the sheet's rows.
TEST(DeskSteps, TheChecksProgressIsTheRowsReadOfTheMonthItReads) {
  constexpr std::uint64_t kRows = 4000;
  RunFixture tree;
  writeLongYear(tree, kRows);
  const struct {
    const char* lang;
    const char* months[12];
    std::string (*words)(const std::string& month, std::uint64_t rows);
    std::string (*list)(std::uint64_t lines);
  } languages[] = {
      {"en",
       {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
        "December"},
       [](const std::string& month, std::uint64_t rows) {
         return month + ": " + std::to_string(rows) + (rows == 1 ? " row" : " rows");
       },
       [](std::uint64_t lines) { return "the list: " + std::to_string(lines) + (lines == 1 ? " line" : " lines"); }},
      {"ru",
       {"январь", "февраль", "март", "апрель", "май", "июнь", "июль", "август", "сентябрь", "октябрь", "ноябрь",
        "декабрь"},
       [](const std::string& month, std::uint64_t rows) { return month + ": " + russianLines(rows); },
       [](std::uint64_t lines) { return "список: " + russianLines(lines); }},
  };
  DeskInProcess desk(tree);
  for (const auto& language : languages) {
    SCOPED_TRACE(language.lang);
    int lastMonth = -1, monthsWithRows = 0;
    std::uint64_t lastRows = 0;
    desk.runStep("check", {{"lang", language.lang}}, [&](const json& state) {
      if (!state.contains("progress") || !state["progress"].contains("text")) return;
      const json& progress = state["progress"];
      const int month = progress["month"];
      const std::uint64_t read = progress["rows"];
      ASSERT_GE(month, 0);
      ASSERT_LE(month, 12);
      EXPECT_GE(month, lastMonth);  // the inputs in their order
      EXPECT_LE(read, month == 0 ? 2 : kRows);
      if (month == 0) {
        EXPECT_EQ(progress["text"], language.list(read));
      } else {
        EXPECT_EQ(progress["text"], language.words(language.months[month - 1], read));
        if (read > 0 && (month != lastMonth || lastRows == 0)) ++monthsWithRows;
      }
      lastMonth = month;
      lastRows = read;
    });
    EXPECT_GT(monthsWithRows, 0) << "no month's rows were seen while the check ran";
  }
}

// The import's state says the same of the file it reads: a CSV export
// dropped on the page as March's sheet, its rows read so far.
TEST(DeskSteps, TheImportsProgressIsTheRowsReadOfTheMonthItReads) {
  constexpr std::uint64_t kRows = 20000;
  RunFixture tree;
  writeTree(tree);
  DeskInProcess desk(tree);
  std::string rows;
  for (std::uint64_t row = 0; row < kRows; ++row) rows += (row % 2 ? "27;500,00\n" : "15;1000,50\n");
  ASSERT_EQ(desk.post("/api/upload?first", rows, {{"x-pfdesk-name", "march.csv"}}).status, 200u);
  std::uint64_t seen = 0;
  const json answer = desk.runStep(
      "import", {{"lang", "en"}, {"dry", true}, {"roles", {{{"upload", 0}, {"layout", "sheet"}, {"month", 3}}}}},
      [&](const json& state) {
        if (!state.contains("progress") || !state["progress"].contains("text")) return;
        const std::uint64_t read = state["progress"]["rows"];
        EXPECT_EQ(state["progress"]["month"], 3);
        EXPECT_LE(read, kRows);
        EXPECT_EQ(state["progress"]["text"], "March: " + std::to_string(read) + (read == 1 ? " row" : " rows"));
        seen = std::max(seen, read);
      });
  EXPECT_FALSE(answer.contains("problem")) << answer.dump();
  EXPECT_GT(seen, 0u) << "no rows were seen while the import ran";
}

// The report's state says the month its run is at and the rows of it the
// run has told so far (a line each on its console).
TEST(DeskSteps, TheReportsProgressIsTheRowsOfTheMonthItIsAt) {
  constexpr std::uint64_t kRows = 4000;
  RunFixture tree;
  writeLongYear(tree, kRows);
  const char* const months[] = {"January", "February", "March", "April", "May", "June", "July", "August",
                                "September", "October", "November", "December"};
  DeskInProcess desk(tree);
  int lastMonth = -1;
  std::uint64_t seen = 0;
  auto watch = [&](const json& state) {
    if (!state.contains("progress") || !state["progress"].contains("text")) return;
    const int month = state["progress"]["month"];
    const std::uint64_t told = state["progress"]["rows"];
    ASSERT_GE(month, 0);
    ASSERT_LE(month, 12);
    EXPECT_GE(month, lastMonth);
    // The list's two keys, and the last once more where the list ends, as
    // the run's console echoes them; a month's rows, not the summary after.
    EXPECT_LE(told, month == 0 ? 3 : kRows);
    if (month > 0) {
      EXPECT_EQ(state["progress"]["text"], std::string(months[month - 1]) + ": " + std::to_string(told) +
                                               (told == 1 ? " row" : " rows"));
      seen = std::max(seen, told);
    }
    lastMonth = month;
  };
  json answer = desk.runStep("report", {{"lang", "en"}}, watch);
  if (answer.contains("confirm")) {
    EXPECT_EQ(desk.get("/api/output/out.txt").status, 404u);  // asked first, nothing made
    lastMonth = -1;
    answer = desk.runStep("report", {{"lang", "en"}, {"confirmErrors", answer["confirm"]}}, watch);
  }
  EXPECT_EQ(answer.value("status", -1), 0) << answer.dump();
  EXPECT_GT(seen, 0u) << "no month's rows were seen while the report ran";

  // The files offered are the report's, until another data folder is
  // chosen: then there is none to offer, not the other folder's.
  const HttpResponse out = desk.get("/api/output/out.txt");
  EXPECT_EQ(out.status, 200u);
  EXPECT_EQ(DeskInProcess::bodyOf(out), tree.readFile("out.txt"));
  RunFixture other;
  EXPECT_FALSE(desk.runStep("choose", {{"lang", "en"}, {"path", other.dir()}}).contains("problem"));
  EXPECT_EQ(desk.get("/api/output/out.txt").status, 404u);
  EXPECT_EQ(desk.get("/api/output/hand.txt").status, 404u);
}

}  // namespace
