/*
 * Keeps the persons in list order, finds them by key through a hash index with linear probing, and
 * builds the reader of their credited entries. The index stores the slot plus one, so that 0 can
 * mark an empty place; keys are never removed, so a probe may stop at the first empty place.
 * Growing moves the entries, so a reference from placeFor holds only until the next call.
 */
#include "register/register.h"

#include <chrono>
#include <stdexcept>
#include <random>

namespace {

// An odd number from the system's source of randomness, or, where it has
// none, from the clock.
std::uint64_t randomOddMultiplier() {
  std::uint64_t value;
  try {
    std::random_device device;
    value = std::uint64_t{device()} << 32 ^ device();
  } catch (const std::runtime_error&) {  // no source of randomness to be had
    value = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
            0x9E3779B97F4A7C15u;
  }
  return value | 1;
}

}  // namespace

Register::Register(std::size_t accrualsInMemory)
    : multiplier_(randomOddMultiplier()), accruals_(accrualsInMemory) {}

void Register::addPerson(const PersonRecord& record) {
  std::size_t slot = persons_.size();
  persons_.push_back(record);
  accruals_.setSlotCount(persons_.size());
  // The first person with a key keeps it: later ones are never credited. It
  // takes the key from an unreported person listed before.
  IndexEntry& entry = placeFor(record.personKey);
  if (entry.slotPlusOne == 0 || entry.slotPlusOne == kUnreportedEntry) {
    // Taking over an unreported person's key reuses its place, so the count grows only for an
    // empty one.
    indexed_ += entry.slotPlusOne == 0;
    entry = {record.personKey, static_cast<std::uint32_t>(slot + 1)};
  }
}

void Register::addUnreportedKey(std::int32_t key) {
  IndexEntry& entry = placeFor(key);
  if (entry.slotPlusOne != 0) return;  // a registered person's, or noted already
  ++indexed_;
  entry = {key, kUnreportedEntry};
}

Register::IndexEntry& Register::placeFor(std::int32_t key) {
  // With 16 places and 8 keys, 2 * 9 exceeds 16 and the table doubles. Some place thus stays
  // empty, without which the search for an absent key would never end.
  if (2 * (indexed_ + 1) > index_.size()) growIndex();
  for (std::size_t place = indexPlace(key);; place = (place + 1) & (index_.size() - 1)) {
    IndexEntry& entry = index_[place];
    if (entry.slotPlusOne == 0 || entry.key == key) return entry;
  }
}

void Register::growIndex() {
  std::vector<IndexEntry> old = std::move(index_);
  index_.assign(old.size() * 2, IndexEntry{0, 0});
  // Twice the places need one more bit of the product, so 32 places take a shift of 59; this must
  // precede the indexPlace calls below.
  --indexShift_;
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
    if (entry.key == key) return entry.slotPlusOne == kUnreportedEntry ? kUnreported : entry.slotPlusOne - 1;
  }
}

std::optional<AccrualCredit> Register::creditRow(std::int32_t month, const SheetRow& row) {
  std::optional<AccrualCredit> added;
  // Called only when an entry is added, so the result stays empty for an unknown key or a zero
  // amountA.
  auto keep = [&](std::size_t, const AccrualCredit& credit) { added = credit; };
  Unobserved unobserved;
  credit(month, 0, row, firstSlotWithKey(row.personKey), keep, unobserved);
  return added;
}

AccrualReader Register::accrualReader() const {
  std::vector<std::size_t> counts(persons_.size());
  for (std::size_t slot = 0; slot < persons_.size(); ++slot) counts[slot] = persons_[slot].accrualCount;
  return AccrualReader(accruals_, std::move(counts));
}
