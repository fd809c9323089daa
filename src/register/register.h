#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "register/accrual_log.h"
#include "register/person_record.h"
#include "register/observer.h"
#include "register/sheet_row.h"

// What crediting a row added: the person's slot, the entry's index among the
// person's entries, and the entry.
struct AccrualCredit {
  std::size_t slot;
  std::size_t entryIndex;
  AccrualEntry entry;
};

// Events of creditRows, for an observer (see observer.h); row is the row's
// index in the rows given.
struct RowCredited {
  std::size_t row;
  AccrualCredit credit;
};
struct RowLeftOut {
  enum class Reason {
    kNoPerson,       // no registered person has the row's key
    kNoFirstAmount,  // amountA is 0: the month's status is set, no entry added
  };
  std::size_t row;
  Reason reason;
  std::size_t slot;  // of the person, for kNoFirstAmount
};

// The persons reported, in the order of their list lines. There is no
// capacity limit. A sheet row is credited to the first registered person
// with its key; the key index makes that lookup cost the same for ten
// persons or a hundred thousand.
class Register {
 public:
  explicit Register(std::size_t accrualsInMemory = AccrualLog::kRecordsInMemory);

  // Copies the record into the next slot; only before the first credit.
  void addPerson(const PersonRecord& record);
  // Notes the key of a listed person who is not reported, so that rows with
  // it are counted apart from rows whose key nobody in the list has; only
  // before the first credit. A key some registered person has stays his.
  void addUnreportedKey(std::int32_t key);

  // Applies the rows of month (1 to 12), in order, each to the first person
  // with its key: records row.status as that month's status and, unless
  // amountA is exactly zero, appends an accrual entry, then calls
  // credited(row index, the AccrualCredit). A row whose key matches nobody
  // changes nothing. Tells observer each row's outcome.
  //
  // When credited has a member prefetch(slot, runsAhead), it is told of the
  // person of each row twice before the row is credited: a run of rows ahead
  // (runsAhead 1) and just before the run (0), so that it can bring what it
  // will read towards the cache in two steps. It must be always_inline: g++
  // takes a function that does nothing but prefetch for one without
  // effects, and drops the call.
  template <typename Credited, typename Observer>
  void creditRows(std::int32_t month, std::span<const SheetRow> rows, Credited&& credited, Observer& observer);

  // One row, as creditRows does it; what it added, if anything.
  std::optional<AccrualCredit> creditRow(std::int32_t month, const SheetRow& row);

  std::size_t personCount() const { return persons_.size(); }
  // How many rows with an amount creditRows was given whose key no
  // registered person has: of a listed person who is not reported (a key
  // given to addUnreportedKey), and of nobody in the list.
  std::size_t unreportedRows() const { return unreportedRows_; }
  std::size_t unmatchedRows() const { return unmatchedRows_; }
  const std::vector<PersonRecord>& persons() const { return persons_; }
  std::vector<PersonRecord>& persons() { return persons_; }

  // The accrual entries read back person by person, in register order; once
  // the month pass is over.
  AccrualReader accrualReader() const;

 private:
  // What firstSlotWithKey gives for a key no registered person has: of an
  // unreported person in the list, or of nobody.
  static constexpr std::size_t kNoSlot = ~std::size_t{0};
  static constexpr std::size_t kUnreported = kNoSlot - 1;
  std::size_t firstSlotWithKey(std::int32_t key) const;
  void growIndex();
  // The crediting of one row whose person is at slot (kNoSlot or kUnreported
  // for nobody registered).
  template <typename Credited, typename Observer>
  void credit(std::int32_t month, std::size_t index, const SheetRow& row, std::size_t slot, Credited& credited,
              Observer& observer);
  // Prefetching for creditRows, inlined by force (see prefetch above).
  [[gnu::always_inline]] void prefetchIndexPlace(std::int32_t key) const {
    __builtin_prefetch(&index_[indexPlace(key)]);
  }
  [[gnu::always_inline]] void prefetchForCredit(std::size_t slot) const {
    const PersonRecord& person = persons_[slot];
    __builtin_prefetch(&person.accrualCount, 1);
    __builtin_prefetch(&person.insuredPeriod.monthStatus.front(), 1);
    __builtin_prefetch(&person.insuredPeriod.monthStatus.back(), 1);
  }
  template <typename Credited>
  [[gnu::always_inline]] static void tellAhead(Credited& credited, std::size_t slot, int runsAhead) {
    if constexpr (requires { credited.prefetch(slot, runsAhead); }) {
      if (slot < kUnreported) credited.prefetch(slot, runsAhead);
    }
  }

  // Key index: open addressing, a power-of-two table at most half full.
  // Slots are 32-bit, as in the accrual log: four billion records of a few
  // hundred bytes each could not be held anyway. A key's place is the top
  // bits of the key times an odd multiplier drawn for each run (multiply-
  // shift hashing): no list of keys, however chosen, crowds one run of
  // places except by chance, where a fixed multiplier kept keys that share
  // their low bits (multiples of 65,536, say) in one place. The keys of
  // unreported persons in the list stand in the index too, so that a row
  // whose key no registered person has is told apart in the same look-up.
  struct IndexEntry {
    std::int32_t key;
    std::uint32_t slotPlusOne;  // 0 marks an empty place, kUnreportedEntry an unreported person's key
  };
  static constexpr std::uint32_t kUnreportedEntry = ~std::uint32_t{0};
  // The index's place for key: where it stands, or the empty place where it
  // would go. Grows the index first when one more key would fill it past half.
  IndexEntry& placeFor(std::int32_t key);
  std::size_t indexPlace(std::int32_t key) const {
    return static_cast<std::size_t>((std::uint64_t{static_cast<std::uint32_t>(key)} * multiplier_) >> indexShift_);
  }

  std::vector<PersonRecord> persons_;
  std::vector<IndexEntry> index_ = std::vector<IndexEntry>(16);
  unsigned indexShift_ = 64 - 4;  // 64 less the bits of a place in index_
  std::uint64_t multiplier_;
  std::size_t indexed_ = 0;  // keys in index_
  std::size_t unreportedRows_ = 0;
  std::size_t unmatchedRows_ = 0;
  AccrualLog accruals_;
};

template <typename Credited, typename Observer>
void Register::credit(std::int32_t month, std::size_t index, const SheetRow& row, std::size_t slot,
                      Credited& credited, Observer& observer) {
  if (slot >= kUnreported) {
    if (row.amountA != 0.0f || row.amountB != 0.0f) ++(slot == kUnreported ? unreportedRows_ : unmatchedRows_);
    return observer.on(RowLeftOut{index, RowLeftOut::Reason::kNoPerson, 0});
  }
  PersonRecord& person = persons_[slot];
  person.insuredPeriod.monthStatus[month - 1] = row.status;
  if (row.amountA == 0.0f) return observer.on(RowLeftOut{index, RowLeftOut::Reason::kNoFirstAmount, slot});
  AccrualCredit added{slot, person.accrualCount++, AccrualEntry{month, row.amountA, row.amountB}};
  accruals_.append(slot, added.entry);
  credited(index, added);
  observer.on(RowCredited{index, added});
}

template <typename Credited, typename Observer>
void Register::creditRows(std::int32_t month, std::span<const SheetRow> rows, Credited&& credited,
                          Observer& observer) {
  // With many persons the index and the records are far beyond the cache,
  // and a row waits for two misses in turn: its key's index place, then its
  // person. So rows go through in runs of kRun: the index places of the rows
  // two runs ahead and the records of the next run are brought towards the
  // cache while a run is credited, and credited is told of the persons to
  // come. (Measured on 12 sheets of 1,000,000 shuffled rows, alternating
  // runs: the whole run takes 0.41 of the time it takes when each row is
  // looked up and credited in turn, with 100,000 persons; 0.59 with
  // 1,000,000.)
  constexpr std::size_t kRun = 32;
  std::size_t slots[2][kRun];  // of the rows of the current run and of the next
  auto locate = [&](std::size_t start, std::size_t* into) {
    for (std::size_t i = start; i < rows.size() && i < start + kRun; ++i) {
      const std::size_t slot = into[i - start] = firstSlotWithKey(rows[i].personKey);
      if (slot >= kUnreported) continue;
      prefetchForCredit(slot);
      tellAhead(credited, slot, 1);
    }
  };
  for (std::size_t i = 0; i < rows.size() && i < 2 * kRun; ++i) prefetchIndexPlace(rows[i].personKey);
  locate(0, slots[0]);
  for (std::size_t start = 0, run = 0; start < rows.size(); start += kRun, run ^= 1) {
    const std::size_t stop = std::min(rows.size(), start + kRun);
    for (std::size_t i = start + 2 * kRun; i < rows.size() && i < stop + 2 * kRun; ++i) {
      prefetchIndexPlace(rows[i].personKey);
    }
    locate(stop, slots[run ^ 1]);
    for (std::size_t i = start; i < stop; ++i) tellAhead(credited, slots[run][i - start], 0);
    for (std::size_t i = start; i < stop; ++i) credit(month, i, rows[i], slots[run][i - start], credited, observer);
  }
}
