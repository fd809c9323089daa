#include "register/register.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "register/report_year.h"

namespace {

// The entries of one person, read back from the register.
std::vector<AccrualEntry> entriesOf(const Register& persons, std::size_t slot) {
  std::vector<AccrualEntry> entries;
  AccrualGroups groups = persons.accrualGroups();
  groups.forEach(slot, [&](std::span<const AccrualEntry> span) { entries.insert(entries.end(), span.begin(), span.end()); });
  EXPECT_EQ(groups.error(), 0);
  return entries;
}

PersonRecord insured(std::int32_t key = 1) {
  PersonRecord record;
  record.personKey = key;
  record.insuranceNumber.present = 1;
  return record;
}

TEST(Register, NewRecordStartsWithKeyZeroAndStatusesZero) {
  PersonRecord record;
  EXPECT_EQ(record.personKey, 0);
  EXPECT_EQ(record.accruals.entryCount, 0u);
  for (std::int32_t status : record.insuredPeriod.monthStatus) EXPECT_EQ(status, 0);
  EXPECT_FALSE(needsManualHandling(record));
}

struct DatesCase {
  const char* what;
  std::optional<CalendarDate> from, until;
  bool qualifies;
  CalendarDate periodStart, periodEnd;
};

TEST(Register, YearRulesSelectAndClipByTheEmploymentDates) {
  const CalendarDate start{1, 1, 2001}, end{31, 12, 2001};
  const DatesCase cases[] = {
      {"no dates", {}, {}, true, start, end},
      {"left 31.12.2000", {}, CalendarDate{31, 12, 2000}, false, start, end},
      {"left 01.01.2001", {}, CalendarDate{1, 1, 2001}, true, start, {1, 1, 2001}},
      {"hired 31.12.2001", CalendarDate{31, 12, 2001}, {}, true, {31, 12, 2001}, end},
      {"hired 01.01.2002", CalendarDate{1, 1, 2002}, {}, false, start, end},
      {"hired 15.06.1999, left 2002", CalendarDate{15, 6, 1999}, CalendarDate{10, 2, 2002}, true, start, end},
      {"hired during 2001, left during 2001", CalendarDate{1, 3, 2001}, CalendarDate{31, 8, 2001}, true,
       {1, 3, 2001}, {31, 8, 2001}},
      {"start 0.0.0 present", CalendarDate{0, 0, 0}, {}, true, start, end},
      {"end 0.0.0 present", {}, CalendarDate{0, 0, 0}, false, start, end},
      {"end before start", CalendarDate{1, 9, 2001}, CalendarDate{1, 3, 2001}, true, {1, 9, 2001}, {1, 3, 2001}},
  };
  for (const DatesCase& c : cases) {
    SCOPED_TRACE(c.what);
    PersonRecord record = insured();
    // stale dates from an earlier line must not matter while absent
    record.employedFrom = {1, 1, 2005};
    record.employedUntil = {1, 1, 1990};
    if (c.from) record.employedFromPresent = 1, record.employedFrom = *c.from;
    if (c.until) record.employedUntilPresent = 1, record.employedUntil = *c.until;
    EXPECT_EQ(qualifiesForYear(record), c.qualifies);
    if (!c.qualifies) continue;
    setInsuredPeriod(record);
    EXPECT_EQ(record.insuredPeriod.periodStart, c.periodStart);
    EXPECT_EQ(record.insuredPeriod.periodEnd, c.periodEnd);
  }
}

TEST(Register, WithoutAnInsuranceNumberNobodyQualifies) {
  PersonRecord record = insured();
  record.insuranceNumber.present = 0;
  EXPECT_FALSE(qualifiesForYear(record));
  record.insuranceNumber.present = -3;  // any value but 0 counts as present
  EXPECT_TRUE(qualifiesForYear(record));
}

TEST(Register, CreditRowGoesToTheFirstPersonWithTheKey) {
  Register persons;
  persons.addPerson(insured(7));
  persons.addPerson(insured(9));
  persons.addPerson(insured(7));
  ASSERT_EQ(persons.personCount(), 3u);

  auto credit = persons.creditRow(3, SheetRow{100.5f, 13.0f, 7, 0});
  ASSERT_TRUE(credit);
  EXPECT_EQ(credit->slot, 0u);
  EXPECT_EQ(credit->entryIndex, 0u);
  credit = persons.creditRow(3, SheetRow{2.0f, 0.0f, 7, 0});  // same month again: a second entry
  ASSERT_TRUE(credit);
  EXPECT_EQ(credit->entryIndex, 1u);

  std::vector<AccrualEntry> entries = entriesOf(persons, 0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(persons.persons()[0].accruals.entryCount, 2u);
  EXPECT_EQ(entries[0].entryMonth, 3);
  EXPECT_EQ(entries[0].amountA, 100.5f);
  EXPECT_EQ(entries[0].amountB, 13.0f);
  EXPECT_EQ(entries[1].entryMonth, 3);
  EXPECT_EQ(entries[1].amountA, 2.0f);
  EXPECT_EQ(persons.persons()[2].accruals.entryCount, 0u);

  EXPECT_FALSE(persons.creditRow(4, SheetRow{5.0f, 0.0f, 8, 0}));  // nobody has key 8
}

TEST(Register, CreditRowRecordsTheStatusEvenWithoutAnEntry) {
  Register persons;
  persons.addPerson(insured(5));
  EXPECT_FALSE(persons.creditRow(6, SheetRow{0.0f, 250.0f, 5, 7}));
  const PersonRecord& person = persons.persons()[0];
  EXPECT_EQ(person.accruals.entryCount, 0u);
  EXPECT_EQ(person.insuredPeriod.monthStatus[5], 7);
  persons.creditRow(6, SheetRow{1.0f, 0.0f, 5, 0});  // the last row of a month sets it
  EXPECT_EQ(person.insuredPeriod.monthStatus[5], 0);
}

TEST(Register, KeepsEveryEntryAndEveryPersonPastTheOldLimits) {
  Register persons;
  for (int key = 1; key <= 250; ++key) persons.addPerson(insured(key));
  for (int row = 0; row < 30; ++row) persons.creditRow(row % 12 + 1, SheetRow{1.0f + row, 0.0f, 250, 0});
  ASSERT_EQ(persons.personCount(), 250u);
  std::vector<AccrualEntry> entries = entriesOf(persons, 249);
  ASSERT_EQ(entries.size(), 30u);
  EXPECT_EQ(entries[29].amountA, 30.0f);
  EXPECT_EQ(entries[29].entryMonth, 6);
}

TEST(Register, EntriesPastTheMemoryLimitComeBackPersonByPersonInOrder) {
  // At most 4 entries in memory: the rest go to a temporary file, and one
  // person has more entries than are ever held at once.
  Register persons(4);
  for (int key = 0; key < 5; ++key) persons.addPerson(insured(key));
  std::vector<std::vector<float>> expected(5);
  float amount = 1;
  for (int month = 1; month <= 12; ++month) {
    for (int key : {3, 0, 3, 1, 3, 3}) {
      persons.creditRow(month, SheetRow{amount, -amount, key, 0});
      expected[key].push_back(amount++);
    }
  }
  AccrualGroups groups = persons.accrualGroups();
  for (std::size_t slot = 0; slot < 5; ++slot) {
    std::vector<float> seen;
    std::vector<int> months;
    groups.forEach(slot, [&](std::span<const AccrualEntry> entries) {
      for (const AccrualEntry& entry : entries) {
        seen.push_back(entry.amountA);
        months.push_back(entry.entryMonth);
        EXPECT_EQ(entry.amountB, -entry.amountA);
      }
    });
    EXPECT_EQ(seen, expected[slot]) << "slot " << slot;
    EXPECT_TRUE(std::is_sorted(months.begin(), months.end()));
  }
  EXPECT_EQ(groups.error(), 0);
}

TEST(Register, EntriesComeBackWholeWhereverTheReadRangesEnd) {
  // 300 persons share the temporary file's buckets several slots at a time;
  // the ranges read back end where memory and buckets allow, and each
  // person's entries still come back whole and in order.
  for (std::size_t inMemory : {3, 7, 50, 1000}) {
    Register persons(inMemory);
    for (int key = 0; key < 300; ++key) persons.addPerson(insured(key));
    std::vector<std::vector<float>> expected(300);
    float amount = 1;
    for (int month = 1; month <= 12; ++month) {
      for (int row = 0; row < 300; ++row) {
        int key = (row * 7 + month * 13) % 300;
        if (key % 5 == month % 5) continue;  // some persons miss some months
        persons.creditRow(month, SheetRow{amount, 0.0f, key, 0});
        expected[key].push_back(amount++);
      }
    }
    AccrualGroups groups = persons.accrualGroups();
    for (std::size_t slot = 0; slot < 300; ++slot) {
      std::vector<float> seen;
      groups.forEach(slot, [&](std::span<const AccrualEntry> entries) {
        for (const AccrualEntry& entry : entries) seen.push_back(entry.amountA);
      });
      ASSERT_EQ(seen, expected[slot]) << "slot " << slot << ", " << inMemory << " in memory";
    }
    EXPECT_EQ(groups.error(), 0);
  }
}

TEST(Register, ManualHandlingStatuses) {
  for (std::int32_t status = -1; status <= 9; ++status) {
    for (int month = 0; month < 12; month += 11) {
      PersonRecord person = insured();
      person.insuredPeriod.monthStatus[month] = status;
      bool manual = status == 2 || status == 3 || status == 4 || status == 5 || status == 7;
      EXPECT_EQ(needsManualHandling(person), manual) << "status " << status << " in month " << month + 1;
    }
  }
  PersonRecord person = insured();
  person.insuredPeriod.monthStatus = {1, 6, 1, 6, 0, 0, 1, 1, 6, 6, 0, 1};
  EXPECT_FALSE(needsManualHandling(person));
}

}  // namespace
