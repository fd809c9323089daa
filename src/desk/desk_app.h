#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "desk/guard.h"
#include "desk/http_server.h"
#include "desk/import_step.h"
#include "desk/steps.h"
#include "system/language.h"

// The page's server side: what each request is answered with, and the
// steps it starts. A step runs on the thread that calls runSteps() (the
// main thread, where a run's signals are taken; see system/signal_cleanup.h),
// one at a time, in the data folder; the folder's lock is taken by the step
// (the run's own lock), so it is held only while a step runs. The page
// starts a step with a POST and asks for its state until it is done, so that
// no request waits for a run.
class Desk {
 public:
  // scratch: a private folder of the program's own; folderChosen: whether
  // the working directory is the data folder already.
  Desk(Guard guard, std::string scratch, bool folderChosen);

  HttpResponse handle(const HttpRequest& request);

  // The workbooks dropped on the page at once: at most so many, of so many
  // bytes in all (each, at most ServerLimits::uploadBytes).
  static constexpr std::size_t kMaxUploads = 16;
  static constexpr std::size_t kMaxUploadTotal = 160 * 1024 * 1024;

  // Runs the steps the page starts, until the page's Close.
  void runSteps();

 private:
  using json = nlohmann::json;
  using Step = std::function<json()>;
  HttpResponse startStep(const std::string& name, const std::string& body);
  HttpResponse stepState();
  HttpResponse texts();
  HttpResponse upload(const HttpRequest& request);
  HttpResponse findings(const std::string& query);

  Guard guard_;
  std::string scratch_;
  // The language pfdesk started in, the page's first: the run's own is the
  // steps' (set on the main thread for each, and this again after it),
  // never read by the server's.
  Language startLanguage_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool folderChosen_;
  bool closing_ = false;
  Step pending_;
  std::string running_;        // the step's name while it runs or waits
  Language runningLanguage_ = Language::kEnglish;  // its language
  std::uint64_t serial_ = 0;   // of the last step started
  json result_;                // of the last step done
  std::shared_ptr<const desk_steps::CheckView> check_;  // the last check
  std::string outBytes_, handBytes_;  // of the last report
  bool reportMade_ = false;           // in the data folder chosen
  std::vector<desk_steps::Upload> uploads_;  // the workbooks dropped on the page
};
