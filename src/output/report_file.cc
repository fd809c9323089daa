#include "output/report_file.h"

#include <thread>

#include "output/cp866.h"
#include "output/field_groups.h"
#include "register/report_year.h"

namespace {

// The employer's header data are fixed in the program.
constexpr Cp866Text kHeader(
    "\"ЗГЛВ\",\"02.50\"\n"
    "\"РБТД\",\"РБТД\",\"012-345-678901\",\"ООО ЛУНДАР\"\n"
    "\"ПАЧК\",1,\"20/01/2001\",1\n"
    "\"ТИПД\",\"ИНДС\",");
constexpr Cp866Text kPersonTag("\"ИНДС\",");
constexpr Cp866Text kOrigin(",\"ИСХД\",");
// Field 10 is the fixed number 2000, not the reporting year.
constexpr Cp866Text kPersonTail(",0,2000,\"\",\"\",\"\",\"НР\",\"РУБ\"\n");

void writePersonHead(TextWriter& writer, std::size_t slot, const PersonRecord& person) {
  writer.writeText(kPersonTag).writeInteger(static_cast<std::int64_t>(slot + 1)).writeText(kOrigin);
  writeInsuranceNumber(writer, person.insuranceNumber).writeText(",\"\",");
  writePersonName(writer, person.name).writeText(kPersonTail);
}

void writePersonEnd(TextWriter& writer, const PersonRecord& person) {
  if (!needsManualHandling(person)) writeInsuredPeriodLine(writer, person.insuredPeriod);
}

// The persons of slots first to end, whose entries accruals holds whole.
void writePersons(TextWriter& writer, const Register& persons, const AccrualGroups& accruals, std::size_t first,
                  std::size_t end) {
  for (std::size_t slot = first; slot < end; ++slot) {
    const PersonRecord& person = persons.persons()[slot];
    writePersonHead(writer, slot, person);
    writeAccrualLines(writer, accruals.loaded(slot));
    writePersonEnd(writer, person);
  }
}

// The end of a run of persons from first on, within a range that ends at
// end: about half a megabyte of report, counting an accrual line as one
// unit and a person's own lines as eight.
std::size_t runEnd(const AccrualGroups& accruals, std::size_t first, std::size_t end) {
  constexpr std::size_t kRunUnits = 16384;
  for (std::size_t units = 0; first < end && units < kRunUnits; ++first) units += 8 + accruals.loaded(first).size();
  return first;
}

// The persons of slots first to end, a range of accruals.
void writeRange(TextWriter& writer, const Register& persons, const AccrualGroups& accruals, std::size_t first,
                std::size_t end, Threads threads) {
  // Runs of persons go in pairs: the first run written here, the second made
  // meanwhile on a thread of its own (or, without one, written here after).
  for (std::size_t last; first < end; first = last) {
    std::size_t middle = runEnd(accruals, first, end);
    last = runEnd(accruals, middle, end);
    StringSink made;
    std::jthread other = startThread(threads, [&] {
      TextWriter run(made);
      writePersons(run, persons, accruals, middle, last);
      run.close();
    });
    writePersons(writer, persons, accruals, first, middle);
    if (other.joinable()) {
      other.join();
      writer.writeRaw(made.bytes);
    } else {
      writePersons(writer, persons, accruals, middle, last);
    }
  }
}

}  // namespace

int writeReport(TextWriter& writer, const Register& persons, Threads threads) {
  writer.writeText(kHeader).writeInteger(static_cast<std::int64_t>(persons.personCount())).writeText("\n");
  // The persons go a range at a time: those whose entries the accrual log
  // hands over together.
  AccrualGroups accruals = persons.accrualGroups();
  for (std::size_t slot = 0, end; slot < persons.personCount(); slot = end) {
    end = accruals.loadFrom(slot);
    if (accruals.whole()) {
      writeRange(writer, persons, accruals, slot, end, threads);
      continue;
    }
    // One person with more entries than are held at once.
    const PersonRecord& person = persons.persons()[slot];
    writePersonHead(writer, slot, person);
    accruals.forEach(slot, [&](std::span<const AccrualEntry> entries) { writeAccrualLines(writer, entries); });
    writePersonEnd(writer, person);
  }
  return accruals.error();
}
