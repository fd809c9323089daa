#include "run/conversion_run.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>

#include "output/replacement_sink.h"
#include "run/hand_list_phase.h"
#include "run/report_phase.h"
#include "run/run_texts.h"
#include "output/report_file.h"
#include "system/console_text.h"
#include "system/drive_path.h"
#include "system/replacement_file.h"
#include "system/replacement_set.h"

namespace conversion_run {

Failure takeFolder(RunState& run) {
  // One run at a time in a folder, so that out.txt and hand.txt always come
  // from the same run.
  if (int error = File::lockFolder(".", run.folderLock)) {
    if (error == EWOULDBLOCK) return Failure{Failure::Kind::kFolderInUse, ".", 0};
    return Failure{Failure::Kind::kFolderUnlistable, ".", error};
  }
  return Failure{};
}

Failure settleOutputs(RunState& run) {
  for (auto [dosPath, path] : {std::pair{"out.txt", &run.reportPath}, std::pair{"hand.txt", &run.listPath}}) {
    InputFile output;  // named by the same rule as the inputs
    if (Failure failure = settleInput(dosPath, output)) return failure;
    *path = output.path;
  }
  return Failure{};
}

Failure openInputFile(RunState& run, OutputPolicy& policy, std::size_t file, std::unique_ptr<ByteSource>& source,
                      std::string& path) {
  const std::string dosPath = file == 0 ? "\\gotprog\\ok\\cpisok" : "\\zarplata\\vedzar." + std::to_string(file);
  if (run.inputs.size() <= file) run.inputs.resize(file + 1);
  InputFile& input = run.inputs[file];
  Failure failure = settleInput(dosPath, input);
  path = input.path;
  if (!failure) failure = openInput(input, policy.createsInputs(), source);
  if (!failure) policy.opened(file, input, source);
  return failure;
}

}  // namespace conversion_run

namespace {

// pfreport's policy: missing inputs are created empty.
class Conversion : public OutputPolicy {
 public:
  bool createsInputs() const override { return true; }
};

// What pfcheck explains, as the run counted it while it went: counters and
// flags only, nothing read again. Told at the run's end, after any failure,
// one line a kind.
struct Hints {
  std::string listCreated;  // the list's path, when it did not exist and was created empty
  std::uint64_t listLinesRead = 0;
  bool listEndedEarly = false;  // the list ended before its last line
  std::size_t sheetsCreated = 0;
  std::size_t unreportedRows = 0;  // rows with amounts of a listed person who is not reported
  std::size_t unmatchedRows = 0;   // rows with amounts whose key nobody in the list has
  bool builtInEmployer = false;    // out.txt was replaced under the built-in employer

  void take(const RunState& run) {
    if (!run.inputs.empty() && run.inputs[0].missing) listCreated = run.inputs[0].path;
    listLinesRead = run.listLinesRead;
    listEndedEarly = run.listEndedEarly;
    sheetsCreated = 0;
    for (std::size_t file = 1; file < run.inputs.size(); ++file) sheetsCreated += run.inputs[file].missing;
    unreportedRows = run.persons.unreportedRows();
    unmatchedRows = run.persons.unmatchedRows();
  }

  // Told after the outputs are replaced: nothing here allocates (the
  // counts are short enough to stay in their strings).
  void tell(std::FILE* errors) const {
    using namespace run_texts;
    if (!listCreated.empty()) printFilled(errors, kListCreated, {listCreated});
    if (listEndedEarly) {
      printFilled(errors, kListEndedEarly, {std::to_string(listLinesRead), nounFor(listLinesRead, kLines)});
    }
    if (sheetsCreated > 0) {
      printFilled(errors, kSheetsCreated, {std::to_string(sheetsCreated), nounFor(sheetsCreated, kSheets),
                                           sheetsCreated == 1 ? "was" : "were"});
    }
    if (unreportedRows > 0) {
      printFilled(errors, kUnreportedRows,
                  {std::to_string(unreportedRows), nounFor(unreportedRows, kRows),
                   unreportedRows == 1 ? "belongs" : "belong", unreportedRows == 1 ? "a person" : "persons",
                   unreportedRows == 1 ? "is" : "are"});
    }
    if (unmatchedRows > 0) {
      printFilled(errors, kUnmatchedRows, {std::to_string(unmatchedRows), nounFor(unmatchedRows, kRows)});
    }
    if (builtInEmployer) printFilled(errors, kBuiltInEmployer, {::builtInEmployer().registration});
  }
};

// The one place where a failure becomes a line and a status.
int report(const Failure& failure, std::FILE* errors) {
  if (failure) writeText(errors, failureLine(failure, "pfreport"));
  return failureStatus(failure);
}

// The output's failure, named by its path.
Failure named(Failure failure, const std::string& path) {
  failure.path = path;
  return failure;
}

// What an earlier run left unfinished and this one finished or undid.
void tellInterrupted(const InterruptedSet& interrupted, std::FILE* errors) {
  using namespace run_texts;
  if (interrupted.outcome != InterruptedSet::Outcome::kFinished &&
      interrupted.outcome != InterruptedSet::Outcome::kUndone) {
    return;
  }
  std::string files;
  for (const std::string& path : interrupted.paths) files += (files.empty() ? "" : ", ") + path;
  printFilled(errors, interrupted.outcome == InterruptedSet::Outcome::kFinished ? kInterruptedFinished : kInterruptedUndone,
              {"pfreport", files});
}

int convert(TextWriter& console, std::FILE* errors, Threads threads, Hints& hints) {
  RunState run;
  Conversion conversion;
  Unobserved unobserved;
  Failure failure = runInputPhases(run, conversion, console, threads, unobserved);
  tellInterrupted(run.interrupted, errors);
  hints.take(run);
  if (failure) return report(failure, errors);
  removeStrayTemporaries(run.reportPath);
  removeStrayTemporaries(run.listPath);

  // Both files are written before either replaces its old one, and they
  // replace them together or not at all (a ReplacementSet), so that a run
  // that stops on the way (out of memory, a full disk, a signal) replaces
  // neither.
  ReplacementSet outputs;
  const std::size_t reportMember = outputs.add(run.reportPath), listMember = outputs.add(run.listPath);
  if (int error = outputs.open(); error != 0 && outputs.error(reportMember) == 0 && outputs.error(listMember) == 0) {
    return report(Failure{Failure::Kind::kOutputNotWritten, outputs.failedPath(), error}, errors);
  }
  ReplacementSink reportFile(outputs, reportMember), listFile(outputs, listMember);
  const Failure reportWritten = runReportPhase(run.persons, run.settings.employer, reportFile, threads);
  const Failure listWritten = runHandListPhase(run.persons, listFile);
  if (reportWritten || listWritten) {
    outputs.discard();
    const int reportStatus = reportWritten ? report(named(reportWritten, run.reportPath), errors) : 0;
    const int listStatus = listWritten ? report(named(listWritten, run.listPath), errors) : 0;
    return std::max(reportStatus, listStatus);
  }
  if (int error = outputs.commit()) {
    return report(Failure{Failure::Kind::kOutputNotWritten, outputs.failedPath(), error}, errors);
  }
  hints.builtInEmployer = !run.settings.fromFile;
  return 0;
}

}  // namespace

int runConversion(TextWriter& console, std::FILE* errors, Threads threads) {
  Hints hints;
  int status;
  try {
    status = convert(console, errors, threads, hints);
  } catch (const std::bad_alloc&) {
    // Unwinding has removed the temporary files: no output was replaced.
    writeText(errors, tr(run_texts::kOutOfMemory));
    return 2;
  }
  // The hints follow the whole progress, wherever both streams go.
  console.flush();
  hints.tell(errors);
  return status;
}
