// The plain reading and the legacy reading of lines in the canonical form
// (decimal keys, names as they are, NNN-NNN-NNN NN, dd.mm.yyyy, plain
// amounts): both must read the same values, or pfcheck would call a good
// file wrong.

#include "check/meaning.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "check/plain_cursor.h"
#include "input/memory_source.h"
#include "input/payroll_sheet.h"
#include "output/cp866.h"
#include "run/list_phase.h"
#include "test_trees.h"

namespace {

struct ListLines {
  std::vector<std::uint64_t> offsets;
  std::vector<PersonRecord> records;
  std::vector<Selection> selections;
  void on(const ListLineRead& e) {
    offsets.push_back(e.offset);
    records.push_back(e.record);
    selections.push_back(e.selection);
  }
  template <typename Event>
  void on(const Event&) {}
};

std::string date(std::mt19937& random) {
  if (random() % 3 == 0) return "";
  char text[16];
  std::snprintf(text, sizeof text, "%02u.%02u.%u", static_cast<unsigned>(1 + random() % 28),
                static_cast<unsigned>(1 + random() % 12), static_cast<unsigned>(1990 + random() % 14));
  return text;
}

std::string insuranceNumber(std::mt19937& random) {
  InsuranceDigits number;
  for (std::size_t i = 0; i < 9; ++i) number.digits[i] = static_cast<char>('0' + random() % 10);
  const int check = expectedInsuranceCheck(number);
  number.digits[9] = static_cast<char>('0' + check / 10);
  number.digits[10] = static_cast<char>('0' + check % 10);
  return formatInsuranceDigits(number);
}

std::string text(const char* cp866) { return utf8FromCp866(cp866); }

TEST(Meaning, PlainAndLegacyReadingsAgreeOnCanonicalListLines) {
  std::mt19937 random(7);
  const char* const surnames[] = {"Иванов", "Петрова", "Фёдоров", "Ли", "Салтыков-Щедрин", "Ёлкин"};
  const char* const names[] = {"Иван", "Мария", "Пётр", "Анна"};
  std::string list;
  for (int line = 0; line < 300; ++line) {
    list += listLine(std::to_string(1 + random() % 99999), surnames[random() % 6], names[random() % 4],
                     names[random() % 4], random() % 10 == 0 ? "" : insuranceNumber(random), date(random),
                     date(random));
  }
  FieldReader reader(std::make_unique<MemorySource>(list, 13));
  PersonRecord working;
  Register persons;
  StringSink sink;
  TextWriter console(sink);
  ListLines legacy;
  runListPhase(reader, working, persons, console, legacy);
  ASSERT_EQ(legacy.records.size(), 300u);
  PlainCursor plain(std::make_unique<MemorySource>(list, 5));
  for (std::size_t i = 0; i < legacy.records.size(); ++i) {
    SCOPED_TRACE(i);
    const PersonRecord& record = legacy.records[i];
    const PlainRow* row = plain.rowAt(legacy.offsets[i]);
    ASSERT_NE(row, nullptr);
    const MeantPerson meant = meantPerson(*row);
    EXPECT_EQ(meant.key.number, std::optional<std::int64_t>(record.personKey));
    EXPECT_EQ(meant.name[0], text(record.name.surname));
    EXPECT_EQ(meant.name[1], text(record.name.firstName));
    EXPECT_EQ(meant.name[2], text(record.name.patronymic));
    ASSERT_EQ(meant.insuranceNumber.has_value(), record.insuranceNumber.present != 0);
    if (meant.insuranceNumber) {
      EXPECT_EQ(formatInsuranceDigits(*meant.insuranceNumber),
                text(record.insuranceNumber.group1) + "-" + text(record.insuranceNumber.group2) + "-" +
                    text(record.insuranceNumber.group3) + " " + text(record.insuranceNumber.checkGroup));
    }
    ASSERT_EQ(meant.employedUntil.has_value(), record.employedUntilPresent != 0);
    if (meant.employedUntil) {
      EXPECT_EQ(*meant.employedUntil, record.employedUntil);
    }
    ASSERT_EQ(meant.employedFrom.has_value(), record.employedFromPresent != 0);
    if (meant.employedFrom) {
      EXPECT_EQ(*meant.employedFrom, record.employedFrom);
    }
    EXPECT_EQ(meant.selection, legacy.selections[i]);
  }
}

TEST(Meaning, PlainAndLegacyReadingsAgreeOnCanonicalSheetRows) {
  std::mt19937 random(11);
  auto amount = [&]() -> std::string {
    switch (random() % 4) {
      case 0:
        return "";
      case 1:
        return std::to_string(random() % 100000);
      default: {
        char text[32];
        std::snprintf(text, sizeof text, "%u.%02u", static_cast<unsigned>(random() % 1000000),
                      static_cast<unsigned>(random() % 100));
        return text;
      }
    }
  };
  std::string sheet;
  for (int line = 0; line < 500; ++line) {
    std::vector<std::string> columns = {std::to_string(1 + random() % 99999)};
    for (int column = 2; column <= 15; ++column) columns.push_back(column == 5 ? "Иванов И.И." : amount());
    sheet += sheetRow(columns);
  }
  FieldReader reader(std::make_unique<MemorySource>(sheet, 17));
  PlainCursor plain(std::make_unique<MemorySource>(sheet, 3));
  for (int line = 0; line < 500; ++line) {
    SCOPED_TRACE(line);
    ASSERT_NE(reader.peekChar(), -1);
    const std::uint64_t offset = reader.offset();
    SheetRow row;
    readSheetRow(reader, row);
    const PlainRow* plainRow = plain.rowAt(offset);
    ASSERT_NE(plainRow, nullptr);
    const MeantRow meant = meantRow(*plainRow);
    EXPECT_EQ(meant.key.number, std::optional<std::int64_t>(row.personKey));
    EXPECT_TRUE(sameAmount(row.amountA, meant.amountA)) << row.amountA << " " << meant.amountA;
    EXPECT_TRUE(sameAmount(row.amountB, meant.amountB)) << row.amountB << " " << meant.amountB;
    EXPECT_EQ(meant.nameColumn, 0);
  }
  EXPECT_EQ(reader.peekChar(), -1);
}

// The CP866 bytes of UTF-8 text, every character of it in CP866.
std::string cp866Bytes(const std::string& utf8) {
  std::string bytes;
  EXPECT_TRUE(cp866FromUtf8Text(utf8, bytes)) << utf8;
  return bytes;
}

// What the plain reading's cells of one sheet row (CP866, no line end) mean.
MeantRow meantFromCells(const std::string& bytes) {
  PlainCursor plain(std::make_unique<MemorySource>(bytes), 15);
  const PlainRow* row = plain.rowAt(0);
  return row != nullptr ? meantRow(*row) : MeantRow{};
}

// A row of the common shape means, read straight from its bytes, what its
// cells mean; any other shape is left to the cells.
TEST(Meaning, ARowOfTheCommonShapeIsReadStraightAsItsCellsAre) {
  struct Case {
    const char* row;  // UTF-8, written in CP866
    bool common;
    std::int64_t key, amountA, amountB;
    const char* name;
  };
  const Case cases[] = {
      {"43696,10552.42,1771.27,,Морозов И.И.,1436.80,,,,0,0,0,,руб,,ведомость 1", true, 43696, 1232369, 143680,
       "Морозов И.И."},
      {"007,5,0.5,,,12.3,x,y,z,1,2,3,4", true, 7, 550, 1830, ""},
      {"7,1", true, 7, 100, 0, ""},
      {"7,,,,Ёлкин Ё.,,,,,,,99.99,", true, 7, 0, 9999, "Ёлкин Ё."},
      {"7,1,,,Smith J.,2", true, 7, 100, 200, "Smith J."},
      // Any other shape: the cells' reading.
      {"\"7\",1", false, 0, 0, 0, ""},
      {" 7,1", false, 0, 0, 0, ""},
      {"x7,1", false, 0, 0, 0, ""},
      {"1234567890123456789,1", false, 0, 0, 0, ""},
      {"7,1,2,3,50,6", false, 0, 0, 0, ""},  // decimals where the name belongs
      {"7,1,,, Иванов,2", false, 0, 0, 0, ""},
      {"7,1,,,Иванов ,2", false, 0, 0, 0, ""},
      {"7,1,,,Иванов\u00A0,2", false, 0, 0, 0, ""},
      {"7,1.234", false, 0, 0, 0, ""},
      {"7,12.", false, 0, 0, 0, ""},
      {"7,.5", false, 0, 0, 0, ""},
      {"7,-5", false, 0, 0, 0, ""},
      {"7,1 000", false, 0, 0, 0, ""},
      {"7,5 руб", false, 0, 0, 0, ""},
      {"7,1234567890123456", false, 0, 0, 0, ""},
      {"7,2,,,St,23666666666666666666666666666666666663", false, 0, 0, 0, ""},
      {"7,1,,,,,,,,,,1,5", true, 7, 100, 100, ""},  // 5 in column 13, which pays nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const std::string bytes = cp866Bytes(c.row);
    MeantRow meant;
    meant.unclearCell = "left from the row before";
    meant.decimalComma = true;
    // Read from a text where the next row follows; without a line end it
    // is no row yet.
    EXPECT_EQ(meantCommonRow(bytes, meant), 0u);
    const std::size_t size = meantCommonRow(bytes + "\n9,9\n", meant);
    EXPECT_EQ(size, c.common ? bytes.size() + 1 : 0);
    if (size == 0) continue;
    EXPECT_EQ(meant.key.number, std::optional<std::int64_t>(c.key));
    EXPECT_EQ(meant.amountA, c.amountA);
    EXPECT_EQ(meant.amountB, c.amountB);
    EXPECT_EQ(meant.name, c.name);
    EXPECT_EQ(meant, meantFromCells(bytes));
  }
}

// Rows near the common shape, made at random from pieces of each kind: where
// the straight reading takes a row, it means what the cells mean.
TEST(Meaning, TheStraightReadingOfARowMeansWhatItsCellsMean) {
  const char* keys[] = {"7", "007", " 7", "7 ", "x", "", "123456789012345678", "1234567890123456789"};
  const char* amounts[] = {"", "0", "5", "5.5", "5.05", "5.", ".5", "5.555", "1 000", "-5",
                           "5 руб", "5,5", " 5", "5 ", "123456789012345", "1234567890123456"};
  const char* names[] = {"", "Иванов И.И.", " Иванов", "Иванов ", "Иванов\u00A0", "5", "50", "\"Иванов\"", "Smith", "Ё", "░", "-"};
  std::mt19937 random(5);
  int common = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string row = keys[random() % std::size(keys)];
    const int cells = 1 + static_cast<int>(random() % 16);
    for (int column = 2; column <= cells; ++column) {
      row += ',';
      row += column == 5 ? names[random() % std::size(names)] : amounts[random() % std::size(amounts)];
    }
    const std::string bytes = cp866Bytes(row);
    MeantRow meant;
    // Another row follows, so that the delimiters are found many bytes at
    // a time as in a sheet.
    if (meantCommonRow(bytes + "\n" + std::string(70, '7') + "\n", meant) != bytes.size() + 1) continue;
    ++common;
    ASSERT_EQ(meant, meantFromCells(bytes)) << row;
  }
  EXPECT_GT(common, 100);
}

// Amounts as read differ from those meant only beyond single precision.
TEST(Meaning, SameAmountAllowsSinglePrecisionAndNoMore) {
  EXPECT_TRUE(sameAmount(15037.5f, 1503750));
  EXPECT_TRUE(sameAmount(1234567.875f, 123456789));  // 1234567.89 as single precision
  EXPECT_FALSE(sameAmount(15037.5f, 1503751));
  EXPECT_FALSE(sameAmount(1250.0f, 120075));
  EXPECT_TRUE(sameAmount(0.0f, 0));
}

}  // namespace
