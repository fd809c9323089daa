/*
 * Checks the list of persons who have a manual month status, byte for byte, and then against the
 * report made from the same register: those listed must be the ones whose report block has no
 * period line. Both outputs are written to strings in memory.
 */
#include "output/manual_handling_list.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "output/report_file.h"
#include "run/report_phase.h"
#include "test_support.h"

namespace {

// Empty braces for the statuses give twelve zeros. A name too long for its field would be cut,
// still with its end zero.
PersonRecord named(const char* surname, std::array<std::int32_t, 12> statuses) {
  PersonRecord record;
  std::snprintf(record.name.surname, sizeof record.name.surname, "%s", surname);
  std::snprintf(record.name.firstName, sizeof record.name.firstName, "F");
  std::snprintf(record.name.patronymic, sizeof record.name.patronymic, "P");
  record.insuranceNumber.present = 1;
  record.insuredPeriod.monthStatus = statuses;
  return record;
}

std::string listOf(const Register& persons) {
  StringSink sink;
  TextWriter writer(sink);
  writeManualHandlingList(writer, persons);
  writer.close();
  return sink.bytes;
}

TEST(ManualHandlingList, ListsEachPersonWithAManualStatusOnce) {
  Register persons;
  // Statuses 7, 2 and 5 put a person on the list; 0, 1 and 6 do not. December's only one is in the
  // last month, which a loop ending one short would miss.
  persons.addPerson(named("December", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}));
  persons.addPerson(named("Ones", {1, 6, 1, 6, 1, 6, 1, 6, 1, 6, 1, 6}));
  persons.addPerson(named("Twice", {0, 0, 2, 0, 0, 5, 0, 0, 0, 0, 0, 0}));
  persons.addPerson(named("Plain", {}));
  EXPECT_EQ(listOf(persons),
            "\"December\",\"F\",\"P\"\r\n"
            "0 0 0 0 0 0 0 0 0 0 0 7 \r\n"
            "\"Twice\",\"F\",\"P\"\r\n"
            "0 0 2 0 0 5 0 0 0 0 0 0 \r\n");

  // exactly those whose report block lacks the СТАЖ line
  StringSink report;
  runReportPhase(persons, builtInEmployer(), report, Threads::kOne);
  const std::string personTag = "\"\x88\x8D\x84\x91\",";  // "ИНДС",
  const std::string periodTag = "\"\x91\x92\x80\x86\",";  // "СТАЖ",
  std::string withoutPeriod;
  for (std::size_t at = report.bytes.find(personTag); at != std::string::npos;) {
    // For the last block next is npos, so the substring runs to the end of the report and the loop
    // then stops.
    std::size_t next = report.bytes.find(personTag, at + 1);
    std::string block = report.bytes.substr(at, next - at);
    if (block.find(periodTag) == std::string::npos) {
      for (const char* surname : {"December", "Ones", "Twice", "Plain"}) {
        if (block.find('"' + std::string(surname) + '"') != std::string::npos) withoutPeriod += surname + std::string(" ");
      }
    }
    at = next;
  }
  EXPECT_EQ(withoutPeriod, "December Twice ");
}

TEST(ManualHandlingList, NobodyListedGivesAnEmptyFile) {
  Register persons;
  EXPECT_EQ(listOf(persons), "");
  // Someone with nothing to list must add no bytes, not even a line with the name.
  persons.addPerson(named("Plain", {}));
  EXPECT_EQ(listOf(persons), "");
}

}  // namespace
