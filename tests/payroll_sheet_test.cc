#include "input/payroll_sheet.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

struct RowCase {
  const char* what;
  const char* text;
  std::int32_t key;
  float amountA;
  float amountB;
  const char* unread;
  bool failed;
};

TEST(PayrollSheet, ReadSheetRowSumsItsColumns) {
  const RowCase cases[] = {
      {"regular", "7,100.50,20,,Иванов,13,,,,,,,,,,ведомость\r\n8,", 7, 120.5f, 13.0f, "8,", false},
      {"every amount column", "7,1,2,3,4,5,6,7,8,9,10,11,12,13,14,rest\n8,", 7, 6.0f, 35.0f, "8,", false},
      {"decimal comma shifts the columns", "7,12,50,3,,x,13,,,,,,,,,\n8,", 7, 65.0f, 0.0f, "8,", false},
      {"blank inside a number", "7,10,,1 234,55,7,,,,,,,,,,\n8,", 7, 11.0f, 55.0f, "8,", false},
      {"number then text", "7,12.50руб,3,,x,13,,,,,,,,,,\n8,", 7, 15.5f, 0.0f, "8,", false},
      {"number, blank, text", "7,12.50 руб,3,,x,13,,,,,,,,,,\n8,", 7, 15.5f, 0.0f, "8,", false},
      {"exponent forms", "7,1.5E3,2e-2,,x,,,,,,,,,,,\n8,", 7, 1500.02001953125f, 0.0f, "8,", false},
      {"12E", "7,12E,3,,x,13,,,,,,,,,,rest\n8,", 7, 15.0f, 0.0f, "8,", false},
      {"single-precision sum", "7,16777216,1,,,,,,,,,,,,,\n", 7, 16777216.0f, 0.0f, "", false},
      {"clamped", "7,1E39,,,,1E-39,,,,,,,,,,\n", 7, FLT_MAX, FLT_MIN, "", false},
      {"blank, sign or point first", "7, 100,-100,.5,,+3,,,,0.5,,,,,,\n8,", 7, 0.0f, 0.5f, "8,", false},
      {"octal key", "010,5,,,,,,,,,,,,,,\n", 8, 5.0f, 0.0f, "", false},
      {"nine-digit key", "123456789,5,,,,,,,,,,,,,,\n", 123456789, 5.0f, 0.0f, "", false},
      {"key beyond 32 bits", "2147483648,5,,,,,,,,,,,,,,\n", INT32_MAX, 5.0f, 0.0f, "", false},
      {"blank line and blanks before the key", "\n  7,5,,,,,,,,,,,,,,\n8,", 7, 5.0f, 0.0f, "8,", false},
      {"leading zeros, bare point", "7,007,1.,,x,0.50,,,,,,,,,,\n8,", 7, 8.0f, 0.5f, "8,", false},
      {"19-byte number", "7,1000000000000000000,,,,,,,,,,,,,,\n8,", 7, 1e18f, 0.0f, "8,", false},
      {"fewer than 15 commas", "7,100,,,,,\n8,200,,,,,,,,,,,,,,\n9,", 7, 100.0f, 0.0f, "9,", false},
      // the rest-of-line skip meets the end with nothing moved: the row is
      // complete, and the sheet ends after it
      {"last row without a line end", "7,5,,,,6,,,,,,,,,,", 7, 5.0f, 6.0f, "", true},
      {"20-byte number", "7,12345678901234567890,5,,,,,,,,,,,,,\n8,", 7, 12345678901234567890.0f, 0.0f, "", true},
      {"heading", "Таб,Сумма,,,,,,,,,,,,,,\n7,5,", 0, 0.0f, 0.0f, "", true},
  };
  const std::string x498(498, 'x'), x499(499, 'x');
  const std::string longCases[][2] = {
      {"498-byte column", "7,1,,," + x498 + ",6,,,,,,,,,,\n8,"},
      // 499 bytes fill the skip, which stops before the comma: the comma is
      // read as column 6, 6 as column 7, and the row ends one column early
      {"499-byte column", "7,1,,," + x499 + ",6,,,,,,,,,,\n8,"},
      {"498-byte rest of the line", "7,1,,,,6,,,,,,,,,," + x498 + "\n8,"},
      // the skip stops before the line feed, which the next key read passes over
      {"499-byte rest of the line", "7,1,,,,6,,,,,,,,,," + x499 + "\n8,"},
  };
  const RowCase longExpected[] = {
      {"", "", 7, 1.0f, 6.0f, "8,", false},
      {"", "", 7, 1.0f, 0.0f, "8,", false},
      {"", "", 7, 1.0f, 6.0f, "8,", false},
      {"", "", 7, 1.0f, 6.0f, "\n8,", false},
  };
  std::vector<RowCase> all(std::begin(cases), std::end(cases));
  for (std::size_t i = 0; i < std::size(longCases); ++i) {
    all.push_back(longExpected[i]);
    all.back().what = longCases[i][0].c_str();
    all.back().text = longCases[i][1].c_str();
  }
  // Whole in one block a plain row is read at once; a byte at a time, every
  // row is read column by column. Both give the same row.
  for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{1}}) {
    for (const RowCase& c : all) {
      SCOPED_TRACE(std::string(c.what) + (chunk == 1 ? ", byte by byte" : ", whole"));
      auto reader = readerOver(c.text, chunk);
      SheetRow row{9.0f, 9.0f, 99, 9};
      reader->peekChar();  // as the month pass does before each row
      readSheetRow(*reader, row);
      EXPECT_EQ(row.personKey, c.key);
      EXPECT_EQ(row.amountA, c.amountA);
      EXPECT_EQ(row.amountB, c.amountB);
      EXPECT_EQ(row.status, 0);
      EXPECT_EQ(reader->hasFailed(), c.failed);
      EXPECT_EQ(restOf(*reader), c.unread);
    }
  }
}

}  // namespace

namespace {

TEST(PayrollSheet, ReadSheetRowsMixesPlainAndOtherRows) {
  // Plain rows are read many at a time; the others column by column, and
  // reading goes on with plain rows after them.
  const std::string sheet =
      "1,10.5,,,x,1,,,,,,,,,,a\r\n"
      "2,12,50,3,,x,13,,,,,,,,,\r\n"  // decimal comma: 12 + 50 + 3, nothing for B
      "3,1,2,3,,4,,,,5,6,7,,,,\r\n"
      "\r\n"
      "  4,0.25,,,,,,,,,,,,,,\r\n"  // blanks and a blank line before the key
      "5,7,,,,8,,,,,,,,,,";         // no line end
  const SheetRow expected[] = {
      {10.5f, 1.0f, 1, 0}, {65.0f, 0.0f, 2, 0}, {6.0f, 22.0f, 3, 0}, {0.25f, 0.0f, 4, 0}, {7.0f, 8.0f, 5, 0},
  };
  for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{7}}) {
    SCOPED_TRACE(chunk);
    auto reader = readerOver(sheet, chunk);
    std::vector<SheetRow> rows(100);
    SheetRowsRead read = readSheetRows(*reader, std::span(rows).first(2));
    EXPECT_EQ(read.rows, 2u);
    EXPECT_FALSE(read.ended);
    read = readSheetRows(*reader, std::span(rows).subspan(2));
    EXPECT_TRUE(read.ended);
    rows.resize(2 + read.rows);
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].personKey, expected[i].personKey) << i;
      EXPECT_EQ(rows[i].amountA, expected[i].amountA) << i;
      EXPECT_EQ(rows[i].amountB, expected[i].amountB) << i;
    }
    EXPECT_TRUE(reader->hasFailed());  // the last row's rest-of-line skip met the end
  }
}

// The observed read tells each row with where it begins and ends and the
// commas it holds, plain rows read many at a time as the others one by
// one, whatever blocks the text comes in; the rows are the unobserved read's.
TEST(PayrollSheet, TheObservedReadTellsEachRowWithItsOffsetsAndCommas) {
  struct Told {
    std::uint64_t offset, endOffset;
    int key, commas;
  };
  struct Observer {
    std::vector<Told> told;
    void on(const SheetRowRead& e) { told.push_back({e.offset, e.endOffset, e.row.personKey, e.commas}); }
    void on(const ColumnEndNotComma&) {}
    void on(const AmountNotRead&) {}
  };
  std::string sheet;
  std::vector<Told> expected;
  for (int key = 1; key <= 1000; ++key) {
    // Every 300th row has a letter after its amount, which the batch read
    // leaves to the column-by-column read; its key's offset is told.
    const std::string row = std::to_string(key) + "," + std::to_string(key * 7 % 1000) +
                            (key % 300 == 0 ? "x" : "") + ",,,," + std::string(key % 5, '9') + ",,,,,,,,,,\n";
    expected.push_back({sheet.size(), sheet.size() + row.size(), key, 15});
    sheet += row;
  }
  for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{4096}, std::size_t{7}}) {
    SCOPED_TRACE(chunk);
    auto reader = readerOver(sheet, chunk);
    std::vector<SheetRow> rows(1000);
    Observer observer;
    const SheetRowsRead read = readSheetRows(*reader, std::span(rows), observer);
    ASSERT_EQ(read.rows, 1000u);
    ASSERT_EQ(observer.told.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(observer.told[i].offset, expected[i].offset);
      EXPECT_EQ(observer.told[i].endOffset, expected[i].endOffset);
      EXPECT_EQ(observer.told[i].key, expected[i].key);
      // A row that crossed a block has no count.
      if (observer.told[i].commas != -1) {
        EXPECT_EQ(observer.told[i].commas, expected[i].commas);
      }
      EXPECT_EQ(rows[i].personKey, expected[i].key);
    }
  }
}

}  // namespace
