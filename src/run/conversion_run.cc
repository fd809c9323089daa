#include "run/conversion_run.h"

#include <cstring>
#include <string>

#include "input/field_reader.h"
#include "output/manual_handling_list.h"
#include "output/report_file.h"
#include "register/register.h"
#include "register/report_year.h"
#include "run/background_sink.h"
#include "run/drive_path.h"
#include "run/input_failure.h"
#include "run/input_file.h"
#include "run/list_phase.h"
#include "run/month_pass.h"

namespace {

constexpr const char* kListPath = "\\gotprog\\ok\\cpisok";

// Creates an output file and fills it with write, which returns 0 or the
// errno value of a failure of its own. Returns false, after one line on
// errors naming the file and the reason, when the file could not be created
// or written completely.
template <typename Write>
bool writeOutputFile(const char* dosName, std::FILE* errors, Threads threads, Write write) {
  std::string path = resolveDrivePath(dosName);
  FileSink file(path);
  BackgroundSink sink(file, threads);
  TextWriter writer(sink);
  int writeError = write(writer);
  bool closed = writer.close();
  if (closed && writeError == 0) return true;
  int reason = writeError != 0 ? writeError : writer.error();
  std::fprintf(errors, "pfreport: cannot write %s: %s\n", path.c_str(), reason ? std::strerror(reason) : "write failed");
  return false;
}

}  // namespace

int runConversion(TextWriter& console, std::FILE* errors, Threads threads) {
  PersonRecord workingRecord;
  Register persons;
  FieldReader reader;

  openInput(reader, kListPath);
  if (reader.hasFailed()) return 1;
  runListPhase(reader, workingRecord, persons, console);
  if (!acceptInput(reader, kListPath, errors)) return 1;
  closeInput(reader);

  if (!runMonthPass(reader, persons, console, errors, threads)) return 1;

  for (PersonRecord& person : persons.persons()) setInsuredPeriod(person);
  console.writeText("\nAll people: ").writeInteger(static_cast<std::int64_t>(persons.personCount())).writeText("\n\n");

  bool reportWritten =
      writeOutputFile("out.txt", errors, threads, [&](TextWriter& out) { return writeReport(out, persons, threads); });
  bool listWritten = writeOutputFile("hand.txt", errors, threads, [&](TextWriter& out) {
    writeManualHandlingList(out, persons);
    return 0;
  });
  return reportWritten && listWritten ? 0 : 2;
}
