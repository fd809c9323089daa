#include "run/conversion_run.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "input/file_source.h"
#include "output/file_sink.h"
#include "register/register.h"
#include "run/failure.h"
#include "run/hand_list_phase.h"
#include "run/list_phase.h"
#include "run/month_pass.h"
#include "run/period_phase.h"
#include "run/report_phase.h"
#include "system/drive_path.h"

namespace {

// Opens the input at a DOS path; a file that does not exist is created.
Failure openInput(const char* dosPath, std::unique_ptr<ByteSource>& source, std::string& path) {
  path = resolveDrivePath(dosPath);
  if (int error = openFileSource(path, source)) return Failure{Failure::Kind::kInputNotOpened, path, error};
  return Failure{};
}

// Creates the output at a DOS path and has phase write it.
template <typename Phase>
Failure writeOutput(const char* dosPath, Phase phase) {
  const std::string path = resolveDrivePath(dosPath);
  FileSink file(path);
  Failure failure = phase(file);
  failure.path = path;
  return failure;
}

// The one place where a failure becomes words and a status.
int report(const Failure& failure, std::FILE* errors) {
  const char* reason = failure.error != 0 ? std::strerror(failure.error) : "write failed";
  const char* path = failure.path.c_str();
  switch (failure.kind) {
    case Failure::Kind::kNone:
      return 0;
    case Failure::Kind::kInputNotOpened:
      return 1;  // said nothing so far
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

Failure readList(PersonRecord& workingRecord, Register& persons, TextWriter& console) {
  std::unique_ptr<ByteSource> source;
  std::string path;
  if (Failure failure = openInput("\\gotprog\\ok\\cpisok", source, path)) return failure;
  FieldReader reader(std::move(source));
  Unobserved unobserved;
  runListPhase(reader, workingRecord, persons, console, unobserved);
  int error = reader.sourceError();
  if (error == 0) error = reader.close();
  if (error != 0) return Failure{Failure::Kind::kInputUnreadable, path, error};
  return Failure{};
}

}  // namespace

int runConversion(TextWriter& console, std::FILE* errors, Threads threads) {
  PersonRecord workingRecord;
  Register persons;
  if (Failure failure = readList(workingRecord, persons, console)) return report(failure, errors);

  // "\zarplata\vedzar." and the month number without a leading zero.
  auto openSheet = [](int month, std::unique_ptr<ByteSource>& source, std::string& path) {
    return openInput(("\\zarplata\\vedzar." + std::to_string(month)).c_str(), source, path);
  };
  Unobserved unobserved;
  if (Failure failure = runMonthPass(openSheet, persons, console, threads, unobserved)) {
    return report(failure, errors);
  }
  runPeriodPhase(persons, console);

  // A report that could not be written does not keep the list from being
  // written, and the other way round.
  const int reportStatus =
      report(writeOutput("out.txt", [&](ByteSink& file) { return runReportPhase(persons, file, threads); }), errors);
  const int listStatus =
      report(writeOutput("hand.txt", [&](ByteSink& file) { return runHandListPhase(persons, file); }), errors);
  return std::max(reportStatus, listStatus);
}
