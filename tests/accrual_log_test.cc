#include "register/accrual_log.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>

#include <vector>

namespace {

// Every person's entries as the reader hands them over, checking that the
// groups follow each other and that a person in parts comes part by part.
std::vector<std::vector<AccrualEntry>> readBack(AccrualReader& reader, std::size_t persons) {
  std::vector<std::vector<AccrualEntry>> entries(persons);
  std::size_t expectedFirst = 0;
  bool inParts = false;
  while (reader.next()) {
    EXPECT_EQ(reader.firstSlot(), expectedFirst);
    EXPECT_LT(reader.firstSlot(), reader.endSlot());
    EXPECT_EQ(reader.startsPerson(), !inParts);
    for (std::size_t slot = reader.firstSlot(); slot < reader.endSlot(); ++slot) {
      for (const AccrualEntry& entry : reader.entries(slot)) entries[slot].push_back(entry);
    }
    inParts = !reader.endsPerson();
    if (inParts) {
      EXPECT_EQ(reader.endSlot(), reader.firstSlot() + 1);
    }
    expectedFirst = inParts ? reader.firstSlot() : reader.endSlot();
  }
  EXPECT_EQ(expectedFirst, persons);
  EXPECT_EQ(reader.error(), 0);
  return entries;
}

struct Appended {
  std::vector<std::size_t> counts;
  std::vector<std::vector<float>> amounts;
};

// Appends entries to log for the slots that order gives, month by month;
// entry amounts count up from 1 and amountB is the month.
template <typename Order>
Appended appendYear(AccrualLog& log, std::size_t persons, Order order) {
  log.setSlotCount(persons);
  Appended appended{std::vector<std::size_t>(persons), std::vector<std::vector<float>>(persons)};
  float amount = 1;
  for (int month = 1; month <= 12; ++month) {
    for (std::size_t slot : order(month)) {
      log.append(slot, AccrualEntry{month, amount, static_cast<float>(month)});
      ++appended.counts[slot];
      appended.amounts[slot].push_back(amount++);
    }
  }
  return appended;
}

void expectWhole(const std::vector<std::vector<AccrualEntry>>& entries, const Appended& appended,
                 const char* what) {
  for (std::size_t slot = 0; slot < entries.size(); ++slot) {
    std::vector<float> seen;
    int lastMonth = 0;
    for (const AccrualEntry& entry : entries[slot]) {
      seen.push_back(entry.amountA);
      EXPECT_EQ(entry.amountB, static_cast<float>(entry.entryMonth));
      EXPECT_LE(lastMonth, entry.entryMonth);
      lastMonth = entry.entryMonth;
    }
    ASSERT_EQ(seen, appended.amounts[slot]) << "slot " << slot << ", " << what;
  }
}

TEST(AccrualLog, APersonWithMoreEntriesThanFitComesInParts) {
  // At most 4 records in memory: the rest go to the temporary file, and
  // slot 3 has 48 entries, more than are ever held at once.
  AccrualLog log(4);
  Appended appended = appendYear(log, 5, [](int) { return std::vector<std::size_t>{3, 0, 3, 1, 3, 3}; });
  AccrualReader reader(log, appended.counts);
  expectWhole(readBack(reader, 5), appended, "4 in memory");
}

TEST(AccrualLog, EntriesComeBackWholeWhereverTheGroupsEnd) {
  // 300 persons share the temporary file's buckets several slots at a time;
  // groups end where memory and buckets allow, and each person's entries
  // still come back whole and in order.
  for (std::size_t inMemory : {3, 7, 50, 1000}) {
    AccrualLog log(inMemory);
    Appended appended = appendYear(log, 300, [](int month) {
      std::vector<std::size_t> slots;
      for (int row = 0; row < 300; ++row) {
        std::size_t slot = static_cast<std::size_t>((row * 7 + month * 13) % 300);
        if (slot % 5 != static_cast<std::size_t>(month % 5)) slots.push_back(slot);  // some miss some months
      }
      return slots;
    });
    AccrualReader reader(log, appended.counts);
    expectWhole(readBack(reader, 300), appended, std::to_string(inMemory).c_str());
  }
}

TEST(AccrualLog, SheetsInKeyOrderAreReadBackOnce) {
  // Every month credits the persons in slot order, as sheets sorted by key
  // do: each batch moved to the file then covers only a few buckets, and the
  // buckets must still span all persons, so that reading the persons back a
  // group at a time reads each record of the file once. (A bucket of 64
  // persons holds 768 entries, which fit in memory together.)
  constexpr std::size_t kPersons = 4000, kInMemory = 1000;
  AccrualLog log(kInMemory);
  Appended appended = appendYear(log, kPersons, [](int) {
    std::vector<std::size_t> slots(kPersons);
    for (std::size_t slot = 0; slot < kPersons; ++slot) slots[slot] = slot;
    return slots;
  });
  AccrualReader reader(log, appended.counts);
  expectWhole(readBack(reader, kPersons), appended, "key order");
  const std::size_t spilled = 12 * kPersons - 12 * kPersons % kInMemory;
  EXPECT_LE(reader.recordsRead(), spilled);
}

TEST(AccrualLog, WithoutATemporaryFileEverythingStaysInMemory) {
  AccrualLog log(1 << 20);
  Appended appended = appendYear(log, 3, [](int month) { return std::vector<std::size_t>{2, 0, month % 2 ? 2u : 1u}; });
  AccrualReader reader(log, appended.counts);
  expectWhole(readBack(reader, 3), appended, "in memory");
  EXPECT_EQ(reader.recordsRead(), 0u);
}

#ifndef _WIN32
TEST(PosixAccrualLog, ATemporaryFileThatCannotBeWrittenKeepsTheEntriesInMemory) {
  // In a child, so that the file-size limit holds there alone: the first
  // batch of 4 records (64 bytes) fits, the second does not.
  pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    AccrualLog log(4);
    Appended appended = appendYear(log, 3, [](int) { return std::vector<std::size_t>{0, 2, 1, 2}; });
    AccrualReader reader(log, appended.counts);
    std::vector<std::vector<float>> seen(3);
    while (reader.next()) {
      for (std::size_t slot = reader.firstSlot(); slot < reader.endSlot(); ++slot) {
        for (const AccrualEntry& entry : reader.entries(slot)) seen[slot].push_back(entry.amountA);
      }
    }
    _exit(seen == appended.amounts && reader.error() == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
#endif  // !_WIN32

}  // namespace
