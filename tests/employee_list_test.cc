#include "input/employee_list.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

struct DateCase {
  const char* text;
  CalendarDate date;
  const char* unread;
  bool failed;
};

TEST(EmployeeList, ReadDateForms) {
  const DateCase cases[] = {
      {"05.03.1999,x", {5, 3, 1999}, ",x", false},
      {"5.3.1999,x", {5, 3, 1999}, ",x", false},
      {"05/03/1999,x", {5, 3, 1999}, ",x", false},
      {"05-03-99,x", {5, 3, 1999}, ",x", false},
      {"08.09.2001,x", {8, 9, 2001}, ",x", false},  // one 0 dropped, so not octal
      {"1.1.01,x", {1, 1, 1901}, ",x", false},
      {"1.1.00,x", {1, 1, 1900}, ",x", false},
      {"1.1.08,x", {1, 1, 1900}, "8,x", false},  // the year keeps its 0: octal
      {"1.1.100,x", {1, 1, 100}, ",x", false},
      {"0.05.1999,x", {0, 0, 0}, "x", false},  // a lone 0 day: the field is skipped
      {"15.xx,x", {0, 0, 0}, "x", false},      // also after a day was read
      {"abc,x", {0, 0, 0}, "x", false},
      {"05.0.1999,x", {0, 0, 0}, "", true},  // a lone 0 month fails the month read
      {"31.12.2001", {31, 12, 2001}, "", false},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto reader = readerOver(c.text);
    CalendarDate date{9, 9, 9};
    readDate(*reader, date);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(reader->hasFailed(), c.failed);
    EXPECT_EQ(restOf(*reader), c.unread);
  }
}

TEST(EmployeeList, ReadPersonNameKeepsAtMost39Bytes) {
  auto reader = readerOver(" Иванов-Петров ,И\"ван,,rest");
  PersonName name;
  readPersonName(*reader, name);
  EXPECT_STREQ(name.surname, " Иванов-Петров ");  // UTF-8 here; only bytes matter
  EXPECT_STREQ(name.firstName, "И\"ван");
  EXPECT_STREQ(name.patronymic, "");
  EXPECT_EQ(restOf(*reader), "rest");
}

struct InsuranceCase {
  const char* text;
  const char* group1;
  const char* group2;
  const char* group3;
  const char* checkGroup;
  std::int32_t present;
  const char* unread;
};

TEST(EmployeeList, ReadInsuranceNumberForms) {
  const InsuranceCase cases[] = {
      {"123-456-789 01,X", "123", "456", "789", "01", 1, "X"},
      {",X", "old1", "old2", "ol3", "ol", 0, "X"},             // empty: the groups stay
      {"123-456-789 0123,X", "123", "456", "789", "012", 1, "3,X"},  // a 4-byte check group
      // a leading blank counts as present and shifts the groups
      {" 123-456-789 01,X", " 123", "", "456", "789", 1, " 01,X"},
      {"123-456-789\t01,X", "123", "456", "789", "01", 1, "X"},  // any separator byte
  };
  for (const InsuranceCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto reader = readerOver(c.text);
    InsuranceNumber number{"old1", "old2", "ol3", "ol", 1};
    readInsuranceNumber(*reader, number);
    EXPECT_STREQ(number.group1, c.group1);
    EXPECT_STREQ(number.group2, c.group2);
    EXPECT_STREQ(number.group3, c.group3);
    EXPECT_STREQ(number.checkGroup, c.checkGroup);
    EXPECT_EQ(number.present, c.present);
    EXPECT_EQ(restOf(*reader), c.unread);
  }
}

TEST(EmployeeList, ReadIdentityDocumentSplitsTheSeriesByKind) {
  struct Case {
    const char* text;
    std::int32_t kind;
    const char* series1;
    const char* series2;
    CalendarDate issueDate;
    const char* unread;
  };
  const Case cases[] = {
      {"1,IV-МЮ,777888,,Отдел 5,17.07.1985,next", 1, "IV", "МЮ", {17, 7, 1985}, "next"},
      {"01,II-ЖК,777888,,Отдел 5,17.07.1985,next", 1, "II", "ЖК", {17, 7, 1985}, "next"},
      {"21,45 04,777888,,Отдел 5,17.07.1985,next", 21, "45", "04", {17, 7, 1985}, "next"},
      // no readable date: its comma is skipped and the next field loses a byte
      {"21,45 04,777888,,Отдел 5,,f13,next", 21, "45", "04", {0, 0, 0}, "13,next"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto reader = readerOver(c.text);
    IdentityDocument document;
    readIdentityDocument(*reader, document);
    EXPECT_EQ(document.kind, c.kind);
    EXPECT_STREQ(document.series1, c.series1);
    EXPECT_STREQ(document.series2, c.series2);
    EXPECT_STREQ(document.number, "777888");
    EXPECT_STREQ(document.issuer, "Отдел 5");
    EXPECT_EQ(document.issueDate, c.issueDate);
    EXPECT_FALSE(reader->hasFailed());
    EXPECT_EQ(restOf(*reader), c.unread);
  }
}

// Reads one list line the way the run does: key, then the rest.
void readLine(FieldReader& reader, PersonRecord& record) {
  reader.readInteger(record.personKey);
  readListFields(reader, record);
}

const char* const kRegularLine =
    "101,Иванов,Иван,Петрович,1,112-233-445 95,21,45 04,123456,,ОВД района,05.03.1999,"
    "a,b,c,d,e,,,,,стаж 5 лет,k,30.11.2001,15.06.1995\r\n102,";

TEST(EmployeeList, ReadListFieldsOnARegularLine) {
  auto reader = readerOver(kRegularLine);
  PersonRecord record;
  readLine(*reader, record);
  EXPECT_EQ(record.personKey, 101);
  EXPECT_STREQ(record.name.surname, "Иванов");
  EXPECT_STREQ(record.name.firstName, "Иван");
  EXPECT_STREQ(record.name.patronymic, "Петрович");
  EXPECT_EQ(record.numberAfterName, 1);
  EXPECT_STREQ(record.insuranceNumber.group1, "112");
  EXPECT_STREQ(record.insuranceNumber.checkGroup, "95");
  EXPECT_EQ(record.insuranceNumber.present, 1);
  EXPECT_EQ(record.identityDocument.kind, 21);
  EXPECT_STREQ(record.identityDocument.issuer, "ОВД района");
  EXPECT_EQ(record.employedUntilPresent, 1);
  EXPECT_EQ(record.employedUntil, (CalendarDate{30, 11, 2001}));
  EXPECT_EQ(record.employedFromPresent, 1);
  EXPECT_EQ(record.employedFrom, (CalendarDate{15, 6, 1995}));
  EXPECT_FALSE(reader->hasFailed());
  std::int32_t next = 0;
  reader->readInteger(next);  // passes over the line end
  EXPECT_EQ(next, 102);
}

TEST(EmployeeList, FieldsALineDoesNotWriteKeepTheEarlierLinesValues) {
  auto reader = readerOver(std::string(kRegularLine) +
                           "Петров,Пётр,Петрович,2,,21,45 04,1,,ОВД,01.01.2000,,,,,,,,,,,,,\r\n");
  PersonRecord record;
  readLine(*reader, record);
  readLine(*reader, record);
  EXPECT_EQ(record.personKey, 102);
  EXPECT_EQ(record.insuranceNumber.present, 0);
  EXPECT_STREQ(record.insuranceNumber.group1, "112");  // from the first line
  EXPECT_EQ(record.employedUntilPresent, 0);
  EXPECT_EQ(record.employedUntil, (CalendarDate{30, 11, 2001}));
  EXPECT_EQ(record.employedFromPresent, 0);
  EXPECT_EQ(record.employedFrom, (CalendarDate{15, 6, 1995}));
  EXPECT_FALSE(reader->hasFailed());
}

// A line whose numberAfterName read meets the patronymic: the reader fails and
// the rest of the line is read from a failed reader.
void expectReadOnAFailedReader(const PersonRecord& record) {
  EXPECT_EQ(record.numberAfterName, 0);
  EXPECT_EQ(record.insuranceNumber.present, 1);
  EXPECT_STREQ(record.insuranceNumber.group1, "");
  EXPECT_STREQ(record.insuranceNumber.checkGroup, "");
  EXPECT_EQ(record.identityDocument.kind, 3);  // unchanged
  EXPECT_STREQ(record.identityDocument.series1, "");
  EXPECT_STREQ(record.identityDocument.issuer, "");
  EXPECT_EQ(record.identityDocument.issueDate, (CalendarDate{0, 0, 0}));
  EXPECT_EQ(record.employedUntilPresent, 0);
  EXPECT_EQ(record.employedFromPresent, 0);
  EXPECT_EQ(record.employedFrom, (CalendarDate{4, 4, 1944}));  // unchanged
}

TEST(EmployeeList, ALongSurnameShiftsTheNamesAndFailsTheReader) {
  // 45 bytes: the surname keeps 39 and the first name gets the other 6. 39
  // bytes: the surname leaves its comma, which ends an empty first name.
  // Either way the first name lands in the patronymic, and the patronymic
  // text meets the numberAfterName read, which fails.
  for (std::size_t length : {45, 39}) {
    SCOPED_TRACE(length);
    const std::string surname(length, '\x91');
    auto reader = readerOver("7," + surname + ",Иван,Петрович,1,112-233-445 95,21,45 04,1,,ОВД,05.03.1999,,,,,,,,,,,,,15.06.1995\n");
    PersonRecord record;
    record.identityDocument.kind = 3;
    record.employedFrom = {4, 4, 1944};
    readLine(*reader, record);
    EXPECT_EQ(record.name.surname, surname.substr(0, 39));
    EXPECT_EQ(record.name.firstName, surname.substr(39));
    EXPECT_STREQ(record.name.patronymic, "Иван");
    EXPECT_TRUE(reader->hasFailed());
    EXPECT_FALSE(reader->atEnd());
    expectReadOnAFailedReader(record);
  }
}

TEST(EmployeeList, EmploymentDateFieldsThatAreNotDates) {
  struct Case {
    const char* tail;  // fields 24 and 25
    std::int32_t untilPresent;
    CalendarDate until;
    std::int32_t fromPresent;
    CalendarDate from;
  };
  const CalendarDate stale{9, 9, 1999};
  const Case cases[] = {
      // field 24 holding only 0: date 0.0.0, and the 1 of field 25 is dropped
      {"0,15.06.1995", 1, {0, 0, 0}, 1, {5, 6, 1995}},
      // a blank before the date means absent
      {" 30.11.2001,15.06.1995", 0, stale, 1, {15, 6, 1995}},
      {",15.06.1995", 0, stale, 1, {15, 6, 1995}},
      {"30.11.2001,", 1, {30, 11, 2001}, 0, stale},
      {"30.11.2001,работает", 1, {30, 11, 2001}, 0, stale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    auto reader = readerOver(std::string("5,А,Б,В,1,112-233-445 95,21,45 04,1,,ОВД,05.03.1999,,,,,,,,,,,,") +
                             c.tail + "\n6,");
    PersonRecord record;
    record.employedUntil = record.employedFrom = stale;
    readLine(*reader, record);
    EXPECT_EQ(record.employedUntilPresent, c.untilPresent);
    EXPECT_EQ(record.employedUntil, c.until);
    EXPECT_EQ(record.employedFromPresent, c.fromPresent);
    EXPECT_EQ(record.employedFrom, c.from);
    std::int32_t next = 0;
    reader->readInteger(next);
    EXPECT_EQ(next, 6);
  }
}

TEST(EmployeeList, ALastLineWithoutALineEndIsComplete) {
  auto reader = readerOver("5,А,Б,В,1,112-233-445 95,21,45 04,1,,ОВД,05.03.1999,,,,,,,,,,,,,15.06.1995");
  PersonRecord record;
  readLine(*reader, record);
  EXPECT_EQ(record.employedFrom, (CalendarDate{15, 6, 1995}));
  EXPECT_TRUE(reader->atEnd());
  EXPECT_FALSE(reader->hasFailed());
}

}  // namespace
