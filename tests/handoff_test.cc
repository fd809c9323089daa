#include "system/handoff.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Handoff, ItemsArriveInOrderAndTheProducerStaysFewAhead) {
  // Each item is a run of numbers; the consumer sees every number once, in
  // order, and never more than the places' worth of items are waiting.
  constexpr int kItems = 2000, kPlaces = 3;
  Handoff<std::vector<int>> handoff(kPlaces);
  std::jthread producer([&] {
    for (int item = 0; item < kItems; ++item) {
      std::vector<int>& numbers = handoff.acquire();
      numbers.assign({3 * item, 3 * item + 1, 3 * item + 2});
      handoff.publish();
    }
  });
  int expected = 0;
  for (int item = 0; item < kItems; ++item) {
    ASSERT_LE(handoff.waiting(), static_cast<std::size_t>(kPlaces));
    for (int number : handoff.next()) ASSERT_EQ(number, expected++);
    handoff.release();
  }
  EXPECT_EQ(expected, 3 * kItems);
  EXPECT_EQ(handoff.places(), static_cast<std::size_t>(kPlaces));
}

}  // namespace
