// pfdesk's server side in this process: requests handed to it as its server
// hands them, with the page's secret, cookie and token, and its steps run on
// a thread of their own as on pfdesk's main thread, in a data folder of the
// test's.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desk/desk_app.h"
#include "run_fixture.h"
#include "system/desk_platform.h"
#include "system/folder.h"

class DeskInProcess {
 public:
  using json = nlohmann::json;
  using Headers = std::vector<std::pair<std::string, std::string>>;

  // folder the data folder (the working folder while the desk lasts), the
  // uploads' copies in scratch.
  DeskInProcess(const std::string& folder, const std::string& scratch) : previous_(workingFolder()) {
    EXPECT_EQ(changeFolder(folder), 0);
    desk_ = std::make_unique<Desk>(Guard({"s3cr3t", "c00k1e", "t0k3n"}, 8123), scratch, true);
    steps_ = std::thread([this] { desk_->runSteps(); });
  }
  // The tree the data folder, its folder scratch made for the copies.
  explicit DeskInProcess(const RunFixture& tree) : DeskInProcess(tree.dir(), made(tree, "scratch")) {}
  ~DeskInProcess() {
    post("/api/close", "{}");
    steps_.join();
    EXPECT_EQ(changeFolder(previous_), 0);
  }
  DeskInProcess(const DeskInProcess&) = delete;
  DeskInProcess& operator=(const DeskInProcess&) = delete;

  HttpResponse get(const std::string& target, const Headers& more = {}) {
    HttpRequest request{"GET", target, {{"host", "127.0.0.1:8123"}, {"cookie", "pfdesk-8123=c00k1e"}}, ""};
    request.headers.insert(request.headers.end(), more.begin(), more.end());
    return desk_->handle(request);
  }
  HttpResponse post(const std::string& target, const std::string& body, const Headers& more = {}) {
    HttpRequest request{"POST", target,
                        {{"host", "127.0.0.1:8123"},
                         {"cookie", "pfdesk-8123=c00k1e"},
                         {"origin", "http://127.0.0.1:8123"},
                         {"x-pfdesk-token", "t0k3n"}},
                        body};
    request.headers.insert(request.headers.end(), more.begin(), more.end());
    return desk_->handle(request);
  }
  static std::string bodyOf(const HttpResponse& response) {
    return response.shared ? *response.shared : response.body;
  }
  json getJson(const std::string& target) { return json::parse(bodyOf(get(target))); }
  json state() { return getJson("/api/step"); }

  // Starts a step and asks for its state until it is done, each state seen
  // meanwhile to whileRunning; its result.
  json runStep(const std::string& name, const json& body, const std::function<void(const json&)>& whileRunning = {}) {
    const HttpResponse started = post("/api/step/" + name, body.dump());
    EXPECT_EQ(started.status, 200u) << started.body;
    const json serial = json::parse(started.body)["serial"];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < deadline) {
      const json now = state();
      if (now["serial"] == serial && now["running"] == "") return now["result"];
      if (whileRunning) whileRunning(now);
      std::this_thread::yield();
    }
    ADD_FAILURE() << "the step " << name << " never ended";
    return json::object();
  }

 private:
  static std::string made(const RunFixture& tree, const std::string& folder) {
    tree.makeDir(folder);
    return tree.path(folder);
  }

  std::string previous_;
  std::unique_ptr<Desk> desk_;
  std::thread steps_;
};
