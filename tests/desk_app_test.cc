#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "desk/desk_app.h"
#include "run_fixture.h"
#include "system/folder.h"
#include "system/language.h"

namespace {

using nlohmann::json;

constexpr unsigned short kPort = 8123;

// pfdesk's requests answered in this process, as the page makes them, with
// its steps run on a thread of their own until the page's Close.
class PageSession {
 public:
  explicit PageSession(const std::string& scratch)
      : desk_(Guard({"s3cr3t", "c00k1e", "t0k3n"}, kPort), scratch, true), steps_([this] { desk_.runSteps(); }) {}
  ~PageSession() {
    post("/api/close", "");
    steps_.join();
  }

  HttpResponse post(const std::string& target, std::string body,
                    std::vector<std::pair<std::string, std::string>> more = {}) {
    std::vector<std::pair<std::string, std::string>> headers = {
        {"host", "127.0.0.1:8123"}, {"cookie", "pfdesk-8123=c00k1e"}, {"origin", "http://127.0.0.1:8123"},
        {"x-pfdesk-token", "t0k3n"}};
    headers.insert(headers.end(), more.begin(), more.end());
    return desk_.handle(HttpRequest{"POST", target, std::move(headers), std::move(body)});
  }
  json state() {
    const HttpResponse response = desk_.handle(
        HttpRequest{"GET", "/api/step", {{"host", "127.0.0.1:8123"}, {"cookie", "pfdesk-8123=c00k1e"}}, ""});
    return json::parse(response.body);
  }
  // The answer of the step started by body, once it is done.
  json step(const std::string& name, const std::string& body) {
    const HttpResponse started = post("/api/step/" + name, body);
    EXPECT_EQ(started.status, 200u) << started.body;
    const std::uint64_t serial = json::parse(started.body).value("serial", std::uint64_t{0});
    for (int wait = 0; wait < 3000; ++wait) {
      json now = state();
      if (now["serial"] == serial && now["running"] == "") return now["result"];
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the step " << name << " never ended";
    return json::object();
  }

 private:
  Desk desk_;
  std::thread steps_;
};

// The import's request as the page sends it, and every field of it another
// client could send otherwise: each wrong one is refused before any step
// starts, its name said in the request's language; none is taken for its
// default, nor ends as a step's failure.
TEST(DeskRequest, AWrongFieldIsRefusedByItsName) {
  RunFixture tree;
  PageSession page(tree.dir());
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
  const std::string previous = std::filesystem::current_path().string();
  ASSERT_EQ(changeFolder(tree.path("data")), 0);
  {
    PageSession page(tree.path("scratch"));
    ASSERT_EQ(page.post("/api/upload?first", "key;name\n1;Иванов\n", {{"x-pfdesk-name", "list.csv"}}).status, 200u);
    for (const char* dry : {"true", "false"}) {
      SCOPED_TRACE(dry);
      const json answer = page.step("import", std::string(R"({"roles": [], "lang": "ru", "dry": )") + dry + "}");
      EXPECT_EQ(answer.value("status", ""), "nothing") << answer.dump();
      // The step's language goes with it: pfdesk's is the one it started in.
      EXPECT_EQ(textLanguage(), Language::kEnglish);
    }
  }
  ASSERT_EQ(changeFolder(previous), 0);
  EXPECT_EQ(tree.listing("data"), "");
  EXPECT_EQ(tree.listing("scratch"), "");
}

}  // namespace
