#include "run/report_phase.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "output/cp866.h"
#include "output/report_file.h"
#include "test_support.h"

namespace {

// "ЗГЛВ","02.50" and the three header lines after it, up to the count.
const std::string kHeader = dosText(
    "\"ЗГЛВ\",\"02.50\"\n"
    "\"РБТД\",\"РБТД\",\"012-345-678901\",\"ООО ЛУНДАР\"\n"
    "\"ПАЧК\",1,\"20/01/2002\",1\n"
    "\"ТИПД\",\"ИНДС\",");

PersonRecord person(std::int32_t key) {
  PersonRecord record;
  std::snprintf(record.name.surname, sizeof record.name.surname, "%s", cp866("Ф").c_str());
  std::snprintf(record.name.firstName, sizeof record.name.firstName, "%s", cp866("И").c_str());
  std::snprintf(record.name.patronymic, sizeof record.name.patronymic, "%s", cp866("О").c_str());
  std::snprintf(record.insuranceNumber.group1, 5, "112");
  std::snprintf(record.insuranceNumber.group2, 5, "233");
  std::snprintf(record.insuranceNumber.group3, 5, "445");
  std::snprintf(record.insuranceNumber.checkGroup, 4, "95");
  record.insuranceNumber.present = 1;
  record.insuredPeriod.periodStart = {1, 1, 2001};
  record.insuredPeriod.periodEnd = {31, 12, 2001};
  record.personKey = key;
  return record;
}

TEST(ReportPhase, ManyPersonsComeOutInOrderOnOneThreadOrTwo) {
  // Enough persons and entries for many runs of the report, entries past
  // what is held in memory, and one person with more entries than are ever
  // held at once.
  Register persons(/*accrualsInMemory=*/5000);
  const int kPersons = 3000;
  for (int key = 1; key <= kPersons; ++key) {
    persons.addPerson(person(key));
  }
  auto entriesIn = [](int key, int month) { return key == 1500 ? 2000 : (key + month) % 4; };
  for (int month = 1; month <= 12; ++month) {
    for (int key = 1; key <= kPersons; ++key) {
      for (int i = 0; i < entriesIn(key, month); ++i) persons.creditRow(month, SheetRow{float(key), float(i), key, 0});
    }
  }
  // Whole amounts below 100000 are written as their digits.
  std::string blocks;
  for (int key = 1; key <= kPersons; ++key) {
    blocks += "\"ИНДС\"," + std::to_string(key) +
                ",\"ИСХД\",\"112-233-445 95\",\"\",\"Ф\",\"И\",\"О\",0,2000,\"\",\"\",\"\",\"НР\",\"РУБ\"\n";
    for (int month = 1; month <= 12; ++month) {
      for (int i = 0; i < entriesIn(key, month); ++i) {
        blocks += "\"НЧСЛ\"," + std::to_string(month) + "," + std::to_string(key) + "," + std::to_string(i) + "\n";
      }
    }
    blocks += "\"СТАЖ\",1,\"01/01/2001\",\"31/12/2001\",\"\",\"\",\"\",0,0,\"\",\"\",0,0,\"\",0.00,0.00\n";
  }
  const std::string expected = kHeader + "3000\r\n" + dosText(blocks);
  for (Threads threads : {Threads::kSeveral, Threads::kOne}) {
    // Compared whole, without printing megabytes on a difference.
    StringSink file;
    EXPECT_FALSE(runReportPhase(persons, builtInEmployer(), file, threads));
    EXPECT_TRUE(file.bytes == expected) << (threads == Threads::kOne ? "one thread" : "two threads");
  }
}


TEST(ReportPhase, AWriteThatFailsIsTold) {
  // More than one buffer of report, so that a second write comes.
  Register persons;
  for (int key = 1; key <= 1000; ++key) persons.addPerson(person(key));
  for (Threads threads : {Threads::kSeveral, Threads::kOne}) {
    FullAfterFirstWrite file;
    Failure failure = runReportPhase(persons, builtInEmployer(), file, threads);
    EXPECT_EQ(failure.kind, Failure::Kind::kOutputNotWritten);
    EXPECT_EQ(failure.error, ENOSPC);
  }
}

}  // namespace
