#include "run/conversion_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "input/file_source.h"
#include "input/line_index.h"
#include "output/replacement_sink.h"
#include "output/report_file.h"
#include "register/register.h"
#include "run/failure.h"
#include "run/hand_list_phase.h"
#include "run/list_phase.h"
#include "run/month_pass.h"
#include "run/period_phase.h"
#include "run/report_phase.h"
#include "run/settings.h"
#include "system/drive_path.h"
#include "system/file.h"
#include "system/replacement_file.h"
#include "system/signal_cleanup.h"

namespace {

// The file a DOS path names, or why none can be chosen.
Failure find(const char* dosPath, std::string& path) {
  DrivePath found = findDrivePath(dosPath);
  path = found.path;
  switch (found.outcome) {
    case DrivePath::Outcome::kChosen:
      return Failure{};
    case DrivePath::Outcome::kUnlistable:
      return Failure{Failure::Kind::kFolderUnlistable, found.path, found.error};
    case DrivePath::Outcome::kClash:
      return Failure{Failure::Kind::kNameClash, found.path, 0, found.other};
  }
  return Failure{};
}

// What a run sees at no cost that pfcheck explains: told at its end, after
// any failure, one line a kind.
struct Hints {
  std::uint64_t listLinesUnread = 0;  // the list ended before its last line
  std::size_t sheetsCreated = 0;
  std::size_t unmatchedRows = 0;  // rows with amounts whose key matched nobody
  bool builtInEmployer = false;   // out.txt was replaced under the built-in employer

  void tell(std::FILE* errors) const {
    auto plural = [](std::uint64_t count) { return count == 1 ? "" : "s"; };
    if (listLinesUnread > 0) {
      std::fprintf(errors, "pfreport: the list ended before its last line: %llu line%s not read; run pfcheck for details\n",
                   static_cast<unsigned long long>(listLinesUnread), listLinesUnread == 1 ? " was" : "s were");
    }
    if (sheetsCreated > 0) {
      std::fprintf(errors, "pfreport: %zu sheet%s did not exist and %s created empty; run pfcheck for details\n",
                   sheetsCreated, plural(sheetsCreated), sheetsCreated == 1 ? "was" : "were");
    }
    if (unmatchedRows > 0) {
      std::fprintf(errors, "pfreport: %zu row%s with amounts matched no person in the list; run pfcheck for details\n",
                   unmatchedRows, plural(unmatchedRows));
    }
    if (builtInEmployer) {
      std::fprintf(errors, "pfreport: out.txt carries the built-in employer %s; name yours in pfreport.toml (see the "
                           "README)\n", ::builtInEmployer().registration.c_str());
    }
  }
};

// Opens the input at a DOS path; a file that does not exist is created.
Failure openInput(const char* dosPath, std::unique_ptr<ByteSource>& source, std::string& path, bool& created) {
  if (Failure failure = find(dosPath, path)) return failure;
  if (int error = openFileSource(path, source, created)) return Failure{Failure::Kind::kInputNotOpened, path, error};
  return Failure{};
}

// The one place where a failure becomes words and a status.
int report(const Failure& failure, std::FILE* errors) {
  const char* reason = failure.error != 0 ? errorText(failure.error) : "write failed";
  const char* path = failure.path.c_str();
  switch (failure.kind) {
    case Failure::Kind::kNone:
      return 0;
    case Failure::Kind::kFolderInUse:
      std::fprintf(errors, "pfreport: another run is using this folder\n");
      return 1;
    case Failure::Kind::kFolderUnlistable:
      std::fprintf(errors, "pfreport: cannot list %s: %s\n", path, reason);
      return 1;
    case Failure::Kind::kNameClash:
      std::fprintf(errors, "pfreport: %s and %s are spellings of one name and hold different data; keep one\n", path,
                   failure.other.c_str());
      return 1;
    case Failure::Kind::kBadSettings:
      std::fprintf(errors, "%s: %s\n", path, failure.other.c_str());
      return 1;
    case Failure::Kind::kInputNotOpened:
      std::fprintf(errors, "pfreport: cannot open %s: %s\n", path, reason);
      return 1;
    case Failure::Kind::kInputUnreadable:
      std::fprintf(errors, "pfreport: cannot read %s: %s\n", path, reason);
      return 1;
    case Failure::Kind::kOutputNotWritten:
      std::fprintf(errors, "pfreport: cannot write %s: %s\n", path, reason);
      return 2;
    case Failure::Kind::kAccrualsUnreadable:
      std::fprintf(errors, "pfreport: cannot write %s: the temporary file of accruals could not be read back: %s\n",
                   path, reason);
      return 2;
  }
  return 2;
}

Failure readList(PersonRecord& workingRecord, Register& persons, TextWriter& console, Hints& hints) {
  std::unique_ptr<ByteSource> source;
  std::string path;
  bool created = false;
  if (Failure failure = openInput("\\gotprog\\ok\\cpisok", source, path, created)) return failure;
  FieldReader reader(std::move(source));
  Unobserved unobserved;
  runListPhase(reader, workingRecord, persons, console, unobserved);
  int error = reader.sourceError();
  if (error == 0 && reader.hasFailed() && !reader.atEnd()) {
    // The list ended on a line that is not its last: count what is left.
    LineIndex lines;
    std::unique_ptr<ByteSource> again;
    if (openExistingFileSource(path, again) == 0 && lines.build(std::move(again)) == 0) {
      hints.listLinesUnread = lines.linesFrom(reader.offset());
    }
  }
  if (error == 0) error = reader.close();
  if (error != 0) return Failure{Failure::Kind::kInputUnreadable, path, error};
  return Failure{};
}

// Replaces the output when its phase wrote it whole.
Failure commit(Failure written, ReplacementSink& sink, const std::string& path) {
  if (!written && !sink.commit()) written = Failure{Failure::Kind::kOutputNotWritten, "", sink.error()};
  written.path = path;
  return written;
}

int convert(TextWriter& console, std::FILE* errors, Threads threads, Hints& hints) {
  // One run at a time in a folder, so that out.txt and hand.txt always come
  // from the same run.
  File folderLock;
  if (int error = File::lockFolder(".", folderLock)) {
    if (error == EWOULDBLOCK) return report(Failure{Failure::Kind::kFolderInUse, ".", 0}, errors);
    return report(Failure{Failure::Kind::kFolderUnlistable, ".", error}, errors);
  }
  Settings settings;
  if (Failure failure = readSettings(settings)) return report(failure, errors);
  std::string reportPath, listPath;
  if (Failure failure = find("out.txt", reportPath)) return report(failure, errors);
  if (Failure failure = find("hand.txt", listPath)) return report(failure, errors);
  removeStrayTemporaries(reportPath);
  removeStrayTemporaries(listPath);

  PersonRecord workingRecord;
  Register persons;
  if (Failure failure = readList(workingRecord, persons, console, hints)) return report(failure, errors);

  // "\zarplata\vedzar." and the month number without a leading zero.
  auto openSheet = [&](int month, std::unique_ptr<ByteSource>& source, std::string& path) {
    bool created = false;
    Failure failure = openInput(("\\zarplata\\vedzar." + std::to_string(month)).c_str(), source, path, created);
    hints.sheetsCreated += created;
    return failure;
  };
  Unobserved unobserved;
  Failure passed = runMonthPass(openSheet, persons, console, threads, unobserved);
  hints.unmatchedRows = persons.unmatchedRows();
  if (passed) return report(passed, errors);
  runPeriodPhase(persons, console);

  // Both files are written before either replaces its old one, so that a
  // run that stops on the way (out of memory, say) replaces neither; a file
  // that could not be written does not keep the other from being replaced.
  ReplacementSink reportFile(reportPath), listFile(listPath);
  Failure reportWritten = runReportPhase(persons, settings.employer, reportFile, threads);
  Failure listWritten = runHandListPhase(persons, listFile);
  // From the first rename to the last a signal waits, so that it leaves both
  // outputs old or both new.
  SignalHold renaming;
  const int reportStatus = report(commit(reportWritten, reportFile, reportPath), errors);
  hints.builtInEmployer = reportStatus == 0 && !settings.fromFile;
  const int listStatus = report(commit(listWritten, listFile, listPath), errors);
  return std::max(reportStatus, listStatus);
}

}  // namespace

int runConversion(TextWriter& console, std::FILE* errors, Threads threads) {
  Hints hints;
  int status;
  try {
    status = convert(console, errors, threads, hints);
  } catch (const std::bad_alloc&) {
    // Unwinding has removed the temporary files: no output was replaced.
    std::fprintf(errors, "pfreport: out of memory\n");
    return 2;
  }
  hints.tell(errors);
  return status;
}
