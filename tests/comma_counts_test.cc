// A sheet's rows whose comma count is not the usual one, told with their
// values while their findings are kept.

#include "check/comma_counts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "usual:line" for a row with its values, "usual:-" for one without.
std::vector<std::string> unusualOf(const std::vector<int>& commas, std::size_t detailed) {
  CommaCounts counts(detailed);
  for (std::size_t i = 0; i < commas.size(); ++i) {
    counts.add({i + 1, commas[i], SheetRow{}});
  }
  std::vector<std::string> told;
  counts.eachUnusual([&](int usual, const CommaCounts::Row* row) {
    told.push_back(std::to_string(usual) + ":" + (row != nullptr ? std::to_string(row->line) : "-"));
  });
  return told;
}

TEST(CommaCounts, TellsTheRowsOffTheUsualCountWithTheFirstOfEachCountDetailed) {
  struct Case {
    const char* name;
    std::vector<int> commas;
    std::size_t detailed;
    std::vector<std::string> told;
  };
  const std::vector<Case> cases = {
      {"all alike", {15, 15, 15}, 2, {}},
      {"one off", {15, 16, 15, 15}, 2, {"15:2"}},
      {"past the detailed", {16, 15, 16, 15, 16, 15, 15, 15, 15, 14}, 2, {"15:1", "15:3", "15:-", "15:10"}},
      {"no majority", {15, 16, 15, 16}, 2, {}},
      {"half is no majority", {15, 15, 16, 17}, 2, {}},
      {"majority of many commas", {300, 300, 15, 300, 400}, 5, {"300:3", "300:5"}},
      {"many commas apart from the usual", {15, 15, 15, 256, 15, 300, 256}, 1, {"15:4", "15:6", "15:-"}},
      {"no rows", {}, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unusualOf(c.commas, c.detailed), c.told);
  }
}

}  // namespace
