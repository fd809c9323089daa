/*
 * Checks TextWriter against sinks in memory: what it makes of line feeds and integers, and how it
 * reports a sink that fails or never opened. Text is buffered, so each test flushes, closes or
 * destroys the writer before it looks at the sink's bytes.
 */
#include "output/text_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>

#include "test_support.h"

namespace {

TEST(TextWriter, EveryLineFeedGoesOutAsCrLf) {
  StringSink sink;
  {
    // The inner block ends the writer, whose destructor must deliver what is buffered.
    TextWriter writer(sink);
    // A CR already in the text is kept, so "\r\n" goes out as "\r\r\n".
    writer.writeText("a\nb").writeText("").writeChar('\n').writeText("\x8D\x97\r\n").writeText("\n");
  }
  EXPECT_EQ(sink.bytes, "a\r\nb\r\n\x8D\x97\r\r\n\r\n");
}

TEST(TextWriter, IntegersInTheirNaturalWidth) {
  StringSink sink;
  TextWriter writer(sink);
  writer.writeInteger(0).writeChar(' ').writeInteger(-5).writeChar(' ').writeInteger(INT_MIN)
      .writeChar(' ').writeInteger(INT_MAX).writeChar(' ').writeInteger(2001);
  writer.flush();
  EXPECT_EQ(sink.bytes, "0 -5 -2147483648 2147483647 2001");
}

TEST(TextWriter, LongOutputPassesThroughTheBuffer) {
  StringSink sink;
  TextWriter writer(sink);
  for (int i = 0; i < 100000; ++i) writer.writeText("ab\n");
  EXPECT_TRUE(writer.close());
  // Three characters become four bytes, 100,000 times.
  ASSERT_EQ(sink.bytes.size(), 400000u);
  EXPECT_EQ(sink.bytes.substr(399996), "ab\r\n");
}

TEST(TextWriter, AFailedWriteIsStickyAndKnownAtClose) {
  FullAfterFirstWrite sink;
  TextWriter writer(sink);
  writer.writeText("first\n");
  writer.flush();
  writer.writeText("second\n");
  writer.flush();
  EXPECT_TRUE(writer.hasFailed());
  writer.writeText("third\n");
  writer.flush();
  EXPECT_FALSE(writer.close());
  EXPECT_EQ(writer.error(), ENOSPC);
  EXPECT_EQ(sink.bytes, "first\r\n");
}

// Its write succeeds, so a failure can come only from isOpen.
class NeverOpened : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return true; }
  bool isOpen() const override { return false; }
};

TEST(TextWriter, ASinkThatDidNotOpenGivesAFailedWriter) {
  NeverOpened sink;
  TextWriter writer(sink);
  EXPECT_TRUE(writer.hasFailed());
  EXPECT_FALSE(writer.close());
}

}  // namespace
