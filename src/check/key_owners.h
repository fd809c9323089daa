#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "check/meaning.h"

// The first list line each plainly read key names. Sheets ask it for every
// row, so numbers, the keys nearly all rows have, stand in one flat table
// (open addressing, linear probing): a look-up costs one cache line, where a
// node-based map costs three.
class KeyOwners {
 public:
  static constexpr std::size_t kNobody = static_cast<std::size_t>(-1);

  // Keeps line as key's owner unless key has one, or, with takes, in its
  // owner's place; an empty key owns nothing.
  void add(const KeyIdentity& key, std::size_t line, bool takes = false);
  // The owner of key, or kNobody.
  std::size_t find(const KeyIdentity& key) const {
    if (key.number) return find(*key.number);
    if (key.text.empty()) return kNobody;
    auto found = texts_.find(key.text);
    return found == texts_.end() ? kNobody : found->second;
  }
  // Fetches the place of number into the cache, for a find soon after.
  void prefetch(std::int64_t number) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[placeOf(number)]);
  }
  std::size_t find(std::int64_t number) const {
    if (slots_.empty()) return kNobody;
    for (std::size_t place = placeOf(number);; place = (place + 1) & mask_) {
      const Slot& slot = slots_[place];
      if (slot.linePlusOne == 0) return kNobody;
      if (slot.number == number) return slot.linePlusOne - 1;
    }
  }

 private:
  struct Slot {
    std::int64_t number = 0;
    std::size_t linePlusOne = 0;  // 0: a free slot
  };
  std::size_t placeOf(std::int64_t number) const {
    // Fibonacci hashing: consecutive keys spread over the table.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(number) * 0x9E3779B97F4A7C15u) >> shift_);
  }
  void grow();

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  int shift_ = 64;
  std::size_t numbers_ = 0;
  std::unordered_map<std::string, std::size_t> texts_;
};
