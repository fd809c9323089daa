// The first list line each plainly read key names, through the table's
// growing.

#include "check/key_owners.h"

#include <gtest/gtest.h>

namespace {

KeyIdentity number(std::int64_t value) { return {value, ""}; }
KeyIdentity text(const char* value) { return {std::nullopt, value}; }

TEST(KeyOwners, TheFirstLineWithAKeyOwnsItThroughGrowing) {
  KeyOwners owners;
  EXPECT_EQ(owners.find(number(7)), KeyOwners::kNobody);  // an empty table
  // Keys 0, 65536, 131072…: alike in their low bits; then each again.
  for (std::size_t line = 0; line < 1000; ++line) owners.add(number(static_cast<std::int64_t>(line) << 16), line);
  for (std::size_t line = 0; line < 1000; ++line) owners.add(number(static_cast<std::int64_t>(line) << 16), 5000 + line);
  owners.add(text("0xF"), 1000);
  owners.add(text("0xF"), 1001);
  owners.add(KeyIdentity{}, 1002);  // an empty key owns nothing
  for (std::size_t line = 0; line < 1000; ++line) {
    ASSERT_EQ(owners.find(number(static_cast<std::int64_t>(line) << 16)), line);
  }
  EXPECT_EQ(owners.find(number(1)), KeyOwners::kNobody);
  EXPECT_EQ(owners.find(number(-65536)), KeyOwners::kNobody);
  EXPECT_EQ(owners.find(text("0xF")), 1000u);
  EXPECT_EQ(owners.find(text("0xf")), KeyOwners::kNobody);
  EXPECT_EQ(owners.find(KeyIdentity{}), KeyOwners::kNobody);
}

}  // namespace
