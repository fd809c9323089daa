#include "plain/cell_table.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Cells = std::vector<std::vector<std::string>>;

Cells textsOf(const std::vector<Row>& rows) {
  Cells texts;
  for (const Row& row : rows) texts.push_back(row.texts());
  return texts;
}

TEST(CellTable, ReadsRowsOfCells) {
  const struct {
    std::string_view text;
    char separator;
    Cells rows;
  } cases[] = {
      {"a,b,c\n1,2,3\n", ',', {{"a", "b", "c"}, {"1", "2", "3"}}},
      {"a,b", ',', {{"a", "b"}}},  // the last row has no line end
      {"a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}},
      {"a;b,c\n", ';', {{"a", "b,c"}}},
      {"a\tb c\n", '\t', {{"a", "b c"}}},
      {"\"a,b\",c\n", ',', {{"a,b", "c"}}},
      {"\"say \"\"hi\"\"\",x", ',', {{"say \"hi\"", "x"}}},
      {"\"line1\nline2\",x\ny,z\n", ',', {{"line1\nline2", "x"}, {"y", "z"}}},
      {"\"a\r\nb\"\r\n", ',', {{"a\r\nb"}}},
      {"a,,c\n,\n", ',', {{"a", "", "c"}, {"", ""}}},
      {"a,b,\n", ',', {{"a", "b", ""}}},  // a trailing separator: an empty last cell
      {"a,b,", ',', {{"a", "b", ""}}},
      {"\n\nx\n", ',', {{""}, {""}, {"x"}}},  // an empty line is a row of one empty cell
      {"", ',', {}},
      {"\"\",x", ',', {{"", "x"}}},
      {"a\"b,c\n", ',', {{"a\"b", "c"}}},        // a quote inside a bare cell is literal
      {" \"x\",y", ',', {{" \"x\"", "y"}}},      // and so after a blank
      {"\"ab\"c,d", ',', {{"abc", "d"}}},         // bytes after the closing quote stay
      {"\"ab\" ,d", ',', {{"ab ", "d"}}},
      {"a\rb,c\r", ',', {{"a\rb", "c\r"}}},       // a CR alone is an ordinary byte
      {"x,\"open\nmore", ',', {{"x", "open\nmore"}}},  // a quote never closed
      {"\"\"\"\"", ',', {{"\""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(textsOf(readCellTable(c.text, c.separator)), c.rows);
  }
}

TEST(CellTable, TellsWhichCellsWereQuoted) {
  const std::vector<Row> rows = readCellTable("\"a\",b,\"\",\n", ',');
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 4u);
  EXPECT_TRUE(rows[0].cell(0).quoted);
  EXPECT_FALSE(rows[0].cell(1).quoted);
  EXPECT_TRUE(rows[0].cell(2).quoted);
  EXPECT_FALSE(rows[0].cell(3).quoted);
  EXPECT_FALSE(rows[0].unclosedQuote);
  EXPECT_TRUE(readCellTable("x,\"open\nmore", ',').at(0).unclosedQuote);
}

// A header row, a row whose quoted cell holds a line end and doubled quotes
// and that ends with CR LF, and a last row.
constexpr std::string_view kThreeRows = "h1,h2\n\"two\n\"\"lines\"\"\",x\r\nlast,\"q\"\n";

struct Seen {
  std::vector<std::string> cells;
  std::uint64_t offset, line, endOffset;
  friend bool operator==(const Seen&, const Seen&) = default;
};

// Worked out by hand: the second row is 17 bytes from offset 6, then CR LF;
// its line end in quotes puts the third row on line 4, at offset 25.
const std::vector<Seen> kThreeRowsSeen = {
    {{"h1", "h2"}, 0, 1, 5},
    {{"two\n\"lines\"", "x"}, 6, 2, 23},
    {{"last", "q"}, 25, 4, 33},
};

Seen seen(const Row& row) { return {row.texts(), row.place.offset, row.place.line, row.endOffset}; }

void PrintTo(const Seen& s, std::ostream* out) {
  *out << testing::PrintToString(s.cells) << " at " << s.offset << " line " << s.line << " to " << s.endOffset;
}

TEST(CellTable, GivesEachRowItsLineAndOffsets) {
  std::vector<Seen> rows;
  for (const Row& row : readCellTable(kThreeRows, ',')) rows.push_back(seen(row));
  EXPECT_EQ(rows, kThreeRowsSeen);

  const std::vector<Row> last = readCellTable("a\nb", ',');
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(seen(last[1]), (Seen{{"b"}, 2, 2, 3}));
}

// Every block size, so that a block ends at every byte: inside a quoted
// cell, between the two quotes of a doubled pair, between CR and LF.
TEST(CellTable, ReadsTheSameRowsBlockByBlock) {
  for (std::size_t blockSize = 1; blockSize <= kThreeRows.size(); ++blockSize) {
    SCOPED_TRACE(blockSize);
    std::vector<Seen> rows;
    std::string carried;
    TextPlace place;
    Row row;  // one row reused throughout, as a streaming caller would
    for (std::size_t at = 0; at < kThreeRows.size(); at += blockSize) {
      const std::string block = carried + std::string(kThreeRows.substr(at, blockSize));
      CellReader reader(block, ',', place, at + blockSize >= kThreeRows.size());
      while (reader.next(row)) rows.push_back(seen(row));
      carried = reader.rest();
      place = reader.place();
    }
    EXPECT_EQ(rows, kThreeRowsSeen);
    EXPECT_EQ(carried, "");
  }
}

TEST(CellTable, DetectsTheSeparator) {
  const struct {
    std::string_view text;
    char expected;
  } cases[] = {
      {"a,b,c\n1,2,3\n", ','},
      {"Фамилия;Сумма\nИванов;1234,50\nПетров;0,50\n", ';'},
      {"Иванов;1234,50\nПетров;99,10\n", ';'},  // both split alike: the comma stands in cells
      {"a\tb\tc\n1\t2,5\t3\n", '\t'},
      {"\"a;b\",c\n\"d;e\",f\n", ','},  // the semicolons are inside quotes
      // One data row with decimal commas and a total: at ',' both rows split
      // alike in two, at ';' the data row in fifteen.
      {"5;1,5;;;;;;;;;;;;;\nИтого;1,5\n", ';'},
      {"Ведомость\n1;1,5;;;;;;;;;;;;;\n2;1,5;;;;;;;;;;;;;\nИтого;3,0\n", ';'},
      {"a,b;c,d\ne,f\n", ','},  // a semicolon in one cell of a comma file
      {"\n\na;b\n\nc;d\n", ';'},        // empty lines do not count
      {"a;b", ';'},                     // one row without a line end
      {"just text\nmore text\n", ','},  // nothing splits
      {"", ','},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(detectSeparator(c.text), c.expected);
  }
}

}  // namespace
