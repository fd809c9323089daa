/*
 * Sends text through a TextWriter and a BackgroundSink into a target in memory, once with each
 * Threads value, and compares what arrives. A target's refusal has to show at close, as a false
 * result and the error code.
 */
#include "run/background_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "test_support.h"

namespace {

TEST(BackgroundSink, PassesEveryByteOnInOrder) {
  for (Threads threads : {Threads::kSeveral, Threads::kOne}) {
    StringSink target;
    std::string expected;
    {
      BackgroundSink sink(target, threads);
      TextWriter writer(sink);
      for (int i = 0; i < 300000; ++i) {
        writer.writeText(std::to_string(i) + "\n");
        // The writer turns each line feed into CR LF, so the expected bytes carry both.
        expected += std::to_string(i) + "\r\n";
      }
      // Closed before the target is read, so that no bytes are still on their way.
      EXPECT_TRUE(writer.close());
    }
    EXPECT_EQ(target.bytes, expected);
  }
}

TEST(BackgroundSink, ARefusedWriteIsKnownAtClose) {
  for (Threads threads : {Threads::kSeveral, Threads::kOne}) {
    FullAfterFirstWrite target;
    BackgroundSink sink(target, threads);
    TextWriter writer(sink);
    const std::string block(100000, 'x');
    for (int i = 0; i < 50; ++i) writer.writeText(block);
    EXPECT_FALSE(writer.close());
    EXPECT_EQ(writer.error(), ENOSPC);
    EXPECT_FALSE(target.bytes.empty());  // the first write went through whole
    EXPECT_EQ(target.bytes.find_first_not_of('x'), std::string::npos);
  }
}

TEST(BackgroundSink, NothingWrittenStillCloses) {
  StringSink target;
  BackgroundSink sink(target);
  EXPECT_TRUE(sink.close());
  EXPECT_EQ(target.bytes, "");
}

}  // namespace
