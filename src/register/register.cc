#include "register/register.h"

void Register::addPerson(const PersonRecord& record) {
  std::size_t slot = persons_.size();
  persons_.push_back(record);
  if (2 * (slot + 1) > index_.size()) growIndex();
  // The first person with a key keeps it: later ones are never credited.
  for (std::size_t place = indexPlace(record.personKey);; place = (place + 1) & (index_.size() - 1)) {
    IndexEntry& entry = index_[place];
    if (entry.slotPlusOne == 0) {
      entry = {record.personKey, static_cast<std::uint32_t>(slot + 1)};
      return;
    }
    if (entry.key == record.personKey) return;
  }
}

void Register::growIndex() {
  std::vector<IndexEntry> old = std::move(index_);
  index_.assign(old.size() * 2, IndexEntry{0, 0});
  for (const IndexEntry& entry : old) {
    if (entry.slotPlusOne == 0) continue;
    std::size_t place = indexPlace(entry.key);
    while (index_[place].slotPlusOne != 0) place = (place + 1) & (index_.size() - 1);
    index_[place] = entry;
  }
}

std::size_t Register::firstSlotWithKey(std::int32_t key) const {
  for (std::size_t place = indexPlace(key);; place = (place + 1) & (index_.size() - 1)) {
    const IndexEntry& entry = index_[place];
    if (entry.slotPlusOne == 0) return kNoSlot;
    if (entry.key == key) return entry.slotPlusOne - 1;
  }
}

std::optional<AccrualCredit> Register::creditRow(std::int32_t month, const SheetRow& row) {
  std::size_t slot = firstSlotWithKey(row.personKey);
  if (slot == kNoSlot) return std::nullopt;
  PersonRecord& person = persons_[slot];
  person.insuredPeriod.monthStatus[month - 1] = row.status;
  if (row.amountA == 0.0f) return std::nullopt;
  AccrualEntry entry{month, row.amountA, row.amountB};
  accruals_.append(slot, entry);
  return AccrualCredit{slot, person.accruals.entryCount++, entry};
}

AccrualGroups Register::accrualGroups() const {
  std::vector<std::size_t> counts(persons_.size());
  for (std::size_t slot = 0; slot < persons_.size(); ++slot) counts[slot] = persons_[slot].accruals.entryCount;
  return AccrualGroups(accruals_, std::move(counts));
}
