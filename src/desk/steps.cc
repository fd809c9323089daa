#include "desk/steps.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <set>

#include "check/check_run.h"
#include "check/json_report.h"
#include "check/review_page.h"
#include "check/rules.h"
#include "desk/desk_texts.h"
#include "desk/gzip_sink.h"
#include "output/byte_sink.h"
#include "output/cp866.h"
#include "output/text_writer.h"
#include "run/conversion_run.h"
#include "run/failure.h"
#include "run/input_file.h"
#include "run/settings.h"
#include "system/desk_platform.h"
#include "system/file.h"
#include "system/folder.h"
#include "system/language.h"
#include "system/local_date.h"
#include "system/replacement_file.h"

namespace desk_steps {

namespace {

std::string streamText(std::FILE* stream) {
  std::string text;
  if (stream == nullptr) return text;
  std::fflush(stream);
  std::rewind(stream);
  char block[4096];
  while (std::size_t got = std::fread(block, 1, sizeof block, stream)) text.append(block, got);
  return text;
}

struct Stream {
  std::FILE* file = scratchStream();
  ~Stream() {
    if (file) std::fclose(file);
  }
};

// The inputs and outputs by their DOS names, as the run names them.
struct Known {
  const char* dosPath;
  const char* kind;  // "list", "sheet", "settings", "output"
  int month;
};
std::vector<Known> knownFiles() {
  std::vector<Known> files{{"\\gotprog\\ok\\cpisok", "list", 0}};
  static const char* sheets[12] = {"\\zarplata\\vedzar.1", "\\zarplata\\vedzar.2", "\\zarplata\\vedzar.3",
                                   "\\zarplata\\vedzar.4", "\\zarplata\\vedzar.5", "\\zarplata\\vedzar.6",
                                   "\\zarplata\\vedzar.7", "\\zarplata\\vedzar.8", "\\zarplata\\vedzar.9",
                                   "\\zarplata\\vedzar.10", "\\zarplata\\vedzar.11", "\\zarplata\\vedzar.12"};
  for (int month = 1; month <= 12; ++month) files.push_back({sheets[month - 1], "sheet", month});
  files.push_back({"pfreport.toml", "settings", 0});
  files.push_back({"out.txt", "output", 0});
  files.push_back({"hand.txt", "output", 0});
  return files;
}

std::uint64_t lineCount(const std::string& path) {
  File file;
  if (File::openExisting(path, file) != 0) return 0;
  std::uint64_t lines = 0;
  bool open = false;  // a last line without its line feed
  char block[1 << 16];
  for (;;) {
    std::size_t got = 0;
    if (file.read(block, sizeof block, got) != 0 || got == 0) break;
    lines += static_cast<std::uint64_t>(std::count(block, block + got, '\n'));
    open = block[got - 1] != '\n';
  }
  return lines + (open ? 1 : 0);
}

// A text file's CP866 bytes as UTF-8, line ends kept.
std::string textOf(std::string_view bytes) {
  std::string text;
  appendUtf8FromCp866(bytes, text);
  return text;
}

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

json folderState() {
  json files = json::array();
  for (const Known& known : knownFiles()) {
    InputFile found;
    json file = {{"name", known.dosPath}, {"kind", known.kind}, {"month", known.month}};
    if (Failure failure = settleInput(known.dosPath, found)) {
      file["problem"] = failureText(failure);
    } else {
      file["path"] = found.path;
      FolderEntry facts;
      const bool exists = pathFacts(found.path, facts) == 0 && !facts.folder;
      file["exists"] = exists;
      if (exists) {
        file["size"] = facts.size;
        file["modified"] = facts.modified;
        if (std::string(known.kind) != "settings") file["rows"] = lineCount(found.path);
      }
    }
    files.push_back(std::move(file));
  }
  return {{"folder", workingFolder()}, {"files", std::move(files)}};
}

json chooseFolder(const std::string& path) {
  FolderEntry facts;
  if (path.empty() || pathFacts(path, facts) != 0 || !facts.folder) {
    return {{"problem", fill(desk_texts::kNoSuchFolder, {path})}};
  }
  if (int error = changeFolder(path)) return {{"problem", fill(desk_texts::kCannotUseFolder, {path, errorText(error)})}};
  return folderState();
}

json folderChoices(const std::string& under) {
  std::string folder = under.empty() ? workingFolder() : under;
  if (folder.empty()) folder = homeFolder();
  std::vector<FolderEntry> entries;
  json answer = {{"under", folder}};
  if (int error = listFolder(folder, entries)) {
    answer["problem"] = fill(desk_texts::kCannotUseFolder, {folder, errorText(error)});
    return answer;
  }
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries) {
    if (entry.folder && !entry.name.empty() && entry.name[0] != '.') names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  answer["folders"] = names;
  // The folder above: "/" at the top, "C:/" on a Windows drive's.
  const std::size_t slash = folder.find_last_of('/', folder.size() > 1 ? folder.size() - 2 : 0);
  std::string parent = slash == std::string::npos ? "" : folder.substr(0, slash + 1);
  if (parent.size() > 1 && parent.back() == '/' && parent[parent.size() - 2] != ':') parent.pop_back();
  answer["parent"] = parent;
  return answer;
}

json employerState() {
  Settings settings;
  json answer;
  if (Failure failure = readSettings(settings)) {
    answer["problem"] = failureText(failure);
    answer["line"] = failure.line;
    answer["path"] = failure.path;
    return answer;
  }
  answer["fromFile"] = settings.fromFile;
  answer["path"] = settings.fromFile ? settings.path : "pfreport.toml";
  const EmployerHeader& employer = settings.employer;
  answer["registration"] = employer.registration;
  answer["name"] = utf8FromCp866(employer.name);
  answer["number"] = employer.packNumber;
  answer["date"] = twoDigits(employer.packDate.day) + "/" + twoDigits(employer.packDate.month) + "/" +
                   std::to_string(employer.packDate.year);
  return answer;
}

namespace {

// A TOML basic string: quotes and backslashes escaped, control bytes as \u.
std::string tomlString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

json saveEmployer(const json& form) {
  auto field = [&](const char* name) { return form.contains(name) && form[name].is_string() ? form[name].get<std::string>() : std::string(); };
  const std::string number = field("number");
  bool numeric = !number.empty() && number.size() <= 18;
  for (const char c : number) numeric = numeric && c >= '0' && c <= '9';
  // The text as a person would write it; lines 2, 3, 5 and 6 hold the fields.
  const std::string text = "[employer]\nregistration = " + tomlString(field("registration")) + "\nname = " +
                           tomlString(field("name")) + "\n[pack]\nnumber = " + (numeric ? number : tomlString(number)) +
                           "\ndate = " + tomlString(field("date")) + "\n";
  EmployerHeader employer;
  if (std::optional<SettingsProblem> problem = parseSettings(text, employer)) {
    static const std::map<std::uint64_t, const char*> fields = {{2, "registration"}, {3, "name"}, {5, "number"}, {6, "date"}};
    const auto at = fields.find(problem->line);
    return {{"problem", problem->what}, {"field", at == fields.end() ? "" : at->second}};
  }
  Settings settings;
  std::string path = "pfreport.toml";
  InputFile found;
  if (Failure failure = settleInput("pfreport.toml", found)) return {{"problem", failureText(failure)}};
  FolderEntry facts;
  if (pathFacts(found.path, facts) == 0) path = found.path;
  File lock;
  if (int error = File::lockFolder(".", lock)) {
    return {{"problem", error == EWOULDBLOCK ? failureText(Failure{Failure::Kind::kFolderInUse, "."})
                                              : failureText(Failure{Failure::Kind::kFolderUnlistable, ".", error})}};
  }
  ReplacementFile file;
  int error = file.create(path);
  if (error == 0) error = file.write(text.data(), text.size());
  if (error == 0) error = file.commit();
  if (error != 0) return {{"problem", fill(desk_texts::kCannotWrite, {path, errorText(error)})}};
  json answer = employerState();
  answer["saved"] = path;
  return answer;
}

namespace {

// Reads a file's lines forward, one asked for at a time.
class LineCursor {
 public:
  bool open(const std::string& path) {
    file_ = File();
    line_ = 0;
    at_ = got_ = 0;
    ended_ = false;
    return File::openExisting(path, file_) == 0;
  }
  // Line number (from 1, not before the last asked for), at most 400 bytes
  // of it, without its line end.
  std::string line(std::uint64_t number) {
    std::string text;
    while (line_ + 1 < number && skipLine()) {
    }
    if (line_ + 1 != number) return {};
    bool more = true;
    while (more) {
      if (at_ == got_ && !fill()) break;
      const char* begin = block_ + at_;
      const char* feed = static_cast<const char*>(std::memchr(begin, '\n', got_ - at_));
      const std::size_t size = feed ? static_cast<std::size_t>(feed - begin) : got_ - at_;
      if (text.size() < 400) text.append(begin, std::min(size, 400 - text.size()));
      at_ += size + (feed ? 1 : 0);
      more = feed == nullptr;
    }
    ++line_;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
  }

 private:
  bool fill() {
    if (ended_) return false;
    at_ = 0;
    if (file_.read(block_, sizeof block_, got_) != 0 || got_ == 0) {
      got_ = 0;
      ended_ = true;
      return false;
    }
    return true;
  }
  bool skipLine() {
    for (;;) {
      if (at_ == got_ && !fill()) return false;
      const char* begin = block_ + at_;
      const char* feed = static_cast<const char*>(std::memchr(begin, '\n', got_ - at_));
      if (feed) {
        at_ += static_cast<std::size_t>(feed - begin) + 1;
        ++line_;
        return true;
      }
      at_ = got_;
    }
  }
  File file_;
  std::uint64_t line_ = 0;  // lines passed
  char block_[1 << 16];
  std::size_t at_ = 0, got_ = 0;
  bool ended_ = false;
};

// The stamp of the file at path: its size and time, or that there is none.
CheckView::Stamp stampOf(const std::string& path) {
  FolderEntry facts;
  CheckView::Stamp stamp;
  if (pathFacts(path, facts) == 0 && !facts.folder) stamp = {true, facts.size, facts.modified};
  return stamp;
}

// The findings' lines, read from their files and decoded as they are
// asked for: the findings come in file and line order, so each file is
// read once, forward, to the last line asked for; a file changed since the
// check (its stamp another) is not read.
class FindingLines {
 public:
  explicit FindingLines(const CheckView& view) : view_(view), cursor_(std::make_unique<LineCursor>()) {}
  // Finding i's line, decoded ("" when its file cannot be read), i after the
  // one asked for before; nullptr for a finding about a whole file, and for
  // one whose file changed.
  const std::string* line(std::size_t i) {
    const CheckReport& report = *view_.report;
    const Finding& finding = report.findings.kept()[i];
    if (finding.line == 0 || finding.file >= report.paths.size()) return nullptr;
    if (finding.file != openFile_) {
      openFile_ = finding.file;
      const std::string& path = report.paths[finding.file];
      const bool settings = path.size() >= 5 && path.compare(path.size() - 5, 5, ".toml") == 0;
      const CheckView::Stamp stamp = stampOf(path);
      unchanged_ = finding.file < view_.stamps.size() && stamp == view_.stamps[finding.file];
      if (!unchanged_) changed_.push_back(path);
      readable_ = unchanged_ && !settings && stamp.exists && cursor_->open(path);
      lastLine_ = 0;
      last_.clear();
    }
    if (!unchanged_) return nullptr;
    if (readable_ && finding.line > lastLine_) {
      last_ = utf8FromCp866(cursor_->line(finding.line));
      lastLine_ = finding.line;
    }
    if (!readable_ || finding.line != lastLine_) last_.clear();
    return &last_;
  }
  // The files changed since the check, as far as they were come to.
  const std::vector<std::string>& changed() const { return changed_; }

 private:
  const CheckView& view_;
  std::unique_ptr<LineCursor> cursor_;  // its block is 64 KB: not on the stack
  std::size_t openFile_ = ~std::size_t{0};
  bool unchanged_ = false, readable_ = false;
  std::uint64_t lastLine_ = 0;
  std::string last_;  // the line last read, for the findings of the same line
  std::vector<std::string> changed_;
};

// Text folded for a search that ignores case: ASCII and Cyrillic letters
// (А-Я, Ё) in lower case, as UTF-8.
std::string folded(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xD0 && i + 1 < out.size()) {
      const auto d = static_cast<unsigned char>(out[i + 1]);
      if (d >= 0x90 && d <= 0x9F) {
        out[i + 1] = static_cast<char>(d + 0x20);
      } else if (d >= 0xA0 && d <= 0xAF) {
        out[i] = static_cast<char>(0xD1);
        out[i + 1] = static_cast<char>(d - 0x20);
      } else if (d == 0x81) {
        out[i] = static_cast<char>(0xD1);
        out[i + 1] = static_cast<char>(0x91);
      }
      ++i;
    }
  }
  return out;
}

}  // namespace

json check(CheckView& view) {
  progress.rows = 0;
  progress.month = -1;
  auto report = std::make_shared<CheckReport>(checkFolder(true, true, &progress.month, &progress.rows));
  view.stamps.clear();
  for (const std::string& path : report->paths) view.stamps.push_back(stampOf(path));
  PageOptions options;
  options.date = localDate();
  // Deflated as it is made: the page whole (15 MB for a year of 10,000
  // persons) is never held, beside the check, which pfcheck --all --html
  // holds with it.
  GzipSink page;
  if (!writeReviewPage(*report, options, page) || !page.close()) throw std::bad_alloc();
  view.page = std::make_shared<const std::string>(page.take());
  view.language = textLanguage();
  std::map<std::string, std::size_t> codes, files;
  std::map<std::string, std::string> summaries;
  std::size_t severities[3] = {};
  for (const Finding& finding : report->findings.kept()) {
    ++codes[finding.code];
    if (finding.file < report->paths.size()) ++files[report->paths[finding.file]];
    ++severities[static_cast<int>(finding.severity)];
    summaries.try_emplace(finding.code, tr(ruleRow(finding.rule).summary));
  }
  json kinds = json::array();
  for (const auto& [code, count] : codes) kinds.push_back({{"code", code}, {"count", count}, {"summary", summaries[code]}});
  json fileList = json::array();
  for (const auto& [path, count] : files) fileList.push_back({{"path", path}, {"count", count}});
  json severityList = json::array();
  for (const Severity severity : {Severity::kError, Severity::kWarning, Severity::kNote}) {
    if (severities[static_cast<int>(severity)] > 0) severityList.push_back(severityName(severity));
  }
  json answer = {{"status", report->errors + report->warnings > 0 ? 1 : 0},
                 {"counts", {{"errors", report->errors}, {"warnings", report->warnings}, {"notes", report->notes}}},
                 // pfreport's own line where it stops before writing out.txt
                 {"stop", report->stop ? report->stop->message : std::string()},
                 {"kept", report->findings.kept().size()},
                 {"severities", std::move(severityList)},
                 {"kinds", std::move(kinds)},
                 {"files", std::move(fileList)}};
  view.report = std::move(report);
  return answer;
}

json findings(const CheckView& view, const std::string& severity, const std::string& code, const std::string& file,
              const std::string& person, std::size_t offset, std::size_t limit) {
  json shown = json::array();
  std::size_t passing = 0;
  if (!view.report) return {{"total", 0}, {"findings", std::move(shown)}};
  const CheckReport& report = *view.report;
  const std::string wanted = folded(person);
  const std::vector<Finding>& kept = report.findings.kept();
  FindingLines lines(view);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const Finding& finding = kept[i];
    const std::string& path = finding.file < report.paths.size() ? report.paths[finding.file] : std::string();
    if (!severity.empty() && severity != severityName(finding.severity)) continue;
    if (!code.empty() && code != finding.code) continue;
    if (!file.empty() && file != path) continue;
    if (!wanted.empty() && folded(finding.text).find(wanted) == std::string::npos) {
      const std::string* line = lines.line(i);
      if (line == nullptr || folded(*line).find(wanted) == std::string::npos) continue;
    }
    if (passing++ < offset || shown.size() >= limit) continue;
    const RuleRow& rule = ruleRow(finding.rule);
    json item = {{"file", path},
                 {"line", finding.line > 0 ? json(finding.line) : json(nullptr)},
                 {"severity", severityName(finding.severity)},
                 {"code", finding.code},
                 {"text", finding.text},
                 {"summary", inLanguage(rule.summary, view.language)},
                 {"fix", inLanguage(rule.fix, view.language)}};
    if (const std::string* line = lines.line(i)) item["decoded"] = *line;
    // The workbook's row the line came from, where pfimport's record says.
    if (std::string place = report.sourcePlace(finding.file, finding.line); !place.empty()) item["source"] = place;
    shown.push_back(std::move(item));
  }
  return {{"total", passing}, {"findings", std::move(shown)}, {"changed", lines.changed()}};
}

namespace {

// Follows the run's console as it writes: the list's lines (one key a
// line, and the last once more where the list ends), then each month, begun
// by a line of its number alone after an empty line, and its credited rows
// (one a line), into the step's progress, up to the summary after an empty
// line; and keeps the console's last lines for the summary.
class ConsoleTail : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    for (const char* at = data; at < data + size; ++at) {
      if (*at == '\r') continue;
      if (*at != '\n') {
        if (line_.size() < 16) line_ += *at;
        ++lineSize_;
        continue;
      }
      const bool number = !line_.empty() && lineSize_ <= 2 &&
                          line_.find_first_not_of("0123456789") == std::string::npos;
      if (number && afterEmpty_) {
        progress.month = std::stoi(line_);
        progress.rows = 0;
      } else if (lineSize_ > 0 && afterEmpty_) {
        summary_ = true;  // "All people: N" after the last month: no row of it
      } else if (lineSize_ > 0 && !summary_) {
        ++progress.rows;
      }
      afterEmpty_ = lineSize_ == 0;
      line_.clear();
      lineSize_ = 0;
    }
    tail_.append(data, size);
    if (tail_.size() > 8192) tail_.erase(0, tail_.size() - 4096);
    return true;
  }
  std::string lastLines(std::size_t count) const {
    std::size_t begin = tail_.size();
    if (begin > 0 && tail_[begin - 1] == '\n') --begin;
    for (std::size_t i = 0; i < count && begin > 0; ++i) {
      const std::size_t feed = tail_.rfind('\n', begin - 1);
      begin = feed == std::string::npos ? 0 : feed;
    }
    if (begin < tail_.size() && tail_[begin] == '\n') ++begin;
    return tail_.substr(begin);
  }

 private:
  std::string tail_;
  std::string line_;           // the line being written, its first bytes
  std::size_t lineSize_ = 0;
  bool afterEmpty_ = false;    // the line before was empty
  bool summary_ = false;       // the months have ended
};

}  // namespace


Progress progress;

json report(long errorsConfirmed) {
  // The errors that stand, as the check finds them.
  const long errors = static_cast<long>(checkFolder(false, false).errors);
  if (errors > 0 && errorsConfirmed != errors) return {{"confirm", errors}};

  Stream told;
  if (!told.file) return {{"problem", tr(desk_texts::kNoScratch)}};
  progress.month = 0;
  progress.rows = 0;
  ConsoleTail tail;
  TextWriter console(tail);
  const int status = runConversion(console, told.file);
  console.close();
  json answer = {{"status", status}, {"told", streamText(told.file)}, {"summary", textOf(tail.lastLines(3))}};
  for (const char* which : {"out", "hand"}) {
    std::string bytes, name;
    if (outputBytes(which, bytes, name)) {
      answer[which] = textOf(std::string_view(bytes).substr(0, 4 << 20));
      answer[std::string(which) + "Size"] = bytes.size();
    }
  }
  return answer;
}

bool outputBytes(const std::string& which, std::string& bytes, std::string& name) {
  const char* dosPath = which == "out" ? "out.txt" : which == "hand" ? "hand.txt" : nullptr;
  if (dosPath == nullptr) return false;
  InputFile found;
  FolderEntry facts;
  if (settleInput(dosPath, found) || pathFacts(found.path, facts) != 0) return false;
  name = dosPath;
  bytes.clear();
  return readWholeFile(found.path, bytes) == 0;
}

}  // namespace desk_steps
