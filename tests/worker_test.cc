/*
 * Runs the same thousand jobs under Threads::kSeveral and Threads::kOne and checks that both give
 * the same complete, ordered result.
 */
#include "system/worker.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Worker, JobsRunOnceInOrderOnAThreadOrOnTheCaller) {
  for (Threads threads : {Threads::kSeveral, Threads::kOne}) {
    // Declared outside the block to outlive the worker, whose job appends here by reference.
    std::vector<int> seen;
    std::thread::id ranOn;
    {
      Worker<std::vector<int>> worker(threads, 3, [&](std::vector<int>& numbers) {
        seen.insert(seen.end(), numbers.begin(), numbers.end());
        ranOn = std::this_thread::get_id();
      });
      EXPECT_EQ(worker.onThread(), threads == Threads::kSeveral);
      for (int job = 0; job < 1000; ++job) {
        worker.next().assign({2 * job, 2 * job + 1});
        worker.submit();
        EXPECT_LE(worker.behind(), 3u);
        if (job == 500) {
          worker.drain();
          // Jobs 0 to 500 have run by now, two numbers each: 501 * 2 = 1002.
          EXPECT_EQ(seen.size(), 1002u);
        }
      }
    }  // the worker finishes every job before it goes
    ASSERT_EQ(seen.size(), 2000u);
    // Job 7 adds 14 and 15 at those same positions, so a lost, repeated or swapped job shows.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(seen[i], i);
    EXPECT_EQ(ranOn == std::this_thread::get_id(), threads == Threads::kOne);
  }
}

}  // namespace
