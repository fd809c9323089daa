#include "import/csv_source.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct ReadRow {
  std::uint64_t number;
  std::vector<std::string> cells;
  friend bool operator==(const ReadRow&, const ReadRow&) = default;
  friend void PrintTo(const ReadRow& row, std::ostream* out) {
    *out << row.number << ":";
    for (const std::string& cell : row.cells) *out << " [" << cell << "]";
  }
};

std::vector<ReadRow> readAll(CsvSource& source) {
  std::vector<ReadRow> rows;
  SourceRow row;
  while (source.next(row)) rows.push_back({row.number, row.texts()});
  return rows;
}

// Every cut of the bytes into blocks gives the same rows, numbered by the
// line each begins on.
TEST(CsvSource, RowsAreTheSameWhereverTheBlocksEnd) {
  const std::string bytes = "a;\"b;\n\"\"c\"\"\"\r\n\n1;2;3\r\n\"x\"y;\"\"\nlast";
  const std::vector<ReadRow> expected = {
      {1, {"a", "b;\n\"c\""}}, {3, {""}}, {4, {"1", "2", "3"}}, {5, {"xy", ""}}, {6, {"last"}},
  };
  for (std::size_t block = 1; block <= bytes.size(); ++block) {
    SCOPED_TRACE(block);
    CsvSource source;
    source.openBytes(bytes, "t.csv", block);
    EXPECT_EQ(readAll(source), expected);
    EXPECT_EQ(source.failure(), "");
    EXPECT_EQ(source.separator(), ';');
  }
  // The encoding too, told from more than the block that shows it first:
  // Иванов in Windows-1251, whose first byte alone would pass for UTF-8.
  const std::string windows1251 = "key;name\n5;\xC8\xE2\xE0\xED\xEE\xE2\n";
  for (std::size_t block = 1; block <= windows1251.size(); ++block) {
    SCOPED_TRACE(block);
    CsvSource source;
    source.openBytes(windows1251, "t.csv", block);
    EXPECT_EQ(readAll(source), (std::vector<ReadRow>{{1, {"key", "name"}}, {2, {"5", "Иванов"}}}));
    EXPECT_EQ(source.encoding(), Encoding::kWindows1251);
  }
}

// The encoding is decided from the first block with a byte above 0x7F, so
// that ASCII headings ahead of the names do not make a Windows-1251 file
// UTF-8; the byte-order mark counts at the start alone.
TEST(CsvSource, EncodingFromTheFirstBlockThatShowsIt) {
  struct Case {
    std::string bytes;
    std::size_t block;
    Encoding encoding;
    std::vector<std::string> firstCells;
    std::vector<std::string> lastCells;
  };
  const Case cases[] = {
      {"key,name\n5,\xC8\xE2\xE0\xED\xEE\xE2\n", 9, Encoding::kWindows1251, {"key", "name"}, {"5", "Иванов"}},
      {"key,name\n5,\x88\xA2\xA0\xAD\xAE\xA2\n", 9, Encoding::kCp866, {"key", "name"}, {"5", "Иванов"}},
      {"\xEF\xBB\xBFkey,name\n5,Ли\n", 4, Encoding::kUtf8WithBom, {"key", "name"}, {"5", "Ли"}},
      {"key\n\xEF\xBB\xBF" "5,Ли\n", 4, Encoding::kUtf8, {"key"}, {"\xEF\xBB\xBF" "5", "Ли"}},
      {"key,name\n5,x\n", 3, Encoding::kUtf8, {"key", "name"}, {"5", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    CsvSource source;
    source.openBytes(c.bytes, "t.csv", c.block);
    const std::vector<ReadRow> rows = readAll(source);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.front().cells, c.firstCells);
    EXPECT_EQ(rows.back().cells, c.lastCells);
    EXPECT_EQ(source.encoding(), c.encoding);
  }
}

// A row that grows past the longest the source reads is not read, and the
// rows before it are.
TEST(CsvSource, ARowTooLongIsNotRead) {
  std::string bytes = "1,2\n\"open";
  bytes += std::string(CsvSource::kLongestRow + CsvSource::kBlock, 'x');
  bytes += "\"\n3,4\n";
  CsvSource source;
  source.openBytes(bytes, "t.csv");
  EXPECT_EQ(readAll(source), (std::vector<ReadRow>{{1, {"1", "2"}}}));
  EXPECT_EQ(source.failure(),
            "line 2: a row of more than 1 MB, more than pfimport reads (a quote never closed?)");

  // A row of more cells than a spreadsheet has: each cell costs words, so
  // that a row of commas alone would cost many times its bytes.
  CsvSource cells;
  cells.openBytes("1,2\n" + std::string(CsvSource::kMostCells, ',') + "\n3,4\n", "t.csv");
  EXPECT_EQ(readAll(cells), (std::vector<ReadRow>{{1, {"1", "2"}}}));
  EXPECT_EQ(cells.failure(), "line 2: a row of more than 16384 cells, more than a spreadsheet has");
  // A quote never closed would make the rest of the file one cell.
  CsvSource quote;
  quote.openBytes("1;2\n5;\"Иванов\n6;Петров\n", "t.csv");
  EXPECT_EQ(readAll(quote), (std::vector<ReadRow>{{1, {"1", "2"}}}));
  EXPECT_EQ(quote.failure(), "line 2: a quote opened in this row is never closed");
  CsvSource most;
  most.openBytes(std::string(CsvSource::kMostCells - 1, ';') + "\n", "t.csv");
  EXPECT_EQ(readAll(most).size(), 1u);
}

TEST(CsvSource, NamesRowsAndCellsAsTheSpreadsheetShowsThem) {
  CsvSource source;
  source.openBytes("a;b\n", "oct.csv");
  EXPECT_EQ(source.rowPlace(8), "oct.csv:8");
  EXPECT_EQ(source.cellPlace(8, 3), "oct.csv:8, column D");
  EXPECT_EQ(source.form(), "UTF-8, cells split by semicolons");
  const std::pair<std::size_t, const char*> letters[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
  for (const auto& [column, expected] : letters) EXPECT_EQ(columnLetters(column), expected) << column;
}

TEST(CsvSource, EmptyAndBlankCellsAreEmpty) {
  CsvSource source;
  source.openBytes("5, ,x,\n", "t.csv");
  SourceRow row;
  ASSERT_TRUE(source.next(row));
  ASSERT_EQ(row.size(), 4u);
  EXPECT_EQ(row.cell(0).kind, CellKind::kText);
  EXPECT_EQ(row.cell(1).kind, CellKind::kEmpty);
  EXPECT_EQ(row.cell(2).kind, CellKind::kText);
  EXPECT_EQ(row.cell(3).kind, CellKind::kEmpty);
  EXPECT_EQ(row.cell(9).text, "");
  EXPECT_FALSE(source.next(row));
}

}  // namespace
