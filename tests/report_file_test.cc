/*
 * Builds small registers in memory, renders them through the same calls a report needs (header, a
 * block per person, close) and compares the resulting bytes with text written out by hand. The
 * output is CP866 with CR LF line ends, so the expected strings either spell bytes in hex or pass
 * through dosText. Smaller tests pin the pieces that the whole report rests on: the fixed words
 * and the date format. The persons come from one helper that leaves the key to its caller, because
 * the key is what ties a credited row to a person.
 */
#include "output/report_file.h"

#include <gtest/gtest.h>

#include "output/cp866.h"
#include "output/field_groups.h"
#include "register/register.h"
#include "test_support.h"

namespace {

// The report of a register whose entries all fit in memory.
std::string reportOf(const Register& persons) {
  StringSink sink;
  TextWriter writer(sink);
  writeReportHeader(writer, builtInEmployer(), persons.personCount());
  AccrualReader accruals = persons.accrualReader();
  while (accruals.next()) {
    // The reader hands over persons in batches, endSlot being one past the last of them. Slots
    // count from 0 and the report's ordinals from 1, hence slot + 1.
    for (std::size_t slot = accruals.firstSlot(); slot < accruals.endSlot(); ++slot) {
      writePersonBlock(writer, slot + 1, persons.persons()[slot], accruals.entries(slot));
    }
  }
  // The sink's bytes are read after the close, when the writer has nothing left to hand on.
  writer.close();
  return sink.bytes;
}

// The four header lines, byte by byte:
//   "ЗГЛВ","02.50"
//   "РБТД","РБТД","012-345-678901","ООО ЛУНДАР"
//   "ПАЧК",1,"20/01/2002",1
//   "ТИПД","ИНДС",<count>
const std::string kHeader =
    "\"\x87\x83\x8B\x82\",\"02.50\"\r\n"
    "\"\x90\x81\x92\x84\",\"\x90\x81\x92\x84\",\"012-345-678901\",\"\x8E\x8E\x8E \x8B\x93\x8D\x84\x80\x90\"\r\n"
    "\"\x8F\x80\x97\x8A\",1,\"20/01/2002\",1\r\n"
    "\"\x92\x88\x8F\x84\",\"\x88\x8D\x84\x91\",";

TEST(ReportFile, AnEmptyRegisterGivesTheFourHeaderLines) {
  EXPECT_EQ(reportOf(Register{}), kHeader + "0\r\n");
}

// CP866 splits the small letters: а to п are A0 to AF, but р to я are E0 to EF, with Ё and ё after
// them at F0 and F1. The last line crosses that gap, which an offset from а alone would get wrong.
TEST(ReportFile, FixedWordsAreCp866Bytes) {
  EXPECT_EQ(std::string(Cp866Text("НЧСЛ").view()), "\x8D\x97\x91\x8B");
  EXPECT_EQ(std::string(Cp866Text("СТАЖ").view()), "\x91\x92\x80\x86");
  EXPECT_EQ(std::string(Cp866Text("ИСХД").view()), "\x88\x91\x95\x84");
  EXPECT_EQ(std::string(Cp866Text("НР РУБ").view()), "\x8D\x90 \x90\x93\x81");
  EXPECT_EQ(std::string(Cp866Text("абвпрсяЁё").view()), "\xA0\xA1\xA2\xAF\xE0\xE1\xEF\xF0\xF1");
}

// The year goes out as it is, so {0, 0, 0} gives 00/00/0 and the year 100 stays three digits.
TEST(ReportFile, DatesPadDayAndMonthOnly) {
  StringSink sink;
  TextWriter writer(sink);
  writeDate(writer, {5, 3, 2001}).writeChar(' ');
  writeDate(writer, {10, 12, 2001}).writeChar(' ');
  writeDate(writer, {0, 0, 0}).writeChar(' ');
  writeDate(writer, {1, 1, 100});
  writer.flush();
  EXPECT_EQ(sink.bytes, "\"05/03/2001\" \"10/12/2001\" \"00/00/0\" \"01/01/100\"");
}

PersonRecord person(const char* surname, const char* firstName, const char* patronymic,
                    const char* checkGroup) {
  PersonRecord record;
  // Converted before the copy, since the record's fields hold CP866, one byte a letter. A name too
  // long for its field is cut, with the terminator kept.
  std::snprintf(record.name.surname, sizeof record.name.surname, "%s", cp866(surname).c_str());
  std::snprintf(record.name.firstName, sizeof record.name.firstName, "%s", cp866(firstName).c_str());
  std::snprintf(record.name.patronymic, sizeof record.name.patronymic, "%s", cp866(patronymic).c_str());
  std::snprintf(record.insuranceNumber.group1, 5, "112");
  std::snprintf(record.insuranceNumber.group2, 5, "233");
  std::snprintf(record.insuranceNumber.group3, 5, "445");
  std::snprintf(record.insuranceNumber.checkGroup, 4, "%s", checkGroup);
  record.insuranceNumber.present = 1;
  record.insuredPeriod.periodStart = {1, 1, 2001};
  record.insuredPeriod.periodEnd = {31, 12, 2001};
  return record;
}

TEST(ReportFile, OneBlockPerPerson) {
  Register persons;
  PersonRecord ivanov = person("Иванов", "Иван", "Петрович", "95");
  ivanov.personKey = 1;
  ivanov.insuredPeriod.periodStart = {5, 3, 2001};
  persons.addPerson(ivanov);
  persons.addPerson(person("Ким \"младший\"", "Ли", "", "01"));  // no accruals, a quote in the name
  PersonRecord popova = person("Попова", "Елена", "Игоревна", "34");
  popova.personKey = 3;
  persons.addPerson(popova);
  // Amounts come out with six significant digits: 15037.5 and 2105.25 just fit, while 1234567
  // becomes 1.23457e+006, its exponent three digits wide.
  persons.creditRow(1, SheetRow{15037.5f, 2105.25f, 1, 0});
  persons.creditRow(1, SheetRow{100.0f, 0.0f, 1, 0});
  persons.creditRow(2, SheetRow{1234567.0f, 0.00001f, 1, 0});
  persons.creditRow(6, SheetRow{250.0f, 35.0f, 3, 5});  // manual handling: no СТАЖ line

  const std::string expected = kHeader + "3\r\n" + dosText(
      "\"ИНДС\",1,\"ИСХД\",\"112-233-445 95\",\"\",\"Иванов\",\"Иван\",\"Петрович\",0,2000,\"\",\"\",\"\",\"НР\",\"РУБ\"\n"
      "\"НЧСЛ\",1,15037.5,2105.25\n"
      "\"НЧСЛ\",1,100,0\n"
      "\"НЧСЛ\",2,1.23457e+006,1e-005\n"
      "\"СТАЖ\",1,\"05/03/2001\",\"31/12/2001\",\"\",\"\",\"\",0,0,\"\",\"\",0,0,\"\",0.00,0.00\n"
      "\"ИНДС\",2,\"ИСХД\",\"112-233-445 01\",\"\",\"Ким \"младший\"\",\"Ли\",\"\",0,2000,\"\",\"\",\"\",\"НР\",\"РУБ\"\n"
      "\"СТАЖ\",1,\"01/01/2001\",\"31/12/2001\",\"\",\"\",\"\",0,0,\"\",\"\",0,0,\"\",0.00,0.00\n"
      "\"ИНДС\",3,\"ИСХД\",\"112-233-445 34\",\"\",\"Попова\",\"Елена\",\"Игоревна\",0,2000,\"\",\"\",\"\",\"НР\",\"РУБ\"\n"
      "\"НЧСЛ\",6,250,35\n");
  EXPECT_EQ(reportOf(persons), expected);
}

}  // namespace
