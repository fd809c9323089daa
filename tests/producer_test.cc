/*
 * Checks that a producer hands out the same items in the same order whether its callback runs on a
 * thread of its own or inside next() on the caller's. A null pointer marks the end, and it is
 * reached by the callback returning false or, after one rethrow, by its exception.
 */
#include "system/producer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(Producer, ItemsComeInOrderFromAThreadOrTheCaller) {
  for (Threads threads : {Threads::kSeveral, Threads::kOne}) {
    std::thread::id madeOn;
    // Declared before the producer, so it outlives the callback that changes it by reference.
    int made = 0;
    Producer<std::vector<int>> numbers(threads, 3, [&](std::vector<int>& item) {
      madeOn = std::this_thread::get_id();
      if (made == 1000) return false;
      item.assign({2 * made, 2 * made + 1});
      ++made;
      return true;
    });
    std::vector<int> seen;
    while (const std::vector<int>* item = numbers.next()) seen.insert(seen.end(), item->begin(), item->end());
    EXPECT_EQ(numbers.next(), nullptr);
    ASSERT_EQ(seen.size(), 2000u);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(seen[i], i);
    EXPECT_EQ(madeOn == std::this_thread::get_id(), threads == Threads::kOne);
  }
}

TEST(Producer, AFailureEndsTheItemsOnTheCallerAndAProducerMayBeLeftEarly) {
  for (Threads threads : {Threads::kSeveral, Threads::kOne}) {
    int made = 0;
    Producer<int> failing(threads, 2, [&](int& item) {
      // The five items made before the throw must still arrive first, even if the thread has run
      // ahead of the caller.
      if (made == 5) throw std::runtime_error("no more");
      item = made++;
      return true;
    });
    for (int i = 0; i < 5; ++i) ASSERT_EQ(*failing.next(), i);
    EXPECT_THROW(failing.next(), std::runtime_error);
    EXPECT_EQ(failing.next(), nullptr);
    // Endless, and left after one item: the thread is stopped.
    Producer<int> endless(threads, 2, [](int& item) {
      item = 7;
      return true;
    });
    EXPECT_EQ(*endless.next(), 7);
  }
}

}  // namespace
