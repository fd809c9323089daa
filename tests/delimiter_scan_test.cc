/*
 * Checks the 64-byte masks against hand-set bits and against their portable versions, then the
 * Delimiters walk built for whole texts. Bit i of a mask stands for byte i.
 */
#include "input/delimiter_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

TEST(DelimiterScan, MasksMarkCommasAndLineFeedsOrLineFeedsAlone) {
  std::string text(64, 'x');
  text[0] = ',';
  text[9] = '\n';
  // A carriage return is no delimiter, so bit 15 stays clear in both masks.
  text[15] = '\r';
  text[16] = ',';
  text[63] = '\n';
  const std::uint64_t expected = (std::uint64_t{1} << 0) | (std::uint64_t{1} << 9) | (std::uint64_t{1} << 16) |
                                 (std::uint64_t{1} << 63);
  EXPECT_EQ(delimiterMaskPortable(text.data()), expected);
  EXPECT_EQ(delimiterMask(text.data()), expected);
  const std::uint64_t lineFeeds = (std::uint64_t{1} << 9) | (std::uint64_t{1} << 63);
  EXPECT_EQ(lineFeedMaskPortable(text.data()), lineFeeds);
  EXPECT_EQ(lineFeedMask(text.data()), lineFeeds);
  // Random bytes, often delimiters or bytes near them: each mask the same
  // with vector instructions and without.
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    // About a quarter of the bytes come from the table; its last two are the comma and line feed
    // with the high bit set, which must not match.
    for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? ",\n,\n\x2C\x0A\xAC\x8A"[random() % 8] : random());
    ASSERT_EQ(delimiterMask(text.data()), delimiterMaskPortable(text.data()));
    ASSERT_EQ(lineFeedMask(text.data()), lineFeedMaskPortable(text.data()));
  }
}

TEST(DelimiterScan, DelimitersComeInOrderToTheEnd) {
  // Sizes lie on and around multiples of 64, where one block ends and the next begins.
  for (std::size_t size : {0, 1, 63, 64, 65, 127, 128, 129, 300}) {
    SCOPED_TRACE(size);
    std::string text;
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < size; ++i) {
      // Where both conditions hold, as at 38, the comma wins.
      char c = i % 7 == 3 ? ',' : i % 11 == 5 ? '\n' : 'a';
      if (c != 'a') expected.push_back(i);
      text += c;
    }
    Delimiters delimiters(text.data(), text.data() + text.size());
    for (std::size_t at : expected) ASSERT_EQ(delimiters.next() - text.data(), static_cast<std::ptrdiff_t>(at));
    EXPECT_EQ(delimiters.next(), text.data() + text.size());
    // Asking again past the last delimiter still gives the end.
    EXPECT_EQ(delimiters.next(), text.data() + text.size());
  }
}

}  // namespace
