// The plain reading's rows meet the legacy reading's at the same offsets:
// both count the text as translated (CR LF as LF, nothing from a 0x1A on),
// however the file's bytes come in blocks.

#include "check/plain_cursor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <span>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "input/memory_source.h"

namespace {

struct Expected {
  std::uint64_t offset, end, line;
  std::vector<std::string> cells;
};

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Expected> rows;
};

TEST(PlainCursor, TranslatesLineEndsAndStopsAtEndOfFileMarkInEveryBlockSize) {
  const std::vector<Case> cases = {
      {"CR LF", "1,a\r\n22,b\r\n", {{0, 4, 1, {"1", "a"}}, {4, 9, 2, {"22", "b"}}}},
      {"LF", "1,a\n22,b\n", {{0, 4, 1, {"1", "a"}}, {4, 9, 2, {"22", "b"}}}},
      // A CR that no LF follows stays in the text.
      {"lone CR", "1,a\rb\r\n2,c\n", {{0, 6, 1, {"1", "a\rb"}}, {6, 10, 2, {"2", "c"}}}},
      // CR CR LF is CR LF to the legacy reading, a line end to the cells.
      {"CR CR LF", "1,a\r\r\n2\n", {{0, 5, 1, {"1", "a"}}, {5, 7, 2, {"2"}}}},
      {"0x1A ends the text", "1,a\r\n\x1A" "2,b\r\n", {{0, 4, 1, {"1", "a"}}}},
      {"CR before 0x1A", "1,a\r\x1A\n", {{0, 4, 1, {"1", "a\r"}}}},
      {"0x1A first", "\x1A" "1,a\n", {}},
      {"cyrillic", "7,\x88\xA2\xA0\xAD\xAE\xA2\r\n", {{0, 9, 1, {"7", "Иванов"}}}},
  };
  for (const Case& c : cases) {
    for (std::size_t block = 1; block <= 8; ++block) {
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
      PlainCursor cursor(std::make_unique<MemorySource>(c.bytes, block), 25,
                         block % 2 == 0 ? Threads::kSeveral : Threads::kOne);
      std::vector<PlainRow> rows;
      cursor.rest([&](const PlainRow& row) { rows.push_back(row); });
      ASSERT_EQ(rows.size(), c.rows.size());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].offset, c.rows[i].offset);
        EXPECT_EQ(rows[i].end, c.rows[i].end);
        EXPECT_EQ(rows[i].line, c.rows[i].line);
        EXPECT_EQ(rows[i].cells, c.rows[i].cells);
      }
    }
  }
}

// Rows read ahead for a look are still given in order: by rowAt, as passed
// over, and by rest.
TEST(PlainCursor, RowsReadAheadAreGivenAfterwards) {
  PlainCursor cursor(std::make_unique<MemorySource>("1\n2\n3\n4\n5\n", 3));
  ASSERT_NE(cursor.rowAt(0), nullptr);
  ASSERT_NE(cursor.ahead(2), nullptr);
  EXPECT_EQ(cursor.ahead(2)->cells, std::vector<std::string>{"3"});
  EXPECT_EQ(cursor.ahead(9), nullptr);
  std::vector<PlainRow> passed;
  const PlainRow* third = cursor.rowAt(4, &passed);  // the second row, at offset 2, passed over
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->cells, std::vector<std::string>{"3"});
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed[0].cells, std::vector<std::string>{"2"});
  std::vector<PlainRow> rest;
  cursor.rest([&](const PlainRow& row) { rest.push_back(row); });
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].cells, std::vector<std::string>{"4"});
  EXPECT_EQ(rest[1].cells, std::vector<std::string>{"5"});
}

// Read on a thread of their own, thousands of rows come in the same order,
// whether asked for, read ahead or passed over; a cursor left early lets its
// thread go.
TEST(PlainCursor, RowsReadOnAThreadComeInOrder) {
  std::string text;
  for (int row = 0; row < 5000; ++row) text += std::to_string(row) + ",x\n";
  for (Threads threads : {Threads::kOne, Threads::kSeveral}) {
    PlainCursor cursor(std::make_unique<MemorySource>(text, 1000), 25, threads);
    std::vector<PlainRow> passed;
    std::uint64_t offset = 0;
    int row = 0;
    for (; row < 5000; ++row) {
      const std::string number = std::to_string(row);
      if (row % 3 != 0) {
        const PlainRow* got = cursor.rowAt(offset, &passed);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(got->cells, (std::vector<std::string>{number, "x"}));
        // Read ahead across the hand-overs of the reading.
        const PlainRow* later = cursor.ahead(16);
        if (row + 16 < 5000) {
          ASSERT_NE(later, nullptr);
          ASSERT_EQ(later->cells[0], std::to_string(row + 16));
        } else {
          ASSERT_EQ(later, nullptr);
        }
      }
      offset += number.size() + 3;
    }
    EXPECT_EQ(cursor.rowAt(offset), nullptr);
    ASSERT_EQ(passed.size(), 1667u);
    for (std::size_t i = 0; i < passed.size(); ++i) ASSERT_EQ(passed[i].cells[0], std::to_string(3 * i));
    PlainCursor left(std::make_unique<MemorySource>(text, 1000), 25, threads);
    ASSERT_NE(left.rowAt(0), nullptr);
  }
}

// Whose each sheet row is, once the cursor is told how: every row, taken
// before it was told, read ahead after, passed over or left to the end.
TEST(PlainCursor, EveryRowIsResolvedOnceTold) {
  // Makes a row's key its meant person, and counts the rows it saw.
  struct KeyResolver : PlainCursor::Resolver {
    mutable std::atomic<std::size_t> rows{0};
    void resolve(std::span<PlainRow> batch, std::string_view, std::uint64_t) const override {
      for (PlainRow& row : batch) row.whose.meantPerson = static_cast<std::size_t>(*row.meant.key.number);
      rows += batch.size();
    }
  };
  std::string text;
  for (int row = 0; row < 20000; ++row) text += std::to_string(row) + ",1.50\n";
  for (Threads threads : {Threads::kOne, Threads::kSeveral}) {
    SCOPED_TRACE(threads == Threads::kOne ? "one thread" : "several");
    KeyResolver resolver;
    PlainCursor cursor(std::make_unique<MemorySource>(text, 4096), 15, threads, PlainCursor::RowKind::kSheetRows);
    // The first rows are taken, and read on ahead, before it is told; a
    // reading thread is given time to read the rest before it is told too.
    const PlainRow* first = cursor.rowAt(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(cursor.ahead(3000), nullptr);
    if (threads == Threads::kSeveral) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cursor.resolveWith(resolver);
    EXPECT_EQ(first->whose.meantPerson, 0u);
    std::vector<PlainRow> passed;
    std::uint64_t offset = 0;
    std::size_t seen = 0;
    for (int row = 0; row < 10000; ++row) {
      const std::size_t size = std::to_string(row).size() + 6;
      if (row % 2 == 0) {
        const PlainRow* got = cursor.rowAt(offset, &passed);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(got->whose.meantPerson, static_cast<std::size_t>(row));
        ++seen;
      }
      offset += size;
    }
    for (const PlainRow& row : passed) ASSERT_EQ(row.whose.meantPerson, static_cast<std::size_t>(*row.meant.key.number));
    cursor.rest([&](const PlainRow& row) {
      ASSERT_EQ(row.whose.meantPerson, static_cast<std::size_t>(*row.meant.key.number));
      ++seen;
    });
    EXPECT_EQ(seen + passed.size(), 20000u);
    EXPECT_EQ(resolver.rows.load(), 20000u);  // each row once
  }
}

// Each sheet row carries what the legacy reading's plain read makes of its
// bytes, which the legacy reading takes instead of reading them again: the
// key, both amounts and the commas of a plain row, and no bytes for a row it
// reads otherwise, whatever blocks the bytes come in and on however many
// threads.
TEST(PlainCursor, EachSheetRowCarriesTheLegacyPlainRead) {
  struct Legacy {
    const char* bytes;     // of the row, as the file has them
    std::uint32_t taken;   // by the legacy plain read; 0 when it reads them otherwise
    std::int32_t key;
    float amountA, amountB;
    int commas;
  };
  const Legacy kRows[] = {
      {"101,1.50,2,,\x88\xA2\xA0\xAD\xAE\xA2,3,,,,1,,,,,,\n", 32, 101, 3.5f, 4, 15},
      {"102,1,50,,,,,,,,,,,,,x,\n", 24, 102, 51, 0, 16},  // a decimal comma moves the columns
      {"0103,1,,,,,,,,,,,,,,\n", 0, 0, 0, 0, 0},           // octal: read otherwise
      {"104,\"1\n2\",,,,,,,,,,,,,,\n", 0, 0, 0, 0, 0},    // a quoted line end ends the legacy row early
      {"105,7,,,,,,,,,,,,,,\r\n", 20, 105, 7, 0, 15},      // CR LF read as LF
      {"106,2.5,,,,0.25,,,,,,,,,,\n", 26, 106, 2.5f, 0.25f, 15},
  };
  std::string text;
  for (int round = 0; round < 700; ++round) {  // beyond a hand-over of rows
    for (const Legacy& row : kRows) text += row.bytes;
  }
  text += "107,1,,,,,,,,,,,,,,,";  // no line end: read otherwise
  for (Threads threads : {Threads::kOne, Threads::kSeveral}) {
    for (std::size_t block : {std::size_t{7}, std::size_t{4096}}) {
      SCOPED_TRACE(std::to_string(block) + (threads == Threads::kOne ? ", one thread" : ", several"));
      PlainCursor cursor(std::make_unique<MemorySource>(text, block), 15, threads, PlainCursor::RowKind::kSheetRows);
      std::uint64_t offset = 0;
      for (int round = 0; round < 700; ++round) {
        for (const Legacy& expected : kRows) {
          const PlainRow* row = cursor.rowAt(offset);
          ASSERT_NE(row, nullptr);
          ASSERT_EQ(row->offset, offset);
          ASSERT_EQ(row->legacy.bytes, expected.taken) << expected.bytes;
          if (expected.taken != 0) {
            EXPECT_EQ(row->legacy.row.personKey, expected.key);
            EXPECT_EQ(row->legacy.row.amountA, expected.amountA);
            EXPECT_EQ(row->legacy.row.amountB, expected.amountB);
            EXPECT_EQ(row->legacy.commas, expected.commas);
          }
          offset = row->end;
        }
      }
      const PlainRow* last = cursor.rowAt(offset);
      ASSERT_NE(last, nullptr);
      EXPECT_EQ(last->legacy.bytes, 0u);
      EXPECT_EQ(cursor.rowAt(last->end), nullptr);
    }
  }
}

}  // namespace

namespace {

// A sheet's rows are meant as a person sees them, in the encoding its bytes
// are in: 1234.56 руб. is an amount and a currency word, Иванов И.П. the
// name, in CP866 (88 A2 A0 AD AE A2, E0 E3 A1), Windows-1251 (C8 E2 E0 ED
// EE E2, F0 F3 E1) and UTF-8 alike; an ASCII line before them, so that the
// first block holding a byte above 0x7F comes later in small blocks.
TEST(PlainCursor, ASheetsRowsAreMeantInTheEncodingItsBytesAreIn) {
  const struct {
    const char* encoding;
    std::string name, currency;
  } cases[] = {
      {"CP866", "\x88\xA2\xA0\xAD\xAE\xA2 \x88.\x8F.", "\xE0\xE3\xA1."},
      {"Windows-1251", "\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xCF.", "\xF0\xF3\xE1."},
      {"UTF-8", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2 \xD0\x98.\xD0\x9F.", "\xD1\x80\xD1\x83\xD0\xB1."},
  };
  for (const auto& c : cases) {
    const std::string first = "5,10,,,,,,,,,,,,,,\n";
    const std::string text = first + "7,1234.56 " + c.currency + ",,," + c.name + ",,,,,,,,,,,\n";
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{8},
                              std::size_t{19}, std::size_t{23}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.encoding) + " in blocks of " + std::to_string(block));
      PlainCursor cursor(std::make_unique<MemorySource>(text, block), 15,
                         block % 2 == 0 ? Threads::kSeveral : Threads::kOne, PlainCursor::RowKind::kSheetRows);
      const PlainRow* row = cursor.rowAt(first.size());
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->meant.amountA, 123456);
      EXPECT_TRUE(row->meant.currencyWord);
      EXPECT_EQ(row->meant.unclearColumn, 0);
      EXPECT_EQ(row->meant.name, "Иванов И.П.");
      EXPECT_EQ(row->end, text.size());
    }
  }
}

}  // namespace
