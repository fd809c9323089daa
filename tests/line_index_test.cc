#include "input/line_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "input/field_reader.h"
#include "input/memory_source.h"

namespace {

// The lines the FieldReader sees, counted on its own translated bytes.
std::vector<std::uint64_t> lineEndsAsRead(const std::string& raw) {
  FieldReader reader(std::make_unique<MemorySource>(raw, 3));
  std::vector<std::uint64_t> ends;
  for (int c; (c = reader.peekChar()) != -1;) {
    if (c == '\n') ends.push_back(reader.offset());
    reader.consume(1);
  }
  ends.push_back(reader.offset());  // the size
  return ends;
}

TEST(LineIndex, CountsTheLinesTheReaderSeesWhereverBlocksEnd) {
  // CR LF pairs split across blocks, lone CRs, CRs before a 0x1A, and text
  // after it that nobody reads.
  const std::vector<std::string> texts = {
      "a\r\nb\r\n", "a\rb\n\r\r\n", "\r\n\r\n\n", "ab\r", "ab\r\x1A" "cd\n", "a\n\x1A\n\n", "\r", "", "x\r\n\ry",
  };
  std::mt19937 random(5);
  std::vector<std::string> cases = texts;
  // Short texts, and long ones whose line feeds are found 64 bytes at a
  // time, in blocks that end anywhere in those 64.
  for (int i = 0; i < 240; ++i) {
    std::string text;
    const int size = i < 200 ? 30 : 300;
    for (int n = 0; n < size; ++n) text += "ab\r\n\x1A"[random() % (random() % (4 * size / 3) == 0 ? 5 : 4)];
    cases.push_back(text);
  }
  for (const std::string& text : cases) {
    for (std::size_t block : {1, 2, 3, 7, 64, 65, 100, 1000}) {
      SCOPED_TRACE(::testing::PrintToString(text) + " in blocks of " + std::to_string(block));
      LineIndex lines;
      for (std::size_t at = 0; at < text.size(); at += block) lines.add(std::string_view(text).substr(at, block));
      lines.finish();
      const std::vector<std::uint64_t> expected = lineEndsAsRead(text);
      const std::uint64_t size = expected.back();
      for (std::uint64_t offset = 0; offset < size; ++offset) {
        std::uint64_t line = 1;
        for (std::size_t i = 0; i + 1 < expected.size() && expected[i] < offset; ++i) ++line;
        ASSERT_EQ(lines.lineOf(offset), line) << "offset " << offset;
      }
      const bool open = size > 0 && (expected.size() == 1 || expected[expected.size() - 2] + 1 < size);
      EXPECT_EQ(lines.lineCount(), expected.size() - 1 + (open ? 1 : 0));
      EXPECT_EQ(lines.linesFrom(size), 0u);
    }
  }
}

}  // namespace
