#include "register/register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The entries of one person, read back from the register.
std::vector<AccrualEntry> entriesOf(const Register& persons, std::size_t slot) {
  std::vector<AccrualEntry> entries;
  AccrualReader reader = persons.accrualReader();
  while (reader.next()) {
    if (slot < reader.firstSlot() || slot >= reader.endSlot()) continue;
    for (const AccrualEntry& entry : reader.entries(slot)) entries.push_back(entry);
  }
  EXPECT_EQ(reader.error(), 0);
  return entries;
}

PersonRecord insured(std::int32_t key) {
  PersonRecord record;
  record.personKey = key;
  record.insuranceNumber.present = 1;
  return record;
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
  EXPECT_EQ(persons.persons()[0].accrualCount, 2u);
  EXPECT_EQ(entries[0].entryMonth, 3);
  EXPECT_EQ(entries[0].amountA, 100.5f);
  EXPECT_EQ(entries[0].amountB, 13.0f);
  EXPECT_EQ(entries[1].entryMonth, 3);
  EXPECT_EQ(entries[1].amountA, 2.0f);
  EXPECT_EQ(persons.persons()[2].accrualCount, 0u);

  EXPECT_FALSE(persons.creditRow(4, SheetRow{5.0f, 0.0f, 8, 0}));  // nobody has key 8
}

TEST(Register, CreditRowRecordsTheStatusEvenWithoutAnEntry) {
  Register persons;
  persons.addPerson(insured(5));
  EXPECT_FALSE(persons.creditRow(6, SheetRow{0.0f, 250.0f, 5, 7}));
  const PersonRecord& person = persons.persons()[0];
  EXPECT_EQ(person.accrualCount, 0u);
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

// Writes every event it is told as one line.
struct EventLines {
  std::string lines;
  void on(const RowCredited& e) {
    lines += "row " + std::to_string(e.row) + " credited to slot " + std::to_string(e.credit.slot) + " as entry " +
             std::to_string(e.credit.entryIndex) + "\n";
  }
  void on(const RowLeftOut& e) {
    lines += "row " + std::to_string(e.row) +
             (e.reason == RowLeftOut::Reason::kNoPerson ? " matches nobody\n"
                                                        : " has no first amount, slot " + std::to_string(e.slot) + "\n");
  }
};

TEST(Register, CreditRowsTellsWhatBecameOfEachRow) {
  // More rows than the runs the crediting takes at once, so that the rows
  // looked up ahead are credited to the right persons.
  Register batched, oneByOne;
  for (Register* persons : {&batched, &oneByOne}) {
    for (std::int32_t key : {10, 20, 30, 20}) persons->addPerson(insured(key));
  }
  std::vector<SheetRow> rows;
  std::string expected;
  std::vector<std::size_t> expectedCredited;
  for (std::size_t i = 0; i < 100; ++i) {
    const std::int32_t key = static_cast<std::int32_t>(i % 5 * 10);  // 0 and 40 match nobody
    const float amountA = i % 7 == 0 ? 0.0f : static_cast<float>(i);
    rows.push_back(SheetRow{amountA, 1.0f, key, 0});
    const std::size_t slot = key / 10 - 1;
    if (key == 0 || key == 40) {
      expected += "row " + std::to_string(i) + " matches nobody\n";
    } else if (amountA == 0.0f) {
      expected += "row " + std::to_string(i) + " has no first amount, slot " + std::to_string(slot) + "\n";
    } else {
      expectedCredited.push_back(i);
      expected += "row " + std::to_string(i) + " credited to slot " + std::to_string(slot) + " as entry " +
                  std::to_string(batched.persons()[slot].accrualCount++) + "\n";
    }
  }
  for (PersonRecord& person : batched.persons()) person.accrualCount = 0;

  EventLines events;
  std::vector<std::size_t> credited;
  batched.creditRows(4, rows, [&](std::size_t row, const AccrualCredit&) { credited.push_back(row); }, events);
  EXPECT_EQ(events.lines, expected);
  EXPECT_EQ(credited, expectedCredited);

  for (const SheetRow& row : rows) oneByOne.creditRow(4, row);
  for (std::size_t slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(batched.persons()[slot].accrualCount, oneByOne.persons()[slot].accrualCount);
    std::vector<AccrualEntry> a = entriesOf(batched, slot), b = entriesOf(oneByOne, slot);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].amountA, b[i].amountA);
  }
}

// Rows with amounts whose key no registered person has are counted apart:
// of an unreported person in the list, or of nobody. A key a registered
// person has stays his, whether the unreported person with it is listed
// before or after him; thousands of keys of either kind, noted in turns,
// grow the index past many sizes.
TEST(Register, CountsRowsOfUnreportedPersonsApartFromRowsOfNobody) {
  Register persons;
  persons.addUnreportedKey(7);
  persons.addPerson(insured(7));
  persons.addPerson(insured(8));
  persons.addUnreportedKey(8);
  persons.addUnreportedKey(9);
  persons.addUnreportedKey(9);
  for (std::int32_t key = 1000; key < 5000; ++key) {
    if (key % 2 == 0) {
      persons.addPerson(insured(key));
    } else {
      persons.addUnreportedKey(key);
    }
  }
  EXPECT_TRUE(persons.creditRow(1, SheetRow{1.0f, 0.0f, 7, 0}));
  EXPECT_TRUE(persons.creditRow(1, SheetRow{1.0f, 0.0f, 8, 0}));
  EXPECT_FALSE(persons.creditRow(1, SheetRow{1.0f, 0.0f, 9, 0}));
  EXPECT_FALSE(persons.creditRow(1, SheetRow{0.0f, 0.0f, 9, 0}));  // no amounts: not counted
  EXPECT_FALSE(persons.creditRow(1, SheetRow{0.0f, 2.0f, 10, 0}));
  std::vector<SheetRow> rows;
  for (std::int32_t key = 1000; key < 5000; ++key) rows.push_back(SheetRow{1.0f, 0.0f, key, 0});
  std::size_t credited = 0;
  Unobserved unobserved;
  persons.creditRows(2, rows, [&](std::size_t, const AccrualCredit&) { ++credited; }, unobserved);
  EXPECT_EQ(credited, 2000u);
  EXPECT_EQ(persons.unreportedRows(), 1u + 2000u);
  EXPECT_EQ(persons.unmatchedRows(), 1u);
  EXPECT_EQ(persons.persons()[0].accrualCount, 1u);  // key 7
  EXPECT_EQ(persons.persons()[1].accrualCount, 1u);  // key 8
}

}  // namespace
