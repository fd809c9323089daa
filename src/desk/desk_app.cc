#include "desk/desk_app.h"

#include <map>
#include <string_view>

#include "check/check_texts.h"
#include "check/rules.h"
#include "desk/desk_texts.h"
#include "desk/gzip_sink.h"
#include "desk/page_files.h"
#include "desk/steps.h"
#include "system/language.h"

namespace {

using nlohmann::json;

// The page loads nothing from elsewhere, runs no inline script, and may not
// be framed by another page.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
    "frame-src 'self'; form-action 'none'; base-uri 'none'; frame-ancestors 'none'";
// The review page: inline style and SVG, no script at all.
constexpr const char* kReviewPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src data:; form-action 'none'; base-uri 'none'; "
    "frame-ancestors 'self'; sandbox allow-same-origin allow-modals";

HttpResponse answer(unsigned status, std::string type, std::string body, const char* policy = kPagePolicy) {
  HttpResponse response{status, std::move(type), std::move(body), {}};
  response.headers = {{"Content-Security-Policy", policy},
                      {"X-Content-Type-Options", "nosniff"},
                      {"Referrer-Policy", "no-referrer"},
                      {"Cache-Control", "no-store"},
                      {"Cross-Origin-Opener-Policy", "same-origin"},
                      {"Cross-Origin-Resource-Policy", "same-origin"}};
  return response;
}

HttpResponse jsonAnswer(const json& value, unsigned status = 200) {
  return answer(status, "application/json; charset=utf-8",
                value.dump(-1, ' ', false, json::error_handler_t::replace));
}

HttpResponse plain(unsigned status, const char* text) { return answer(status, "text/plain; charset=utf-8", text); }

std::string pathOf(const std::string& target) { return target.substr(0, target.find('?')); }

// A text the page sent percent-encoded (encodeURIComponent), as UTF-8.
std::string percentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    if (text[i] == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 && digit(text[i + 2]) >= 0) {
      out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The name a file dropped on the page is known by: the browser sends its
// own name, but a request may send a path (a folder of the client's, "..",
// a drive), which the import would tell and record as the file's; only
// what follows the last / or \ is kept, at most 200 bytes of it, never cut
// inside a letter.
std::string uploadName(const std::string& sent) {
  const std::size_t slash = sent.find_last_of("/\\");
  std::string name = slash == std::string::npos ? sent : sent.substr(slash + 1);
  if (name.size() > 200) {
    std::size_t end = 200;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    name.resize(end);
  }
  return name;
}

}  // namespace

Desk::Desk(Guard guard, std::string scratch, bool folderChosen)
    : guard_(std::move(guard)), scratch_(std::move(scratch)), startLanguage_(textLanguage()), folderChosen_(folderChosen) {}

HttpResponse Desk::handle(const HttpRequest& request) {
  const Guard::Verdict verdict = guard_.judge(request);
  if (verdict == Guard::Verdict::kExchange) {
    HttpResponse response = answer(303, "text/plain; charset=utf-8", "");
    response.headers.emplace_back("Set-Cookie", guard_.sessionCookie());
    response.headers.emplace_back("Location", "/");
    return response;
  }
  if (verdict != Guard::Verdict::kServe) return plain(refusalStatus(verdict), "refused\n");

  const std::string path = pathOf(request.target);
  if (request.method == "POST") {
    constexpr std::string_view kStep = "/api/step/";
    if (path.compare(0, kStep.size(), kStep) == 0) return startStep(path.substr(kStep.size()), request.body);
    if (path == "/api/upload") return upload(request);
    if (path == "/api/close") {
      std::lock_guard lock(mutex_);
      closing_ = true;
      wake_.notify_all();
      return jsonAnswer({{"closed", true}});
    }
    return plain(404, "no such thing\n");
  }
  const std::string file = path == "/" ? "/index.html" : path;
  for (const PageFile& page : pageFiles()) {
    if (page.path != file) continue;
    std::string bytes(page.bytes);
    if (file == "/index.html") {
      const std::string mark = "@TOKEN@";
      bytes.replace(bytes.find(mark), mark.size(), guard_.secrets().token);
    }
    return answer(200, std::string(page.type), std::move(bytes));
  }
  if (path == "/api/texts") return texts();
  if (path == "/favicon.ico") return answer(204, "image/x-icon", "");
  if (path == "/api/step") return stepState();
  if (path == "/api/findings") {
    const std::size_t question = request.target.find('?');
    return findings(question == std::string::npos ? "" : request.target.substr(question + 1));
  }
  std::lock_guard lock(mutex_);
  if (path == "/api/review") {
    if (!check_) return plain(404, "no check yet\n");
    HttpResponse response = answer(200, "text/html; charset=utf-8", "", kReviewPolicy);
    response.headers.emplace_back("Vary", "Accept-Encoding");
    const std::string* accepted = request.header("accept-encoding");
    if (accepted != nullptr && acceptsGzip(*accepted)) {
      response.headers.emplace_back("Content-Encoding", "gzip");
      response.shared = check_->page;  // some megabytes for a large year: not copied
    } else if (!gunzip(*check_->page, response.body)) {
      return plain(500, "the page is lost\n");
    }
    return response;
  }
  if (path == "/api/output/out.txt" || path == "/api/output/hand.txt") {
    if (!reportMade_) return plain(404, "no report made in this folder yet\n");
    const std::string& bytes = path == "/api/output/out.txt" ? outBytes_ : handBytes_;
    HttpResponse response = answer(200, "application/octet-stream", bytes);
    response.headers.emplace_back("Content-Disposition",
                                  std::string("attachment; filename=\"") + path.substr(12) + "\"");
    return response;
  }
  return plain(404, "no such thing\n");
}

// A workbook dropped on the page, its bytes the body, kept in memory; at
// most kMaxUploads at once (a new list of them begins with "first").
HttpResponse Desk::upload(const HttpRequest& request) {
  const std::size_t question = request.target.find('?');
  const std::string query = question == std::string::npos ? "" : request.target.substr(question + 1);
  const std::string* name = request.header("x-pfdesk-name");
  std::lock_guard lock(mutex_);
  if (query == "first") uploads_.clear();
  std::size_t total = request.body.size();
  for (const desk_steps::Upload& kept : uploads_) total += kept.bytes.size();
  if (uploads_.size() >= kMaxUploads || total > kMaxUploadTotal) return plain(413, "too many files\n");
  // The name is shown and recorded, never used for a file.
  std::string shown = name ? uploadName(percentDecoded(*name)) : "";
  uploads_.push_back({std::move(shown), request.body});
  return jsonAnswer({{"upload", uploads_.size() - 1}, {"size", request.body.size()}});
}

// The last check's findings that pass the page's filter, a page of them at
// a time; filtered on the server's thread, from the check kept.
HttpResponse Desk::findings(const std::string& query) {
  std::map<std::string, std::string> values;
  std::size_t at = 0;
  while (at <= query.size() && !query.empty()) {
    const std::size_t end = std::min(query.find('&', at), query.size());
    const std::string pair = query.substr(at, end - at);
    const std::size_t equals = pair.find('=');
    if (equals != std::string::npos) {
      std::string value = pair.substr(equals + 1);
      for (char& c : value) {
        if (c == '+') c = ' ';
      }
      values[pair.substr(0, equals)] = percentDecoded(value);
    }
    at = end + 1;
  }
  std::shared_ptr<const desk_steps::CheckView> view;
  {
    std::lock_guard lock(mutex_);
    view = check_;
  }
  if (!view) return plain(404, "no check yet\n");
  std::size_t offset = 0;
  for (const char c : values["offset"]) {
    if (c < '0' || c > '9' || offset > 1000000000) break;
    offset = offset * 10 + static_cast<std::size_t>(c - '0');
  }
  return jsonAnswer(desk_steps::findings(*view, values["severity"], values["code"], values["file"], values["person"],
                                         offset, 500));
}

HttpResponse Desk::texts() {
  json words = json::object();
  for (const desk_texts::PageWord& word : desk_texts::kPageWords) {
    words[word.key] = {inLanguage(word.text, Language::kEnglish), inLanguage(word.text, Language::kRussian)};
  }
  // The severities in the check's own words.
  for (const Severity severity : {Severity::kError, Severity::kWarning, Severity::kNote}) {
    const Text text = severityWords(severity);
    words[severityName(severity)] = {inLanguage(text, Language::kEnglish), inLanguage(text, Language::kRussian)};
  }
  json months = json::array();
  for (const Text& month : check_texts::kMonthNames) {
    months.push_back({inLanguage(month, Language::kEnglish), inLanguage(month, Language::kRussian)});
  }
  // What the page may take at once, for its words when an upload is refused.
  constexpr std::size_t kMegabyte = 1024 * 1024;
  const json limits = {{"files", kMaxUploads},
                       {"fileMegabytes", ServerLimits{}.uploadBytes / kMegabyte},
                       {"totalMegabytes", kMaxUploadTotal / kMegabyte}};
  return jsonAnswer({{"words", words},
                     {"months", months},
                     {"limits", limits},
                     {"language", startLanguage_ == Language::kRussian ? "ru" : "en"}});
}

HttpResponse Desk::stepState() {
  std::lock_guard lock(mutex_);
  json state = {{"serial", serial_}, {"running", running_}, {"folderChosen", folderChosen_}};
  if (!running_.empty()) {
    const int month = desk_steps::progress.month.load();
    const std::uint64_t rows = desk_steps::progress.rows.load();
    state["progress"] = {{"month", month}, {"rows", rows}, {"file", desk_steps::progress.file.load()}};
    // The check's, the import's and the report's, in words, in the step's
    // language.
    if ((running_ == "check" || running_ == "report" || running_ == "import") && month >= 0 && month <= 12 && (month > 0 || rows > 0)) {
      state["progress"]["text"] =
          month == 0 ? fill(desk_texts::kProgressList, runningLanguage_,
                            {counted(rows, desk_texts::kProgressLines, runningLanguage_)})
                     : fill(desk_texts::kProgressMonth, runningLanguage_,
                            {inLanguage(check_texts::kMonthNames[month], runningLanguage_),
                             counted(rows, desk_texts::kProgressRows, runningLanguage_)});
    }
  } else {
    state["result"] = result_;
  }
  return jsonAnswer(state);
}

HttpResponse Desk::startStep(const std::string& name, const std::string& body) {
  json request = json::parse(body.empty() ? "{}" : body, nullptr, false);
  if (request.is_discarded() || !request.is_object()) return plain(400, "not JSON\n");
  auto text = [&](const char* key) {
    return request.contains(key) && request[key].is_string() ? request[key].get<std::string>() : std::string();
  };
  const Language language = text("lang") == "ru" ? Language::kRussian : Language::kEnglish;
  // A field the page sends, of another type than it sends it, is the
  // request's fault, refused as such rather than taken for its default.
  auto wrong = [&](const std::string& field) {
    return jsonAnswer({{"problem", fill(desk_texts::kWrongField, language, {field})}}, 400);
  };
  for (const auto& [key, value] : request.items()) {
    const bool typed = key == "roles"                      ? value.is_array()
                       : key == "dry" || key == "saveColumns" ? value.is_boolean()
                       : key == "confirmErrors"             ? value.is_number_integer()
                                                            : value.is_string();
    if (!typed) return wrong(key);
  }
  Step step;
  bool needsFolder = true;
  if (name == "folder") {
    step = [] { return desk_steps::folderState(); };
  } else if (name == "choose") {
    needsFolder = false;
    step = [this, path = text("path")] {
      json answer = desk_steps::chooseFolder(path);
      if (!answer.contains("problem")) {
        std::lock_guard lock(mutex_);
        folderChosen_ = true;
        // The last check was of the folder before: its findings' lines would
        // be looked for in this one; its report's files are not this one's.
        check_.reset();
        reportMade_ = false;
        outBytes_.clear();
        handBytes_.clear();
      }
      return answer;
    };
  } else if (name == "folders") {
    needsFolder = false;
    step = [under = text("under")] { return desk_steps::folderChoices(under); };
  } else if (name == "employer") {
    step = [] { return desk_steps::employerState(); };
  } else if (name == "save-employer") {
    step = [request] { return desk_steps::saveEmployer(request); };
  } else if (name == "import") {
    // The uploads as they are when the step is asked for, which its roles
    // name.
    std::vector<desk_steps::Upload> uploads;
    {
      std::lock_guard lock(mutex_);
      uploads = uploads_;
    }
    const json roles = request.contains("roles") ? request["roles"] : json::array();
    if (std::string field = desk_steps::wrongImportRole(roles, uploads.size()); !field.empty()) return wrong(field);
    const bool dry = !request.contains("dry") || request["dry"].get<bool>();
    const bool saveColumns = request.contains("saveColumns") && request["saveColumns"].get<bool>();
    step = [this, uploads = std::move(uploads), roles, dry, saveColumns] {
      json answer = desk_steps::import(uploads, roles, dry, saveColumns, scratch_);
      if (!dry && answer.value("status", "") == "written") {
        std::lock_guard lock(mutex_);
        uploads_.clear();
      }
      return answer;
    };
  } else if (name == "columns") {
    step = [] { return desk_steps::columnSettings(); };
  } else if (name == "save-columns") {
    step = [text = text("text")] { return desk_steps::saveColumnSettings(text); };
  } else if (name == "check") {
    step = [this] {
      {
        // The last check's findings and page go before the new one is made,
        // not beside it: a second check takes no more memory than the first.
        std::lock_guard lock(mutex_);
        check_.reset();
      }
      auto view = std::make_shared<desk_steps::CheckView>();
      json answer = desk_steps::check(*view);
      std::lock_guard lock(mutex_);
      check_ = std::move(view);
      return answer;
    };
  } else if (name == "report") {
    const long confirmed = request.contains("confirmErrors") ? request["confirmErrors"].get<long>() : 0;
    step = [this, confirmed] {
      json answer = desk_steps::report(confirmed);
      // Offered are the files this report wrote: none where it asked to
      // go on first or failed (and left the files before it as they were).
      const bool made = answer.value("status", -1) == 0;
      std::string out, hand, name;
      if (made) {
        desk_steps::outputBytes("out", out, name);
        desk_steps::outputBytes("hand", hand, name);
      }
      std::lock_guard lock(mutex_);
      outBytes_ = std::move(out);
      handBytes_ = std::move(hand);
      reportMade_ = made;
      return answer;
    };
  } else {
    return plain(404, "no such step\n");
  }
  std::lock_guard lock(mutex_);
  if (!running_.empty() || closing_) return jsonAnswer({{"busy", true}}, 409);
  if (needsFolder && !folderChosen_) {
    return jsonAnswer({{"noFolder", true}, {"problem", inLanguage(desk_texts::kNoFolderYet, language)}}, 409);
  }
  running_ = name;
  runningLanguage_ = language;
  // Nothing of the step before is shown as this one's progress.
  desk_steps::progress.month = -1;
  desk_steps::progress.rows = 0;
  desk_steps::progress.file = 0;
  ++serial_;
  pending_ = [step = std::move(step), language] {
    setTextLanguage(language);
    return step();
  };
  wake_.notify_all();
  return jsonAnswer({{"serial", serial_}});
}

void Desk::runSteps() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return closing_ || pending_; });
    if (closing_) return;
    Step step = std::move(pending_);
    pending_ = nullptr;
    lock.unlock();
    json result;
    try {
      result = step();
    } catch (const std::bad_alloc&) {
      result = {{"problem", "out of memory"}};
    } catch (const std::exception& error) {
      result = {{"problem", error.what()}};
    }
    // The step's language was the page's; pfdesk's own is again the one it
    // started in (its last words on the console, and the next step's until
    // it sets its own).
    setTextLanguage(startLanguage_);
    lock.lock();
    result_ = std::move(result);
    running_.clear();
  }
}
