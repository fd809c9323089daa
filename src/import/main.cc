#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "import/import.h"
#include "import/import_texts.h"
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
  std::fputs((fill(kWrongArgument, {argument}) + tr(kUsage)).c_str(), stderr);
  return 64;
}

// One input and the file of the data folder it becomes.
struct Job {
  std::string input;
  std::string folder;  // within the data folder
  std::string name;    // within folder
  bool list;
  Imported imported;
};

// The whole file at path into bytes; 0 or the errno value.
int readWhole(const std::string& path, std::string& bytes) {
  File file;
  if (int error = File::openExisting(path, file)) return error;
  char block[1 << 16];
  for (;;) {
    std::size_t got = 0;
    if (int error = file.read(block, sizeof block, got)) return error;
    if (got == 0) break;
    bytes.append(block, got);
  }
  return file.close();
}

int failed(const std::string& path, int error) {
  std::fputs(fill(kFailed, {path, errorText(error)}).c_str(), stderr);
  return 1;
}

// Nothing was replaced: status 2.
int notWritten(const std::string& path, int error) {
  std::fputs(fill(kNotWritten, {path, errorText(error)}).c_str(), stderr);
  return 2;
}

// The temporary file that holds bytes for path, written and flushed.
int prepare(const std::string& path, const std::string& bytes, std::unique_ptr<ReplacementFile>& file) {
  file = std::make_unique<ReplacementFile>();
  if (int error = file->create(path)) return error;
  if (int error = file->write(bytes.data(), bytes.size())) return error;
  return file->finish();
}

// At most this many changes of a kind are told, unless --all asks for all.
constexpr std::size_t kChangesOfAKind = 5;

const char* separatorName(char separator) {
  return tr(separator == ';' ? kSemicolons : separator == '\t' ? kTabs : kCommas);
}

// What was read from the job's input and what became of it, on standard
// output in UTF-8: its form, its rows, and its changes, a few of each kind.
void tellImport(const Job& job, bool every, bool written) {
  const Imported& imported = job.imported;
  const char* input = job.input.c_str();
  std::fputs(fill(kFileTold, {input, encodingName(imported.encoding), separatorName(imported.separator),
                              counted(imported.rows, kRows), tr(written ? kWrittenTo : kRefusedFor),
                              job.folder + "/" + job.name, counted(imported.headings, kHeadings),
                              counted(imported.totals, kTotals)})
                 .c_str(),
             stdout);
  std::map<std::string, std::size_t> told;
  for (const ImportNote& note : imported.changes) {
    if (every || ++told[note.kind] <= kChangesOfAKind) std::printf("%s:%s\n", input, formatImportNote(note).c_str());
  }
  for (const auto& [kind, count] : told) {
    if (count > kChangesOfAKind) {
      const std::size_t more = count - kChangesOfAKind;
      std::fputs(fill(kMoreChanges, {input, std::to_string(more), more == 1 ? "change" : "changes", kind}).c_str(),
                 stdout);
    }
  }
}

// The month sheets in the folder that this run does not write, which
// pfreport reads as they stand.
void tellSheetsLeft(const std::vector<Job>& jobs) {
  std::string left;
  for (int month = 1; month <= 12; ++month) {
    const std::string name = "vedzar." + std::to_string(month);
    bool written = false;
    for (const Job& job : jobs) written = written || (!job.list && job.name == name);
    const DrivePath sheet = findDrivePath("\\zarplata\\" + name);
    if (written || sheet.outcome != DrivePath::Outcome::kChosen || !somethingAt(sheet.path)) continue;
    left += (left.empty() ? "" : ", ") + sheet.path;
  }
  if (!left.empty()) std::fputs(fill(kSheetsLeft, {left}).c_str(), stdout);
}

int run(std::vector<Job>& jobs, bool every) {
  // One run at a time in a folder, as the conversion run takes it.
  File folderLock;
  if (int error = File::lockFolder(".", folderLock)) {
    if (error == EWOULDBLOCK) {
      std::fputs(tr(kFolderInUse), stderr);
      return 1;
    }
    return failed(".", error);
  }
  bool refused = false;
  for (Job& job : jobs) {
    std::string bytes;
    if (int error = readWhole(job.input, bytes)) return failed(job.input, error);
    job.imported = job.list ? importList(bytes) : importSheet(bytes);
    for (const ImportNote& note : job.imported.problems) {
      std::fprintf(stderr, "%s:%s\n", job.input.c_str(), formatImportNote(note).c_str());
      refused = true;
    }
  }
  if (refused) {
    for (const Job& job : jobs) tellImport(job, every, false);
    std::fputs(tr(kNothingWritten), stderr);
    return 1;
  }
  // Every file, and the copy of each old one kept as NAME.orig, is written
  // in full beside its place before any takes it.
  std::vector<std::unique_ptr<ReplacementFile>> files(jobs.size()), kept(jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const std::string path = jobs[i].folder + "/" + jobs[i].name;
    if (int error = createFolders(jobs[i].folder)) return notWritten(jobs[i].folder, error);
    if (int error = prepare(path, jobs[i].imported.text, files[i])) return notWritten(path, error);
    const std::string orig = path + ".orig";
    if (!somethingAt(path) || somethingAt(orig)) continue;
    std::string old;
    if (int error = readWhole(path, old)) return notWritten(orig, error);
    if (int error = prepare(orig, old, kept[i])) return notWritten(orig, error);
  }
  // The copies first, so that no file is replaced before its copy stands;
  // a signal waits until every file has been renamed.
  SignalHold hold;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (!kept[i]) continue;
    if (int error = kept[i]->commit()) return notWritten(jobs[i].folder + "/" + jobs[i].name + ".orig", error);
  }
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const std::string path = jobs[i].folder + "/" + jobs[i].name;
    if (int error = files[i]->commit()) {
      std::fputs(fill(kCannotWrite, {path, errorText(error)}).c_str(), stderr);
      return 2;
    }
  }
  for (const Job& job : jobs) tellImport(job, every, true);
  tellSheetsLeft(jobs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ProgramArguments arguments(argc, argv);  // in UTF-8, as paths are
  argc = arguments.count();
  argv = arguments.values();
  if (!setLanguageFromArguments(argc, argv)) return wrongArgument(tr(kBadLanguage));
  std::vector<Job> jobs;
  bool every = false;
  bool months[13] = {};
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(tr(kUsage), stdout);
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
    } else if (argument == "-C") {
      if (++i == argc) return wrongArgument(tr(kNoFolder));
      if (int error = changeFolder(argv[i])) {
        std::fputs(fill(kCannotWorkIn, {argv[i], errorText(error)}).c_str(), stderr);
        return 1;
      }
    } else if (argument == "--list") {
      if (++i == argc) return wrongArgument(tr(kListWithoutFile));
      if (list) return wrongArgument(tr(kListTwice));
      list = true;
      jobs.push_back({argv[i], "gotprog/ok", "cpisok", true, {}});
    } else if (argument == "--month") {
      if (i + 2 >= argc) return wrongArgument(tr(kMonthWithoutFile));
      const std::string_view month = argv[++i];
      const int number = month.size() == 1 && month[0] >= '1' && month[0] <= '9' ? month[0] - '0'
                         : month == "10"                                       ? 10
                         : month == "11"                                       ? 11
                         : month == "12"                                       ? 12
                                                                               : 0;
      if (number == 0) return wrongArgument(month);
      if (months[number]) return wrongArgument(fill(kMonthTwice, {month}));
      months[number] = true;
      jobs.push_back({argv[++i], "zarplata", "vedzar." + std::to_string(number), false, {}});
    } else {
      return wrongArgument(argument);
    }
  }
  if (jobs.empty()) return wrongArgument(tr(kNoFile));
  installSignalCleanup();
  try {
    return run(jobs, every);
  } catch (const std::bad_alloc&) {
    std::fputs(tr(kOutOfMemory), stderr);
    return 1;
  }
}
