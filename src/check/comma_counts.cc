/*
 * Stores one byte per row and settles which rows stand out only when asked. Adding appends to
 * several containers in step, all keyed by the row's index. The later walk relies on that shared
 * order to match them up without searching.
 */
#include "check/comma_counts.h"

#include <algorithm>

void CommaCounts::add(const Row& row) {
  const std::size_t index = counts_.size();
  counts_.push_back(row.commas < kMany ? static_cast<std::uint8_t>(row.commas) : kMany);
  // The byte holds 255 for 255 and for 300 commas alike, so the true count goes here.
  if (row.commas >= kMany) many_.emplace_back(index, row.commas);
  // Nearly every row has a count whose details are full by now.
  if (row.commas < kMany && detailedOf_[row.commas] >= detailed_) return;
  std::vector<std::pair<std::size_t, Row>>& details = details_[row.commas];
  if (details.size() < detailed_) details.emplace_back(index, row);
  if (row.commas < kMany) detailedOf_[row.commas] = details.size();
}

void CommaCounts::eachUnusual(const std::function<void(int usual, const Row* row)>& unusual) const {
  std::map<int, std::size_t> seen;
  for (const auto& [count, details] : details_) seen[count] = 0;
  std::size_t few[kMany] = {};
  for (const std::uint8_t count : counts_) {
    if (count < kMany) ++few[count];
  }
  for (int count = 0; count < kMany; ++count) {
    if (few[count] != 0) seen[count] = few[count];
  }
  for (const auto& [row, count] : many_) ++seen[count];
  // The smallest count of those most rows have.
  int usual = -1;
  std::size_t most = 0;
  for (const auto& [count, rows] : seen) {
    if (rows > most) usual = count, most = rows;
  }
  // With 10 rows, 5 alike end here and 6 go on; no rows give 0 <= 0, so a usual of -1 is never
  // passed on.
  if (2 * most <= counts_.size()) return;
  std::map<int, std::size_t> next;  // by count: the next of its details
  auto many = many_.begin();
  for (std::size_t index = 0; index < counts_.size(); ++index) {
    int count = counts_[index];
    // Entries of many_ are in row order, so one iterator keeps pace with the 255 bytes.
    if (count == kMany) count = (many++)->second;
    if (count == usual) continue;
    const std::vector<std::pair<std::size_t, Row>>& details = details_.at(count);
    std::size_t& at = next[count];
    const bool detailed = at < details.size() && details[at].first == index;
    unusual(usual, detailed ? &details[at++].second : nullptr);
  }
}

void CommaCounts::clear() {
  detailedOf_ = {};
  counts_.clear();
  many_.clear();
  details_.clear();
}
