#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "input/field_reader.h"
#include "output/text_writer.h"
#include "register/register.h"
#include "run/failure.h"
#include "run/input_file.h"
#include "run/list_phase.h"
#include "run/month_pass.h"
#include "run/period_phase.h"
#include "run/settings.h"
#include "system/file.h"
#include "system/replacement_set.h"
#include "system/worker.h"

// The whole conversion, in the working directory: the list phase, the month
// pass, the period phase with the summary line, the report out.txt and the
// manual-handling list hand.txt. Progress goes to console; a failure is told
// in one line on errors.
//
// Exit status: 0 after a complete run, with out.txt and hand.txt replaced;
// 1, before any output file is touched, when another run holds the folder,
// when the files an earlier run left half replaced can be neither finished
// nor put back,
// when an input's name cannot be settled, or when the personnel list or a
// sheet can be neither opened nor created, or cannot be read; 2 when out.txt
// or hand.txt was not replaced (it could not be written, or the run ran out
// of memory): the old file stays as it was. Each failure prints one line on
// errors.
//
// With Threads::kOne every phase keeps to the calling thread; the result is
// the same.
int runConversion(TextWriter& console, std::FILE* errors, Threads threads = Threads::kSeveral);

// What a run does where it would change the data folder: the conversion
// creates missing inputs empty and replaces out.txt and hand.txt; a dry run
// (pfcheck) plugs a policy that changes nothing into the same run.
class OutputPolicy {
 public:
  virtual ~OutputPolicy() = default;
  // Whether a missing input is created empty; else it is read as empty.
  virtual bool createsInputs() const = 0;
  // An input has been opened (file 0 the list, 1 to 12 the sheets); the
  // policy may wrap its source to see its bytes.
  virtual void opened(std::size_t file, const InputFile& input, std::unique_ptr<ByteSource>& source) {
    (void)file, (void)input, (void)source;
  }
  // A set of files an earlier run was replacing when it was killed (see
  // system/replacement_set.h), met before any input is read: the
  // conversion finishes or undoes it; a dry run only says what the next
  // run will do.
  virtual InterruptedSet settleInterruptedSet() { return recoverInterruptedSet(); }
};

// What a run keeps for the program that ran it.
struct RunState {
  explicit RunState(std::size_t accrualsInMemory = AccrualLog::kRecordsInMemory) : persons(accrualsInMemory) {}

  File folderLock;  // held from the start of the run to its end
  InterruptedSet interrupted;  // what an earlier run left unfinished, and what became of it
  Settings settings;
  bool settingsRead = false;  // settings holds what out.txt will carry
  std::string reportPath, listPath;  // out.txt and hand.txt, as found
  std::vector<InputFile> inputs;     // 0 the list, 1 to 12 the sheets, as far as they were reached
  PersonRecord workingRecord;
  Register persons;
  std::uint64_t listLinesRead = 0;  // lines the list phase read as persons
  bool listEndedEarly = false;      // the list ended before its end
};

// The run up to its outputs: takes the folder, reads the settings, settles
// the outputs' names, runs the list phase, the month pass and the period
// phase through policy, telling observer. The first Failure ends it.
template <typename Observer>
Failure runInputPhases(RunState& run, OutputPolicy& policy, TextWriter& console, Threads threads,
                       Observer& observer);

namespace conversion_run {

Failure takeFolder(RunState& run);
Failure settleOutputs(RunState& run);
Failure openInputFile(RunState& run, OutputPolicy& policy, std::size_t file, std::unique_ptr<ByteSource>& source,
                      std::string& path);

// Counts the list's lines for the run, gives the register the keys of the
// persons listed but not reported, and passes every event on.
template <typename Observer>
struct ListLines {
  RunState& run;
  Observer& observer;
  template <typename Event>
  void on(const Event& event) {
    if constexpr (std::is_same_v<Event, ListLineRead>) {
      ++run.listLinesRead;
      if (event.selection != Selection::kReported) run.persons.addUnreportedKey(event.record.personKey);
    }
    if constexpr (std::is_same_v<Event, ListEnded>) run.listEndedEarly = event.failed && !event.atEnd;
    observer.on(event);
  }
};

}  // namespace conversion_run

template <typename Observer>
Failure runInputPhases(RunState& run, OutputPolicy& policy, TextWriter& console, Threads threads,
                       Observer& observer) {
  using namespace conversion_run;
  if (Failure failure = takeFolder(run)) return failure;
  run.interrupted = policy.settleInterruptedSet();
  if (run.interrupted.outcome == InterruptedSet::Outcome::kFailed) {
    return Failure{Failure::Kind::kInterruptedSet, run.interrupted.failedPath, run.interrupted.error};
  }
  if (Failure failure = readSettings(run.settings)) return failure;
  run.settingsRead = true;
  if (Failure failure = settleOutputs(run)) return failure;

  std::unique_ptr<ByteSource> source;
  std::string path;
  if (Failure failure = openInputFile(run, policy, 0, source, path)) return failure;
  FieldReader reader(std::move(source));
  ListLines<Observer> lines{run, observer};
  runListPhase(reader, run.workingRecord, run.persons, console, lines);
  int error = reader.sourceError();
  if (error == 0) error = reader.close();
  if (error != 0) return Failure{Failure::Kind::kInputUnreadable, path, error};

  // "\zarplata\vedzar." and the month number without a leading zero.
  auto openSheet = [&](int month, std::unique_ptr<ByteSource>& sheet, std::string& sheetPath) {
    return openInputFile(run, policy, static_cast<std::size_t>(month), sheet, sheetPath);
  };
  if (Failure failure = runMonthPass(openSheet, run.persons, console, threads, observer)) return failure;
  runPeriodPhase(run.persons, console);
  return Failure{};
}
