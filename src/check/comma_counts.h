#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "register/sheet_row.h"

// The comma counts of a sheet's rows, to find the rows whose count is not
// the one most of the sheet's rows have. A sheet has millions of rows and
// nearly all have the usual count, so a row costs a byte, and only the first
// rows of each count keep what a finding tells of them.
class CommaCounts {
 public:
  struct Row {
    std::uint64_t line;
    int commas;
    SheetRow read;
  };

  // detailed: how many rows of each count keep their line and values.
  explicit CommaCounts(std::size_t detailed) : detailed_(detailed) {}

  void add(const Row& row);
  // When more than half the rows have one count, calls unusual(usual, row)
  // for each other row in order, row nullptr for one past the first
  // `detailed` of its count.
  void eachUnusual(const std::function<void(int usual, const Row* row)>& unusual) const;
  void clear();

 private:
  static constexpr std::uint8_t kMany = 255;  // 255 or more: in many_
  std::size_t detailed_;
  std::vector<std::uint8_t> counts_;                    // of each row
  std::vector<std::pair<std::size_t, int>> many_;       // rows of 255 commas or more: (row, count)
  std::map<int, std::vector<std::pair<std::size_t, Row>>> details_;  // by count: (row, what it was)
  std::array<std::size_t, kMany> detailedOf_{};  // by count below kMany: how many rows details_ holds
};
