#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "register/accrual_log.h"
#include "register/person_record.h"
#include "register/sheet_row.h"

// What creditRow added: the person's slot, the entry's index among the
// person's entries, and the entry.
struct AccrualCredit {
  std::size_t slot;
  std::size_t entryIndex;
  AccrualEntry entry;
};

// The persons reported, in the order of their list lines. There is no
// capacity limit. A sheet row is credited to the first registered person
// with its key; the key index makes that lookup cost the same for ten
// persons or a hundred thousand.
class Register {
 public:
  explicit Register(std::size_t accrualsInMemory = AccrualLog::kRecordsInMemory)
      : accruals_(accrualsInMemory) {}

  // Copies the record into the next slot.
  void addPerson(const PersonRecord& record);

  // Applies row r of month m (1 to 12) to the first person with r's key:
  // records r.status as that month's status and, unless amountA is exactly
  // zero, appends an accrual entry and reports where. A row whose key
  // matches nobody changes nothing.
  std::optional<AccrualCredit> creditRow(std::int32_t month, const SheetRow& row);

  // For crediting rows in batches: the slot of the first person with a key,
  // or kNoSlot; and hints that bring the index place of a key, and what
  // crediting a row changes in a record, towards the cache before they are
  // needed.
  static constexpr std::size_t kNoSlot = ~std::size_t{0};
  std::size_t slotOf(std::int32_t key) const { return firstSlotWithKey(key); }
  void prefetchKey(std::int32_t key) const { __builtin_prefetch(&index_[indexPlace(key)]); }
  void prefetchPerson(std::size_t slot) const {
    const PersonRecord& person = persons_[slot];
    __builtin_prefetch(&person.accruals, 1);
    __builtin_prefetch(&person.insuredPeriod.monthStatus.front(), 1);
    __builtin_prefetch(&person.insuredPeriod.monthStatus.back(), 1);
  }
  std::size_t personCount() const { return persons_.size(); }
  const std::vector<PersonRecord>& persons() const { return persons_; }
  std::vector<PersonRecord>& persons() { return persons_; }

  // The accrual entries read back person by person, in register order; once
  // the month pass is over.
  AccrualGroups accrualGroups() const;

 private:
  std::size_t firstSlotWithKey(std::int32_t key) const;
  void growIndex();

  // Key index: open addressing, a power-of-two table at most half full.
  // Slots are 32-bit, as in the accrual log: four billion records of a few
  // hundred bytes each could not be held anyway.
  struct IndexEntry {
    std::int32_t key;
    std::uint32_t slotPlusOne;  // 0 marks an empty place
  };
  std::size_t indexPlace(std::int32_t key) const {
    return (static_cast<std::uint32_t>(key) * 0x9E3779B1u) & (index_.size() - 1);
  }

  std::vector<PersonRecord> persons_;
  std::vector<IndexEntry> index_ = std::vector<IndexEntry>(16);
  AccrualLog accruals_;
};
