#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import/import_run.h"
#include "import/input_plan.h"
#include "import/workbook_source.h"
#include "import/import_texts.h"
#include "system/console_text.h"
#include "system/drive_path.h"
#include "system/file.h"
#include "system/folder.h"
#include "system/language.h"
#include "system/program_arguments.h"
#include "system/replacement_file.h"
#include "system/signal_cleanup.h"

namespace {

using namespace import_texts;

int wrongArgument(std::string_view argument) {
  writeText(stderr, fill(kWrongArgument, {argument}) + tr(kUsage));
  return 64;
}

// The arguments are wrong as a whole: reason says why ("-C without a folder").
int wrongArguments(std::string_view reason) {
  writeText(stderr, fill(kWrongArguments, {reason}) + tr(kUsage));
  return 64;
}

// What the import tells as it goes, in UTF-8: on standard output each
// file's plan, then its counts and its changes counted by kind (each change
// too with --all); on standard error every refusal as FILE:LINE: what.
class Teller : public ImportListener {
 public:
  Teller(bool every, std::string folder) : every_(every), folder_(std::move(folder)) {}

  // Which file and sheet becomes which legacy file, said first (a sheet
  // given by hand is said as the import begins it).
  void planned(const InputPlan& plan) override {
    for (const std::string& problem : plan.problems) std::fprintf(stderr, "%s\n", problem.c_str());
    for (const std::string& sheet : plan.passedOver) std::fputs(fill(kPassedOver, {sheet}).c_str(), stdout);
    if (!plan.problems.empty()) return;
    for (const PlannedInput& input : plan.inputs) {
      if (input.found.empty()) continue;
      std::fputs(fill(kPlannedFound, {input.shownName(), plannedTarget(folder_, input), input.found}).c_str(), stdout);
    }
  }

  void fileBegun(const ImportedFile& file) override {
    writeText(stdout, fill(kFileBecomes, {file.input.path, file.target, file.form, file.columns}));
  }
  void problem(const ImportedFile&, const std::string& place, const ImportNote& note) override {
    writeFormatted(stderr, "%s: %s\n", place.c_str(), note.what.c_str());
  }
  void change(const ImportedFile&, const std::string& place, const ImportChange& change) override {
    if (every_) writeFormatted(stdout, "%s: %s\n", place.c_str(), change.note.what.c_str());
  }
  void passedOver(const ImportedFile&, const std::string& place, PassedOver kind) override {
    if (!every_) return;
    static const Text* const kKinds[] = {&kPassedEmpty, &kPassedHeading, &kPassedDepartment, &kPassedSubtotal,
                                         &kPassedTotal};
    std::fputs(fill(kPassedOverTold, {place, tr(*kKinds[static_cast<int>(kind)])}).c_str(), stdout);
  }
  void fileEnded(const ImportedFile& file) override {
    const std::string& input = file.input.path;
    writeText(stdout, fileCountsText(file, input));
    for (const ChangeCount& count : file.changes) {
      writeText(stdout, fill(kChangeCountTold, {input, changeCountText(count)}));
    }
  }

 private:
  bool every_;
  std::string folder_;  // the data folder, where the plan's targets are settled
};

// What became of the files, after the import.
void tellOutcome(const ImportOutcome& outcome, bool dry) {
  const InterruptedSet& interrupted = outcome.interrupted;
  if (interrupted.outcome == InterruptedSet::Outcome::kFinished ||
      interrupted.outcome == InterruptedSet::Outcome::kUndone) {
    std::string files;
    for (const std::string& path : interrupted.paths) files += (files.empty() ? "" : ", ") + path;
    const bool finished = interrupted.outcome == InterruptedSet::Outcome::kFinished;
    const Text& text = dry ? (finished ? kInterruptedWillFinish : kInterruptedWillUndo)
                           : (finished ? kInterruptedFinished : kInterruptedUndone);
    std::fputs(fill(text, {files}).c_str(), stderr);
  }
  std::string targets, refused;
  for (const ImportedFile& file : outcome.files) {
    targets += (targets.empty() ? "" : ", ") + file.target;
    if (file.refused()) refused += (refused.empty() ? "" : ", ") + file.input.path;
  }
  switch (outcome.status) {
    case ImportStatus::kWritten:
    case ImportStatus::kWouldWrite:
      writeText(stdout, fill(outcome.status == ImportStatus::kWritten ? kWrittenFiles : kWouldWrite, {targets}));
      if (!outcome.sheetsLeft.empty()) {
        std::string left;
        for (const std::string& path : outcome.sheetsLeft) left += (left.empty() ? "" : ", ") + path;
        writeText(stdout, fill(kSheetsLeft, {left}));
      }
      return;
    case ImportStatus::kRefused:
      for (const ImportedFile& file : outcome.files) {
        if (file.refused()) {
          writeText(stdout, fill(kFileRefused, {file.input.path, counted(file.counts.problems, kProblems)}));
        } else {
          writeText(stdout, fill(kFileNotWrittenSince, {file.input.path, refused}));
        }
      }
      writeText(stderr, tr(kNothingWritten));
      return;
    default:
      writeText(stderr, outcome.failure);
      return;
  }
}

}  // namespace

static int importMain(int argc, char** argv) {
  ProgramArguments arguments(argc, argv);  // in UTF-8, as paths are
  argc = arguments.count();
  argv = arguments.values();
  if (!setLanguageFromArguments(argc, argv)) return wrongArguments(tr(kBadLanguage));
  ImportRequest request;
  std::vector<GivenInput> given;
  bool every = false;
  bool dry = false;
  bool months[13] = {};
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      writeText(stdout, tr(kUsage));
      return 0;
    }
    if (argument == "--version") {
      std::puts("pfimport " PFREPORT_VERSION);
      return 0;
    }
    if (argument == "--lang") {
      ++i;  // taken before the loop
    } else if (argument == "--all") {
      every = true;
    } else if (argument == "--dry-run") {
      dry = true;
    } else if (argument == "--save-columns") {
      request.saveColumns = true;
    } else if (argument == "-C") {
      if (++i == argc) return wrongArguments(tr(kNoFolder));
      if (int error = changeFolder(argv[i])) {
        writeText(stderr, fill(kCannotWorkIn, {argv[i], errorText(error)}));
        return 1;
      }
    } else if (argument == "--list") {
      if (++i == argc) return wrongArguments(tr(kListWithoutFile));
      if (list) return wrongArguments(tr(kListTwice));
      list = true;
      given.push_back({argv[i], true, 0});
    } else if (argument == "--month") {
      if (i + 2 >= argc) return wrongArguments(tr(kMonthWithoutFile));
      const std::string_view month = argv[++i];
      const int number = month.size() == 1 && month[0] >= '1' && month[0] <= '9' ? month[0] - '0'
                         : month == "10"                                       ? 10
                         : month == "11"                                       ? 11
                         : month == "12"                                       ? 12
                                                                               : 0;
      if (number == 0) return wrongArgument(month);
      if (months[number]) return wrongArguments(fill(kMonthTwice, {month}));
      months[number] = true;
      given.push_back({argv[++i], false, number});
    } else if (!argument.empty() && argument[0] != '-') {
      given.push_back({argv[i], false, 0});  // a workbook, each sheet by what it names
    } else {
      return wrongArgument(argument);
    }
  }
  if (given.empty()) return wrongArguments(tr(kNoFile));
  // A file given alone must be a workbook, found in the folder -C named.
  for (const GivenInput& input : given) {
    const std::size_t colon = input.file.rfind(':');
    const bool workbook = looksLikeWorkbook(input.file) ||
                          (colon != std::string::npos && looksLikeWorkbook(input.file.substr(0, colon)));
    if (!input.list && input.month == 0 && !workbook) return wrongArgument(input.file);
  }
  request.given = std::move(given);
  request.dry = dry;
  installSignalCleanup();
  // runImport turns running out of memory into its outcome.
  Teller teller(every, request.folder);
  const ImportOutcome outcome = runImport(request, &teller);
  try {
    tellOutcome(outcome, dry);
    if (request.saveColumns && outcome.plan.problems.empty()) {
      writeText(stdout, fill(outcome.columnsSaved ? kColumnsSaved : kColumnsNotSaved, {kColumnSettingsFile}));
    }
  } catch (const std::bad_alloc&) {
    // Out of memory while telling: the outcome stands (the files are
    // written or not, as its status says), but is not all said.
    writeText(stderr, tr(kOutOfMemory));
  }
  return outcome.exitStatus();
}

// Running out of memory before the import (reading the arguments) ends as it
// does within it (planning the workbooks' sheets too): one line, status 2.
int main(int argc, char** argv) {
  try {
    return importMain(argc, argv);
  } catch (const std::bad_alloc&) {
    writeText(stderr, tr(kOutOfMemory));
    return 2;
  }
}
