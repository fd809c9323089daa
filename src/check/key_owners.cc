/*
 * Records the list line that owns each key: numbers in a flat table kept at most half full, so
 * that every probe meets a free slot, and other keys by their text in a map.
 */
#include "check/key_owners.h"

#include <bit>
#include <utility>

void KeyOwners::add(const KeyIdentity& key, std::size_t line, bool takes) {
  if (!key.number) {
    if (key.text.empty()) return;
    if (takes) {
      texts_[key.text] = line;
    } else {
      texts_.try_emplace(key.text, line);
    }
    return;
  }
  if (2 * (numbers_ + 1) > slots_.size()) grow();
  for (std::size_t place = placeOf(*key.number);; place = (place + 1) & mask_) {
    Slot& slot = slots_[place];
    if (slot.linePlusOne != 0 && slot.number == *key.number) {
      if (takes) slot.linePlusOne = line + 1;
      return;
    }
    if (slot.linePlusOne == 0) {
      slot = {*key.number, line + 1};
      ++numbers_;
      return;
    }
  }
}

void KeyOwners::grow() {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 64 : 2 * slots_.size()));
  mask_ = slots_.size() - 1;
  // Keeps as many top bits as the size needs: 64 slots give a shift of 58, so places 0 to 63.
  shift_ = 64 - std::countr_zero(slots_.size());
  for (const Slot& slot : old) {
    if (slot.linePlusOne == 0) continue;
    std::size_t place = placeOf(slot.number);
    while (slots_[place].linePlusOne != 0) place = (place + 1) & mask_;
    slots_[place] = slot;
  }
}
