#include "desk/import_step.h"

#include <cstdint>
#include <map>
#include <utility>

#include "desk/desk_texts.h"
#include "desk/progress.h"
#include "import/column_map.h"
#include "import/import_run.h"
#include "import/import_texts.h"
#include "import/workbook_source.h"
#include "system/desk_platform.h"
#include "system/file.h"
#include "system/language.h"
#include "system/replacement_file.h"
#include "system/signal_cleanup.h"

// Apart from steps.cc: the import's names and the check's are of two
// libraries that are never in one program but this one.
namespace desk_steps {

namespace {

// The import's words as it goes, kept for the page, each place named by the
// browser's name of the file.
class ImportTeller : public ImportListener {
 public:
  explicit ImportTeller(std::vector<std::pair<std::string, std::string>> names) : names_(std::move(names)) {}
  void fileBegun(const ImportedFile& file) override {
    progress.rows = 0;
    progress.month = file.input.layout == Layout::kList ? 0 : file.input.month;
    ++progress.file;
  }
  void problem(const ImportedFile& file, const std::string& place, const ImportNote& note) override {
    if (problems.size() < 2000) {
      problems.push_back({{"file", shown(file.input.shownName())}, {"place", shown(place)}, {"what", note.what}});
    }
  }
  std::string shown(std::string text) const {
    for (const auto& [ours, theirs] : names_) {
      for (std::size_t at = text.find(ours); at != std::string::npos; at = text.find(ours, at + theirs.size())) {
        text.replace(at, ours.size(), theirs);
      }
    }
    return text;
  }
  json problems = json::array();

 private:
  std::vector<std::pair<std::string, std::string>> names_;  // the file's name here, and the browser's
};

// A name's ending, when it is one the import reads; the file is named ours
// with it.
std::string extensionOf(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const char* known : {"csv", "txt", "xlsx", "ods", "tsv"}) {
    if (extension == known) return "." + extension;
  }
  return ".dat";
}

const char* statusName(ImportStatus status) {
  switch (status) {
    case ImportStatus::kWritten:
      return "written";
    case ImportStatus::kWouldWrite:
      return "wouldWrite";
    case ImportStatus::kRefused:
      return "refused";
    case ImportStatus::kNotRead:
      return "notRead";
    case ImportStatus::kFolderInUse:
      return "folderInUse";
    case ImportStatus::kNotWritten:
      return "notWritten";
    default:
      return "outOfMemory";
  }
}

}  // namespace

json import(const std::vector<Upload>& uploads, const json& roles, bool dry, bool saveColumns,
            const std::string& scratch) {
  ImportRequest request;
  request.dry = dry;
  request.saveColumns = saveColumns && !dry;
  request.rowsRead = &progress.rows;
  std::vector<std::string> written;
  std::vector<std::pair<std::string, std::string>> names;
  auto removeWritten = [&] {
    for (const std::string& path : written) {
      removePath(path);
      unregisterTemporary(path.c_str());
    }
  };
  std::map<std::size_t, std::string> paths;  // of each upload written, by its index
  for (const json& role : roles) {  // as wrongImportRole lets through
    const std::size_t index = role["upload"].get<std::size_t>();
    std::string& path = paths[index];
    if (path.empty()) {  // one copy of an upload whose sheets become several inputs
      path = scratch + "/input-" + std::to_string(index + 1) + extensionOf(uploads[index].name);
      // Registered before it stands, so that a signal that ends pfdesk
      // while the import runs removes it (system/signal_cleanup.h).
      registerTemporary(path.c_str());
      written.push_back(path);
      ReplacementFile file;
      int error = file.create(path);
      if (error == 0) error = file.write(uploads[index].bytes.data(), uploads[index].bytes.size());
      if (error == 0) error = file.commit();
      if (error != 0) {
        removeWritten();
        return {{"problem", fill(desk_texts::kCannotWrite, {uploads[index].name, errorText(error)})}};
      }
      names.emplace_back(path, uploads[index].name);
    }
    // A workbook alone gives its sheets by what they name, as pfimport's
    // FILE given alone; a role picked by the user gives the file or sheet.
    const std::string layout = role["layout"].get<std::string>();
    const int month = layout == "sheet" ? static_cast<int>(role["month"].get<std::int64_t>()) : 0;
    std::string given = path, name = uploads[index].name;
    if (role.contains("sheet") && !role["sheet"].get<std::string>().empty()) {
      given += ":" + role["sheet"].get<std::string>();
      name += ":" + role["sheet"].get<std::string>();
    }
    request.given.push_back({given, layout == "list", month, name});
  }
  if (request.given.empty()) return {{"status", "nothing"}, {"dry", dry}};  // every file passed over
  // The sheets of each workbook, for the page to pick each one's role; the
  // workbooks held meanwhile, so that the import reads each once.
  json books = json::array();
  std::vector<std::shared_ptr<const OpenWorkbook>> held;
  for (const auto& [index, path] : paths) {
    std::string failure;  // a workbook that cannot be opened is told by the plan
    if (!looksLikeWorkbook(path)) continue;
    if (std::shared_ptr<const OpenWorkbook> book = openWorkbook(path, uploads[index].name, failure)) {
      books.push_back({{"upload", index}, {"sheets", book->book.sheetNames()}});
      held.push_back(std::move(book));
    }
  }
  ImportTeller teller(names);
  progress.file = 0;
  const ImportOutcome outcome = runImport(request, &teller);
  held.clear();
  removeWritten();
  // Which file and sheet became which legacy file, before any was read;
  // each with the upload and the sheet it is, for the page's picks.
  json planned = json::array();
  for (const PlannedInput& input : outcome.plan.inputs) {
    json item = {{"input", teller.shown(input.shownName())},
                 {"target", plannedTarget(request.folder, input)},
                 {"list", input.list},
                 {"month", input.month},
                 {"found", input.found}};
    for (const auto& [index, path] : paths) {
      if (input.path == path || (input.path.starts_with(path) && input.path[path.size()] == ':')) {
        item["upload"] = index;
        item["sheet"] = input.path.size() > path.size() ? input.path.substr(path.size() + 1) : "";
      }
    }
    planned.push_back(std::move(item));
  }
  json passedOver = json::array();
  for (const std::string& sheet : outcome.plan.passedOver) passedOver.push_back(teller.shown(sheet));
  json planProblems = json::array();
  for (const std::string& problem : outcome.plan.problems) planProblems.push_back(teller.shown(problem));
  json files = json::array();
  for (const ImportedFile& file : outcome.files) {
    json changes = json::array();
    for (const ChangeCount& count : file.changes) changes.push_back(changeCountText(count));
    json problems = json::array();
    for (const ImportNote& note : file.problems) problems.push_back({{"line", note.line}, {"what", note.what}});
    std::string counts = fileCountsText(file, teller.shown(file.input.shownName()));  // in pfimport's words
    if (!counts.empty() && counts.back() == '\n') counts.pop_back();
    files.push_back({{"input", teller.shown(file.input.shownName())},
                     {"counts", std::move(counts)},
                     {"target", file.target},
                     {"form", file.form},
                     {"columns", file.columns},
                     {"rows", file.counts.rows},
                     {"headings", file.counts.headings},
                     {"departments", file.counts.departments},
                     {"subtotals", file.counts.subtotals},
                     {"totals", file.counts.totals},
                     {"empty", file.counts.empty},
                     {"problemCount", file.counts.problems},
                     {"changes", std::move(changes)},
                     {"problems", std::move(problems)},
                     {"failure", teller.shown(file.failure)},
                     {"refused", file.refused()}});
  }
  // Whether the columns placed were saved, in pfimport's words.
  std::string columnsTold;
  if (request.saveColumns && outcome.plan.problems.empty()) {
    columnsTold = fill(outcome.columnsSaved ? import_texts::kColumnsSaved : import_texts::kColumnsNotSaved,
                       {kColumnSettingsFile});
    if (!columnsTold.empty() && columnsTold.back() == '\n') columnsTold.pop_back();
  }
  return {{"status", statusName(outcome.status)},
          {"exitStatus", outcome.exitStatus()},
          {"dry", dry},
          {"plan", {{"inputs", std::move(planned)}, {"passedOver", std::move(passedOver)}, {"problems", std::move(planProblems)}}},
          {"files", std::move(files)},
          {"books", std::move(books)},
          {"places", std::move(teller.problems)},
          {"failure", teller.shown(outcome.failure)},
          {"sheetsLeft", outcome.sheetsLeft},
          {"columnsSaved", outcome.columnsSaved},
          {"columnsTold", columnsTold}};
}

std::string wrongImportRole(const json& roles, std::size_t uploads) {
  if (!roles.is_array()) return "roles";
  for (std::size_t i = 0; i < roles.size(); ++i) {
    const json& role = roles[i];
    const std::string at = "roles[" + std::to_string(i) + "]";
    if (!role.is_object()) return at;
    if (!role.contains("upload") || !role["upload"].is_number_unsigned() || role["upload"].get<std::size_t>() >= uploads) {
      return at + ".upload";
    }
    const json* layout = role.contains("layout") ? &role["layout"] : nullptr;
    if (!layout || !layout->is_string() || (*layout != "list" && *layout != "sheet" && *layout != "workbook")) {
      return at + ".layout";
    }
    if (*layout == "sheet" ? !role.contains("month") || !role["month"].is_number_integer() ||
                                 role["month"].get<std::int64_t>() < 1 || role["month"].get<std::int64_t>() > 12
                           : role.contains("month") && !role["month"].is_number_integer()) {
      return at + ".month";
    }
    if (role.contains("sheet") && !role["sheet"].is_string()) return at + ".sheet";
  }
  return "";
}

json columnSettings() {
  std::string text;
  readWholeFile(kColumnSettingsFile, text, kMaxColumnSettingsBytes + 1);  // what of it can be read
  json fields = json::array();
  for (std::size_t field = 0; field < kImportFields; ++field) {
    const auto which = static_cast<ImportField>(field);
    fields.push_back({{"key", std::string(fieldKey(which))}, {"words", fieldWords(which)}});
  }
  return {{"text", text}, {"fields", std::move(fields)}};
}

json saveColumnSettings(const std::string& text) {
  ColumnSettings settings;
  if (std::optional<ColumnSettingsProblem> problem = parseColumnSettings(text, settings)) {
    return {{"problem", problem->what}, {"line", problem->line}};
  }
  File lock;
  if (int error = File::lockFolder(".", lock)) {
    return {{"problem", fill(desk_texts::kCannotWrite, {kColumnSettingsFile, errorText(error)})}};
  }
  ReplacementFile file;
  int error = file.create(kColumnSettingsFile);
  if (error == 0) error = file.write(text.data(), text.size());
  if (error == 0) error = file.commit();
  if (error != 0) return {{"problem", fill(desk_texts::kCannotWrite, {kColumnSettingsFile, errorText(error)})}};
  return {{"saved", kColumnSettingsFile}};
}

}  // namespace desk_steps
