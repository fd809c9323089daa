#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "desk/desk_app.h"
#include "desk_in_process.h"
#include "run_fixture.h"
#include "system/language.h"

namespace {

using nlohmann::json;

// The import's request as the page sends it, and every field of it another
// client could send otherwise: each wrong one is refused before any step
// starts, its name said in the request's language; none is taken for its
// default, nor ends as a step's failure.
TEST(DeskRequest, AWrongFieldIsRefusedByItsName) {
  RunFixture tree;
  DeskInProcess page(tree);
  ASSERT_EQ(page.post("/api/upload?first", "key;name\n1;Иванов\n", {{"x-pfdesk-name", "list.csv"}}).status, 200u);
  const struct {
    const char* body;
    const char* field;
  } cases[] = {
      {R"({"roles": {"upload": 0, "layout": "list"}})", "roles"},
      {R"({"roles": [1]})", "roles[0]"},
      {R"({"roles": [{"layout": "list"}]})", "roles[0].upload"},
      {R"({"roles": [{"upload": 1, "layout": "list"}]})", "roles[0].upload"},
      {R"({"roles": [{"upload": -1, "layout": "list"}]})", "roles[0].upload"},
      {R"({"roles": [{"upload": "0", "layout": "list"}]})", "roles[0].upload"},
      {R"({"roles": [{"upload": 0, "layout": 5}]})", "roles[0].layout"},
      {R"({"roles": [{"upload": 0}]})", "roles[0].layout"},
      {R"({"roles": [{"upload": 0, "layout": "month"}]})", "roles[0].layout"},
      {R"({"roles": [{"upload": 0, "layout": "sheet"}]})", "roles[0].month"},
      {R"({"roles": [{"upload": 0, "layout": "sheet", "month": 13}]})", "roles[0].month"},
      {R"({"roles": [{"upload": 0, "layout": "sheet", "month": 0}]})", "roles[0].month"},
      {R"({"roles": [{"upload": 0, "layout": "sheet", "month": "3"}]})", "roles[0].month"},
      {R"({"roles": [{"upload": 0, "layout": "sheet", "month": 4294967300}]})", "roles[0].month"},
      {R"({"roles": [{"upload": 0, "layout": "list", "month": "0"}]})", "roles[0].month"},
      {R"({"roles": [{"upload": 0, "layout": "workbook", "sheet": 2}]})", "roles[0].sheet"},
      {R"({"roles": [{"upload": 0, "layout": "list"}, {"upload": 0, "layout": null}]})", "roles[1].layout"},
      {R"({"roles": [], "dry": "no"})", "dry"},
      {R"({"roles": [], "saveColumns": 1})", "saveColumns"},
      {R"({"roles": [], "lang": ["en"]})", "lang"},
  };
  for (const auto& wrong : cases) {
    SCOPED_TRACE(wrong.body);
    const HttpResponse answer = page.post("/api/step/import", wrong.body);
    EXPECT_EQ(answer.status, 400u);
    EXPECT_EQ(json::parse(answer.body).value("problem", ""),
              std::string("the step was not started: the page's request has a wrong ") + wrong.field);
  }
  // Another step's fields too, and in Russian where the page is.
  HttpResponse answer = page.post("/api/step/report", R"({"lang": "ru", "confirmErrors": "3"})");
  EXPECT_EQ(answer.status, 400u);
  EXPECT_EQ(json::parse(answer.body).value("problem", ""), "шаг не начат: в запросе страницы неверное поле confirmErrors");
  answer = page.post("/api/step/choose", R"({"path": 7})");
  EXPECT_EQ(answer.status, 400u);
  EXPECT_EQ(json::parse(answer.body).value("problem", ""), "the step was not started: the page's request has a wrong path");
  EXPECT_EQ(page.state()["serial"], 0) << "no step was started";
}

// Every file dropped set to be passed over: the import says nothing was
// written, in a dry run and in a write alike, and the folder stays as it
// stood; the upload's copy is not left in the private folder either.
TEST(DeskRequest, AnImportOfNothingSaysSoAndWritesNothing) {
  RunFixture tree;
  tree.makeDir("data");
  tree.makeDir("scratch");
  {
    DeskInProcess page(tree.path("data"), tree.path("scratch"));
    ASSERT_EQ(page.post("/api/upload?first", "key;name\n1;Иванов\n", {{"x-pfdesk-name", "list.csv"}}).status, 200u);
    for (const char* dry : {"true", "false"}) {
      SCOPED_TRACE(dry);
      const json answer = page.runStep("import", json::parse(std::string(R"({"roles": [], "lang": "ru", "dry": )") + dry + "}"));
      EXPECT_EQ(answer.value("status", ""), "nothing") << answer.dump();
      // The step's language goes with it: pfdesk's is the one it started in.
      EXPECT_EQ(textLanguage(), Language::kEnglish);
    }
  }
  EXPECT_EQ(tree.listing("data"), "");
  EXPECT_EQ(tree.listing("scratch"), "");
}

}  // namespace
