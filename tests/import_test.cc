#include "import/import.h"
#include "import/csv_source.h"
#include "import/import_run.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifndef _WIN32
#include "failing_allocator.h"
#endif
#include "input/employee_list.h"
#include "input/payroll_sheet.h"
#include "plain/source_record.h"
#include "system/sha256.h"
#include "run_fixture.h"
#include "system/file.h"
#include "system/replacement_set.h"
#include "test_support.h"

namespace {

// UTF-8 test text in Windows-1251: А to я at C0 to FF, Ё at A8, ё at B8.
std::string windows1251(std::string_view utf8) {
  // Takes only one-byte characters and two-byte Cyrillic letters. A longer sequence, such as that
  // of ™, has no place in the texts passed here, and nothing checks for it.
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      bytes += static_cast<char>(lead);
      continue;
    }
    // The lead byte gives five bits and its follower six; the ++i also steps over the follower, so
    // the loop goes on at the next character. А is D0 90: 0x10 << 6 | 0x10 = 0x410, written C0. я
    // is D1 8F: 0x11 << 6 | 0x0F = 0x44F, written FF.
    const unsigned code = (lead & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
    // Ё and ё stand outside the run from 0x410 to 0x44F, so the plain offset does not fit them:
    // for Ё it would give B1.
    if (code == 0x401) bytes += '\xA8';
    else if (code == 0x451) bytes += '\xB8';
    else bytes += static_cast<char>(0xC0 + (code - 0x410));
  }
  return bytes;
}

// Cells joined by separator into one row; rows each closed by line end.
std::string table(const std::vector<std::vector<std::string>>& rows, char separator, const char* lineEnd = "\r\n") {
  // Cells go in as they are. No quotes are added, so a cell that holds the separator must come
  // already quoted. Separators stand only between cells: 15 cells give 14 of them.
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += separator;
      text += row[i];
    }
    text += lineEnd;
  }
  return text;
}

// Each note as "LINE: what".
std::vector<std::string> noteTexts(const std::vector<ImportNote>& notes) {
  // The order of the notes is kept, so comparing with a list pins their order as well as their
  // wording.
  std::vector<std::string> texts;
  for (const ImportNote& note : notes) texts.push_back(formatImportNote(note));
  return texts;
}

// A list row of 25 cells: the named ones as given, the rest empty.
std::vector<std::string> listRow(std::vector<std::pair<int, std::string>> cells) {
  // Field numbers count from 1, so field 25 is row[24]. A field past 25 lengthens the row: {26,
  // "x"} gives 26 cells, which the case of a cell past the layout relies on.
  std::vector<std::string> row(25);
  for (auto& [field, text] : cells) {
    if (static_cast<std::size_t>(field) > row.size()) row.resize(field);
    row[field - 1] = text;
  }
  return row;
}

// What a list line is meant to say, as the legacy read should see it.
struct MeantPerson {
  int key;
  const char* surname;
  const char* firstName;
  const char* patronymic;
  int numberAfterName;
  const char* insurance;  // "" for none, else the four groups as "NNN NNN NNN NN"
  int kind;
  const char* series1;
  const char* series2;
  const char* documentNumber;
  const char* issuer;
  // {0, 0, 0} stands for an empty cell. This date has no flag of its own and is compared for every
  // person, while until and from count only when their flag is set.
  CalendarDate issueDate;
  bool untilPresent;
  CalendarDate until;
  bool fromPresent;
  CalendarDate from;
};

// Walks the text from start to end, one row a turn, and holds each row against meant in order. An
// ASSERT that fails here leaves only this function; the calling test goes on with its next form.
void expectListReadsAsMeant(const std::string& canonical, const std::vector<MeantPerson>& meant) {
  auto reader = readerOver(canonical);
  // One record serves all rows, so a value left over from the row before shows as a difference: if
  // the second person's end date flag stayed set, the third would fail.
  PersonRecord record;
  std::size_t count = 0;
  for (;; ++count) {
    // The end shows only once another key has been tried. The break then comes before count goes
    // up, so count is the number of rows read.
    reader->readInteger(record.personKey);
    if (reader->atEnd() || reader->hasFailed()) break;
    readListFields(*reader, record);
    // Has to come before meant[count]: a fourth row where three are meant would index past the
    // end.
    ASSERT_LT(count, meant.size());
    const MeantPerson& m = meant[count];
    SCOPED_TRACE(m.key);
    EXPECT_FALSE(reader->hasFailed());
    EXPECT_EQ(record.personKey, m.key);
    EXPECT_EQ(std::string(record.name.surname), cp866(m.surname));
    EXPECT_EQ(std::string(record.name.firstName), cp866(m.firstName));
    EXPECT_EQ(std::string(record.name.patronymic), cp866(m.patronymic));
    EXPECT_EQ(record.numberAfterName, m.numberAfterName);
    const std::string insurance = std::string(m.insurance);
    EXPECT_EQ(record.insuranceNumber.present, insurance.empty() ? 0 : 1);
    if (!insurance.empty()) {
      // The groups come back without their dashes, so 112-233-445 95 is compared as "112 233 445
      // 95". When no number is meant, only the flag is checked.
      EXPECT_EQ(std::string(record.insuranceNumber.group1) + " " + record.insuranceNumber.group2 + " " +
                    record.insuranceNumber.group3 + " " + record.insuranceNumber.checkGroup,
                insurance);
    }
    EXPECT_EQ(record.identityDocument.kind, m.kind);
    EXPECT_EQ(std::string(record.identityDocument.series1), cp866(m.series1));
    EXPECT_EQ(std::string(record.identityDocument.series2), cp866(m.series2));
    EXPECT_EQ(std::string(record.identityDocument.number), cp866(m.documentNumber));
    EXPECT_EQ(std::string(record.identityDocument.issuer), cp866(m.issuer));
    EXPECT_EQ(record.identityDocument.issueDate, m.issueDate);
    EXPECT_EQ(record.employedUntilPresent, m.untilPresent ? 1 : 0);
    if (m.untilPresent) {
      EXPECT_EQ(record.employedUntil, m.until);
    }
    EXPECT_EQ(record.employedFromPresent, m.fromPresent ? 1 : 0);
    if (m.fromPresent) {
      EXPECT_EQ(record.employedFrom, m.from);
    }
  }
  // The loop also ends on a failed read, so the count catches missing rows and atEnd tells a text
  // read through from one broken off.
  EXPECT_EQ(count, meant.size());
  EXPECT_TRUE(reader->atEnd());
}

const std::vector<MeantPerson> kMeantPersons = {
    {7, "Иванов", "Иван", "Иванович", 3, "112 233 445 95", 1, "IV", "АБ", "123456", "ОВД  Москва", {16, 4, 2001}, false, {}, true, {16, 4, 2001}},
    {12, "Пётрова", "Анна Мария", "", 0, "012 233 445 86", 21, "45", "01", "654321", "", {0, 0, 0}, true, {31, 12, 2001}, true, {21, 2, 1999}},
    {3, "Ли", "Ю", "", 0, "", 0, "", "", "", "", {5, 6, 1990}, false, {}, false, {}},
};

// The persons above as people write them: headings, a total, and the cells
// in the forms spreadsheets give.
std::vector<std::vector<std::string>> writtenPersons(char separator) {
  const std::string comma = separator == ',' ? "\"ОВД, Москва\"" : "ОВД, Москва";
  return {
      {"Список работников"},
      {"Таб. ном.", "Фамилия", "Имя"},
      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13",
       "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25"},
      listRow({{1, "007"}, {2, "\" Иванов \""}, {3, "Иван"}, {4, " Иванович"}, {5, "3"}, {6, "112-233-445 95"},
               {7, "1"}, {8, "IV-АБ"}, {9, "123456"}, {11, comma}, {12, "16.04.2001 г."}, {25, "2001-04-16"}}),
      {"", "", ""},
      listRow({{1, "12"}, {2, "Пётрова"}, {3, "Анна Мария"}, {5, "0"}, {6, "1223344586"}, {7, "21"},
               {8, "45 01"}, {9, "654321"}, {24, "31.12.01"}, {25, "21/2/1999"}}),
      listRow({{1, "3"}, {2, "Ли"}, {3, "Ю"}, {12, "5-6-1990"}}),
      {"Итого: 3"},
  };
}

// All three forms are held to the same kMeantPersons, so neither encoding, separator nor line end
// may change what the legacy read sees.
TEST(Import, ListRoundTripsThroughTheLegacyRead) {
  struct Form {
    const char* name;
    std::string bytes;
  };
  const Form forms[] = {
      {"UTF-8 with BOM, semicolons", "\xEF\xBB\xBF" + table(writtenPersons(';'), ';')},
      {"Windows-1251, tabs, LF", windows1251(table(writtenPersons('\t'), '\t', "\n"))},
      {"UTF-8, commas, quoted", table(writtenPersons(','), ',')},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    const Imported imported = importList(form.bytes);
    // Stops before the read back, since a refused import gives an empty text. front() is evaluated
    // only when the check fails, and then there is a problem to show.
    ASSERT_TRUE(imported.problems.empty()) << formatImportNote(imported.problems.front());
    expectListReadsAsMeant(imported.text, kMeantPersons);
  }
}

TEST(Import, ListCanonicalBytes) {
  const Imported imported = importList(table(writtenPersons(';'), ';'));
  const std::string commas13to23 = ",,,,,,,,,,,";
  EXPECT_EQ(imported.text,
            dosText("7,Иванов,Иван,Иванович,3,112-233-445 95,1,IV-АБ,123456,,ОВД  Москва,16.04.2001," + commas13to23 +
                    ",16.04.2001\n"
                    "12,Пётрова,Анна Мария,,0,012-233-445 86,21,45 01,654321,,,,0" + commas13to23 +
                    "31.12.2001,21.02.1999\n"
                    "3,Ли,Ю,,0,,00, ,,,,05.06.1990," + commas13to23 + ",\n"));
  EXPECT_EQ(noteTexts(imported.changes), (std::vector<std::string>{
                                             "4: key 007 written 7",
                                             "4: surname \" Иванов \" written Иванов",
                                             "4: patronymic \" Иванович\" written Иванович",
                                             "4: issuer: a comma or line end written as a blank",
                                             "4: issue date 16.04.2001 г. written 16.04.2001",
                                             "4: employed from 2001-04-16 written 16.04.2001",
                                             "6: insurance number 1223344586 written 012-233-445 86",
                                             "6: employed until 31.12.01 written 31.12.2001",
                                             "6: employed from 21/2/1999 written 21.02.1999",
                                             "7: field 5: empty, written as 0",
                                             "7: document kind: empty, written as 0",
                                             "7: issue date 5-6-1990 written 05.06.1990",
                                         }));
  EXPECT_EQ(imported.encoding, Encoding::kUtf8);
  EXPECT_EQ(imported.separator, ';');
  EXPECT_EQ(imported.rows, 3u);
  EXPECT_EQ(imported.headings, 3u);
  EXPECT_EQ(imported.totals, 1u);
}

// What a sheet row is meant to credit, summed as the legacy read sums.
struct MeantRow {
  int key;
  float amountA;
  float amountB;
};

std::vector<std::vector<std::string>> writtenRows(bool decimalComma, char separator) {
  auto amount = [&](std::string text) {
    if (decimalComma) {
      for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9') text[i] = ',';
      }
    }
    return separator == ',' && text.find(',') != std::string::npos ? "\"" + text + "\"" : text;
  };
  const std::string name = separator == ',' ? "\"Иванов, И.\"" : "Иванов, И.";
  return {
      {"Ведомость за январь 2001 г."},
      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"},
      {"007", amount("1 234.50"), amount("0.5"), amount("100.25 руб."), name, "10", "", "", "x", amount("2.25"), "-",
       amount("1000.75"), "", "", "", "примечание"},
      {"2", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
      {"Итого", amount("1 234.50"), "", amount("100.25"), "", "", "", "", "", "", "", "", "", "", ""},
  };
}

TEST(Import, SheetRoundTripsThroughTheLegacyRead) {
  struct Form {
    const char* name;
    std::string bytes;
  };
  const Form forms[] = {
      {"UTF-8 with BOM, semicolons, decimal commas", "\xEF\xBB\xBF" + table(writtenRows(true, ';'), ';')},
      {"Windows-1251, semicolons, points", windows1251(table(writtenRows(false, ';'), ';'))},
      {"UTF-8, commas, quoted decimal commas", table(writtenRows(true, ','), ',')},
  };
  // amountA sums columns 2 to 4: 1234.50 + 0.50 + 100.25 = 1335.25. amountB sums columns 6, 10, 11
  // and 12: 10.00 + 2.25 + 0.00 + 1000.75 = 1013. Quarters are exact in a float, so the sums can
  // be compared for equality.
  const MeantRow meant[] = {{7, 1335.25f, 1013.0f}, {2, 0, 0}};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    const Imported imported = importSheet(form.bytes);
    ASSERT_TRUE(imported.problems.empty()) << formatImportNote(imported.problems.front());
    auto reader = readerOver(imported.text);
    for (const MeantRow& m : meant) {
      SheetRow row;
      readSheetRow(*reader, row);
      EXPECT_FALSE(reader->hasFailed());
      EXPECT_EQ(row.personKey, m.key);
      EXPECT_EQ(row.amountA, m.amountA);
      EXPECT_EQ(row.amountB, m.amountB);
    }
    // The loop reads just the rows that are meant, so an extra row shows only here, where -1 means
    // that nothing is left.
    EXPECT_EQ(reader->peekChar(), -1);
  }
}

TEST(Import, SheetCanonicalBytes) {
  const Imported imported = importSheet(table(writtenRows(true, ';'), ';'));
  // The cell past column 15 is not written.
  EXPECT_EQ(imported.text, dosText("7,1234.50,0.50,100.25,Иванов  И.,10.00,,,x,2.25,0.00,1000.75,,,,\n"
                                   "2,0.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\n"));
  EXPECT_EQ(noteTexts(imported.changes), (std::vector<std::string>{
                                             "3: key 007 written 7",
                                             "3: column 2 1 234,50 written 1234.50",
                                             "3: column 3 0,5 written 0.50",
                                             "3: column 4 100,25 руб. written 100.25",
                                             "3: column 5: a comma or line end written as a blank",
                                             "3: column 10 2,25 written 2.25",
                                             "3: column 12 1000,75 written 1000.75",
                                         }));
  EXPECT_EQ(imported.rows, 2u);
  EXPECT_EQ(imported.headings, 2u);
  EXPECT_EQ(imported.totals, 1u);
}

// One data row with a decimal comma and a total split alike at ','; the
// sheet is still read at ';'.
TEST(Import, SheetOfOneRowAndATotal) {
  // At the comma both lines split into two cells, at the semicolon into 15 and 2. Even splitting
  // alone would therefore favour the comma, which is the wrong answer here.
  const Imported imported = importSheet("5;1,5;;;;;;;;;;;;;\r\nИтого;1,5\r\n");
  EXPECT_EQ(imported.separator, ';');
  EXPECT_EQ(imported.text, "5,1.50,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");
  EXPECT_EQ(imported.totals, 1u);
}

// The problems are compared as a whole list, so an extra one fails as surely as a missing one. An
// empty list means the text is not refused.
struct RefusalCase {
  bool list;
  std::string text;  // UTF-8, ';' between cells
  std::vector<std::string> problems;
};

// One row with key 1, the given cells and the rest empty. The key goes in at the front, so a {1,
// ...} among the cells, set later by listRow, would replace it.
std::string listText(std::vector<std::pair<int, std::string>> cells) {
  cells.insert(cells.begin(), {1, "1"});
  return table({listRow(std::move(cells))}, ';');
}

// Pads a short row with empty cells to the 15 the layout needs, so that only the cell under test
// can be refused. Cells past 15 would be dropped.
std::string sheetText(std::vector<std::string> cells) {
  cells.resize(15);
  return table({cells}, ';');
}

// A list and a sheet as an English locale's spreadsheet writes them: dates
// month first, which one date that can only be read so shows for the whole
// file, year first; thousands commas beside a decimal point, binary noise,
// an accounting format's padding and dash.
TEST(Import, ExportsOfAnEnglishLocale) {
  const Imported list = importList(table({listRow({{1, "1"}, {2, "Иванов"}, {12, "09/27/1995"}, {25, "1/2/2001"}}),
                                          listRow({{1, "2"}, {2, "Ли"}, {12, "1935/12/15"}, {25, "12/31/2000"}})},
                                         ','));
  ASSERT_TRUE(list.problems.empty()) << formatImportNote(list.problems.front());
  const std::string commas13to23 = ",,,,,,,,,,,";
  EXPECT_EQ(list.text, dosText("1,Иванов,,,0,,00, ,,,,27.09.1995," + commas13to23 + ",02.01.2001\n"
                               "2,Ли,,,0,,00, ,,,,15.12.1935," + commas13to23 + ",31.12.2000\n"));

  const Imported sheet =
      importSheet(sheetText({"1", "25,185.00 р.", "499.76999999999999999", "  -  ", "", " 172.82999999 "}));
  ASSERT_TRUE(sheet.problems.empty()) << formatImportNote(sheet.problems.front());
  EXPECT_EQ(sheet.text, "1,25185.00,499.77,0.00,,172.83,,,,0.00,0.00,0.00,,,,\r\n");
  EXPECT_EQ(noteTexts(sheet.changes), (std::vector<std::string>{
                                          "1: column 2 25,185.00 р. written 25185.00",
                                          "1: column 3 499.76999999999999999 written 499.77",
                                          "1: column 6 172.82999999 written 172.83",
                                      }));
}

TEST(Import, LongUnreadTextsAreCut) {
  const Imported list = importList(listText({{11, std::string(80, 'x')}}));
  // The commas on both sides pin the length: 80 bytes must become exactly 78, neither more nor
  // fewer.
  EXPECT_NE(list.text.find("," + std::string(78, 'x') + ","), std::string::npos);
  const Imported sheet = importSheet(sheetText({"1", "", "", "", std::string(500, 'y')}));
  EXPECT_EQ(sheet.text, "1,0.00,0.00,0.00," + std::string(498, 'y') + ",0.00,,,,0.00,0.00,0.00,,,,\r\n");
  // The first two notes come from the cells listText leaves empty; the empty amounts of the sheet
  // give no notes.
  EXPECT_EQ(noteTexts(list.changes),
            (std::vector<std::string>{"1: field 5: empty, written as 0", "1: document kind: empty, written as 0",
                                      "1: issuer: cut to 78 bytes"}));
  EXPECT_EQ(noteTexts(sheet.changes), std::vector<std::string>{"1: column 5: cut to 498 bytes"});
}

// Rows told apart: headings before the data, department lines, subtotals
// and the total among and after them, empty rows and a heading repeated;
// the total compared with the sums of the rows imported.
TEST(Import, RowsToldApart) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;  // the keys and column 2 of the lines written
    std::size_t headings, departments, subtotals, totals, empty;
    std::optional<bool> totalEqual;
  };
  // Each line's cells, ';' between them, padded to 15 as a spreadsheet exports them.
  auto sheet = [](std::string lines) {
    std::string text;
    for (std::size_t at = 0; at < lines.size();) {
      const std::size_t end = lines.find('\n', at);
      std::string line = lines.substr(at, end - at);
      line += std::string(14 - std::count(line.begin(), line.end(), ';'), ';');
      text += line + "\r\n";
      at = end + 1;
    }
    return text;
  };
  const Case cases[] = {
      {"departments with subtotals and a total",
       sheet("Ведомость за январь 2001 г.\nТаб;Начислено\nОтдел кадров\n1;100,00;;;Иванов И.И.\n"
             "2;200,00;;;Петров П.П.\nИтого по отделу;300,00\nБухгалтерия\n3;50,00;;;Сидоров С.С.\n"
             "Итого по отделу;50,00\nИтого;350,00\n"),
       {"1,100.00", "2,200.00", "3,50.00"}, 3, 1, 2, 1, 0, true},
      {"the last department's subtotal, and no total", sheet("1;100\nОтдел 2\n2;30\n3;20\nИтого по отделу;50\n"),
       {"1,100.00", "2,30.00", "3,20.00"}, 0, 1, 1, 0, 0, std::nullopt},
      {"a byte-order mark at a row's start, and before the total",
       sheet("101;1000\n102;2000\n\xEF\xBB\xBF" "103;3000\n\xEF\xBB\xBFИтого;6000\n"),
       {"101,1000.00", "102,2000.00", "103,3000.00"}, 0, 0, 0, 1, 0, true},
      {"zero-width characters at a key's ends", sheet("\xE2\x80\x8B" "7\xE2\x81\xA0;1\n"), {"7,1.00"}, 0, 0, 0, 0, 0,
       std::nullopt},
      {"an empty row and a heading repeated", sheet("Таб;Сумма\n1;10\n\nТаб;Сумма\n2;5\n"), {"1,10.00", "2,5.00"}, 2,
       0, 0, 0, 1, std::nullopt},
      {"a total in words only", sheet("1;10\nИтого\n"), {"1,10.00"}, 0, 0, 0, 1, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Imported imported = importSheet(c.text);
    ASSERT_TRUE(imported.problems.empty()) << formatImportNote(imported.problems.front());
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < imported.text.size();) {
      const std::size_t end = imported.text.find("\r\n", at);
      const std::string line = imported.text.substr(at, end - at);
      lines.push_back(line.substr(0, line.find(',', line.find(',') + 1)));
      EXPECT_EQ(std::count(line.begin(), line.end(), ','), 15) << line;
      at = end + 2;
    }
    EXPECT_EQ(lines, c.lines);
    const ImportCounts& counts = imported.counts;
    EXPECT_EQ(counts.rows, c.lines.size());
    EXPECT_EQ(counts.headings, c.headings);
    EXPECT_EQ(counts.departments, c.departments);
    EXPECT_EQ(counts.subtotals, c.subtotals);
    EXPECT_EQ(counts.totals, c.totals);
    EXPECT_EQ(counts.empty, c.empty);
    EXPECT_EQ(counts.total.has_value(), c.totalEqual.has_value());
    if (counts.total && c.totalEqual) {
      EXPECT_EQ(counts.total->equal, *c.totalEqual);
    }
  }
  // The invisible characters removed are told, once a cell.
  EXPECT_EQ(noteTexts(importSheet("\xEF\xBB\xBF" "5;1\r\n" "\xEF\xBB\xBF" "6;1\r\n").changes),
            (std::vector<std::string>{"2: column 1: an invisible character at an end removed"}));
  // The list's rows are told apart alike.
  const Imported list = importList(table({listRow({{1, "Список"}}), listRow({{1, "5"}, {2, "Ли"}, {3, "Ю"}}),
                                          listRow({{1, "Цех 1"}}), listRow({{1, "6"}, {2, "Ким"}, {3, "Ан"}}),
                                          listRow({{1, "Итого: 2"}})},
                                         ';'));
  ASSERT_TRUE(list.problems.empty()) << formatImportNote(list.problems.front());
  EXPECT_EQ(list.text, dosText("5,Ли,Ю,,0,,00, ,,,,,0,,,,,,,,,,,,\n6,Ким,Ан,,0,,00, ,,,,,0,,,,,,,,,,,,\n"));
  EXPECT_EQ(list.counts.headings, 1u);
  EXPECT_EQ(list.counts.departments, 1u);
  EXPECT_EQ(list.counts.totals, 1u);
}

// Every row passed over is told with its kind, in the order of the rows,
// once the rows after a total have shown whether it was a subtotal.
TEST(Import, EveryRowPassedOverIsTold) {
  struct Recorder : ImportNotes {
    std::vector<std::pair<std::uint64_t, PassedOver>> passed;
    void problem(const ImportNote& note) override { ADD_FAILURE() << formatImportNote(note); }
    void change(const ImportChange&) override {}
    void passedOver(std::uint64_t line, PassedOver kind) override { passed.push_back({line, kind}); }
  } recorder;
  struct Discard : LineOut {
    int write(std::string_view) override { return 0; }
  } out;
  CsvSource source;
  source.openBytes("Ведомость;;\nТаб;Начислено;\nОтдел кадров;;\n1;100,00;\n2;200,00;\nИтого по отделу;300,00;\n"
                   "Бухгалтерия;;\n;;\n3;50,00;\nИтого по отделу;50,00;\n;;\nИтого;350,00;\nГлавный бухгалтер;;\n",
                   "t.csv");
  const ImportCounts counts = importRows(source, Layout::kSheet, out, recorder);
  using enum PassedOver;
  EXPECT_EQ(recorder.passed, (std::vector<std::pair<std::uint64_t, PassedOver>>{
                                 {1, kHeading}, {2, kHeading}, {3, kHeading}, {6, kSubtotal}, {7, kDepartment},
                                 {8, kEmpty}, {10, kSubtotal}, {11, kEmpty}, {12, kTotal}, {13, kDepartment}}));
  EXPECT_EQ(counts.rows, 3u);
  EXPECT_EQ(counts.headings + counts.departments + counts.subtotals + counts.totals + counts.empty, 10u);
}

// The fields the report never reads are never refused: what their form
// cannot hold is left empty, and told.
TEST(Import, UnreadFieldsLeftEmpty) {
  const Imported list = importList(listText(
      {{5, "x"}, {7, "паспорт"}, {8, "ABCDEFG-1"}, {9, "1234567"}, {11, "Smith™"}, {12, "31.02.2001"}}));
  ASSERT_TRUE(list.problems.empty()) << formatImportNote(list.problems.front());
  EXPECT_EQ(list.text, "1,,,,0,,00, ,,,,,0,,,,,,,,,,,,\r\n");
  const std::string why = "; left empty, as the report never reads it";
  EXPECT_EQ(noteTexts(list.changes), (std::vector<std::string>{
                                         "1: field 5: no number" + why,
                                         "1: document kind: no number" + why,
                                         "1: series: a part longer than 6 bytes" + why,
                                         "1: document number: 7 bytes, more than 6" + why,
                                         "1: issuer: a character CP866 cannot hold" + why,
                                         "1: issue date: no date" + why,
                                     }));
  std::vector<std::string> cells = {"1", "", "", "", "", "", "a,b", "", "", "", "", "", "Smith™", "", "", "x\ny"};
  const Imported sheet = importSheet(table({cells}, ';'));
  ASSERT_TRUE(sheet.problems.empty()) << formatImportNote(sheet.problems.front());
  EXPECT_EQ(sheet.text, "1,0.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");
  EXPECT_EQ(noteTexts(sheet.changes), (std::vector<std::string>{"1: column 7: a comma in the text" + why,
                                                                 "1: column 13: a character CP866 cannot hold" + why}));
}

// A row needs only the cells it has: the missing ones are empty, amounts 0.
TEST(Import, RowsCutShort) {
  const Imported sheet = importSheet("5;1,5\r\n6\r\n");
  EXPECT_TRUE(sheet.problems.empty());
  EXPECT_EQ(sheet.text, "5,1.50,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n6,0.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");
  const Imported list = importList("5;Ли;Ю\r\n");
  EXPECT_TRUE(list.problems.empty());
  EXPECT_EQ(list.text, dosText("5,Ли,Ю,,0,,00, ,,,,,0,,,,,,,,,,,,\n"));
}

TEST(Import, Refusals) {
  const RefusalCase cases[] = {
      {true, listText({{2, "Ив,анов"}}), {"1: surname: a comma, quote or line end in the name"}},
      {true, listText({{3, "\"Ив\"\"ан\""}}), {"1: first name: a comma, quote or line end in the name"}},
      {true, listText({{4, "\"Ива\nнович\""}}), {"1: patronymic: a comma, quote or line end in the name"}},
      {true, listText({{2, std::string(39, 'x')}}), {"1: surname: 39 bytes, more than 38"}},
      {true, listText({{2, "Smith™"}}), {"1: surname: a character CP866 cannot hold"}},
      {true, listText({{25, "вчера"}}), {"1: employed from: no date"}},
      {true, listText({{24, "2.3.0999"}}), {"1: employed until: a year before 1000"}},
      {true, listText({{12, "05/05/1995"}}) + listText({{25, "03/04/2001"}}),
       {"2: 03/04/2001: day or month first? No slashed date in the file can be read one way only; write the "
        "dates as dd.mm.yyyy"}},
      {true, listText({{12, "27/09/1995"}, {25, "03/04/2001"}}) + listText({{24, "09/28/1995"}}),
       {"2: slashed dates in both orders: 27/09/1995 (line 1) can only be day first, 09/28/1995 (line 2) only "
        "month first"}},
      {true, listText({{6, "123-456"}}), {"1: insurance number: not one"}},
      {true, listText({{10, "x"}}), {"1: field 10: not empty"}},
      {true, listText({{15, "a,b"}}), {"1: field 15: a comma in the text"}},
      {true, listText({{26, "x"}}), {"1: a cell past field 25 is not empty"}},
      // A person without a numeric key, wherever the row stands.
      {true, listText({}) + table({listRow({{1, "б/н"}, {2, "Иванов"}, {3, "Иван"}})}, ';'),
       {"2: Иванов Иван: the key is б/н, not a number; write the person's payroll number in the row"}},
      {true, "Таб;Фамилия\r\n" + table({listRow({{2, "Сидоров"}, {25, "01.03.2001"}})}, ';') + listText({}),
       {"2: Сидоров: no key that is a number; write the person's payroll number in the row"}},
      {true, "\xEF\xBB\xBF" "Таб;Фамилия\r\n" + table({listRow({{1, "б/н"}, {2, "Ли"}})}, ';'),
       {"2: Ли: the key is б/н, not a number; write the person's payroll number in the row"}},
      {false, sheetText({"1", "-5"}), {"1: column 2: a negative amount"}},
      {false, sheetText({"1", "", "1,234"}), {"1: column 3: more than two decimals"}},
      {false, sheetText({"1", "", "499.7699999"}), {"1: column 3: more than two decimals"}},
      {false, sheetText({"1", "", "1,234,567"}), {"1: column 3: no amount"}},
      {false, sheetText({"1", "", "", "", "", "", "", "", "", "", "", "1e5"}), {"1: column 12: no amount"}},
      {false, "1;a;3\r\n", {"1: column 2: no amount"}},
      {false, sheetText({"2147483648"}), {"1: no row whose key is a number"}},  // beyond 32 bits: no key
      {false, "Ведомость\r\n1;2;3\r\n", {"1: no row whose key is a number"}},
      {false, "", {}},
      {false, "Ведомость\r\n" + sheetText({"б/н", "312 456,78", "", "", "Сидоров С.С."}) + sheetText({"5", "1"}),
       {"2: Сидоров С.С.: the key is б/н, not a number; write the person's payroll number in the row"}},
      {false, "Ведомость\r\n" + sheetText({"б/н", "312 456,78"}) + sheetText({"5", "1"}),
       {"2: amounts beside the key б/н, not a number; write the person's payroll number in the row"}},
      {false, sheetText({"1"}) + sheetText({"", "100", "", "", "Петров П.П."}) + sheetText({"2"}),
       {"2: Петров П.П.: no key that is a number; write the person's payroll number in the row"}},
      // The total compared with the rows' sums, column by column.
      {false, sheetText({"1", "100"}) + sheetText({"2", "50,5"}) + "Итого;150,00\r\n",
       {"3: the total's column 2 is 150.00, the rows imported sum to 150.50"}},
      {false, sheetText({"1", "100", "", "7"}) + "Всего;100;;7,01\r\n",
       {"2: the total's column 4 is 7.01, the rows imported sum to 7.00"}},
      // Both sums as people write money (here in English).
      {false, sheetText({"1", "1 000"}) + sheetText({"2", "500,5"}) + "Итого;1 500,00\r\n",
       {"3: the total's column 2 is 1,500.00, the rows imported sum to 1,500.50"}},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Imported imported = c.list ? importList(c.text) : importSheet(c.text);
    std::vector<std::string> problems;
    for (const ImportNote& note : imported.problems) problems.push_back(formatImportNote(note));
    EXPECT_EQ(problems, c.problems);
    if (!c.problems.empty()) {
      EXPECT_EQ(imported.text, "");
    }
  }
}

}  // namespace

namespace {

// File names in the arguments are looked up from the root of the tree unless -C names another
// folder. The tests expect status 0 when all is written, 1 for a refusal or a folder that cannot
// be used, 2 when a file cannot be written and 64 for wrong arguments.
RunFixture::Result runImport(const RunFixture& tree, std::vector<std::string> arguments) {
  return tree.run({.binary = PFIMPORT_BINARY, .arguments = std::move(arguments)});
}

TEST(ImportProgram, WritesTheListAndTheSheetsIntoTheDataFolder) {
  RunFixture tree;
  tree.writeFile("data/in/list.csv", "Таб;Фамилия\n" + table({listRow({{1, "5"}, {2, "Ли"}, {5, "1"}, {7, "1"}, {12, "1.2.1990"}})}, ';'));
  tree.writeFile("data/in/jan.csv", "5;1,5;;;;;;;;;;;;;\n6;2;;;;;;;;;;;;;\nИтого;3,5\n");
  const RunFixture::Result result =
      runImport(tree, {"-C", "data", "--list", "in/list.csv", "--month", "1", "in/jan.csv"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Neither output folder was there before the run, so the program has to make them. With document
  // kind 1 an empty series is written as -, not as the blank that goes with an empty kind.
  EXPECT_EQ(tree.readFile("data/gotprog/ok/cpisok"), dosText("5,Ли,,,1,,1,-,,,,01.02.1990,,,,,,,,,,,,,\n"));
  EXPECT_EQ(tree.readFile("data/zarplata/vedzar.1"), "5,1.50,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n"
                                                   "6,2.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");
}

// With -C the FILEs are found in DIR, as every path of the other programs is.
TEST(ImportProgram, ReadsTheFilesRelativeToTheFolderOfC) {
  RunFixture tree;
  tree.writeFile("jan.csv", "5;1;;;;;;;;;;;;;\n");
  tree.writeFile("data/jan.csv", "6;2;;;;;;;;;;;;;\n");
  // Both folders hold a jan.csv and the key tells which was read: 6 comes from data. -C stands
  // last, so it has to take effect before a file is opened, wherever it is given.
  const RunFixture::Result result = runImport(tree, {"--month", "1", "jan.csv", "-C", "data"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(tree.readFile("data/zarplata/vedzar.1"), "6,2.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");
  EXPECT_FALSE(tree.exists("zarplata"));

  const RunFixture::Result missing = runImport(tree, {"-C", "nowhere", "--month", "1", "jan.csv"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "pfimport: cannot work in nowhere: No such file or directory\n");
}

TEST(ImportProgram, WaitsForNoOtherRunInTheFolder) {
  RunFixture tree;
  tree.writeFile("data/jan.csv", "5;1;;;;;;;;;;;;;\n");
  File held;
  // The test itself holds the folder's lock during the run. A program that waited for it would not
  // come back, because held is closed only after runImport returns.
  ASSERT_EQ(File::lockFolder(tree.path("data"), held), 0);
  const RunFixture::Result result = runImport(tree, {"-C", "data", "--month", "1", "jan.csv"});
  held.close();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "pfimport: another run is using this folder\n");
  EXPECT_FALSE(tree.exists("data/zarplata"));
}

TEST(ImportProgram, ARefusedLineWritesNothing) {
  RunFixture tree;
  tree.writeFile("jan.csv", "5;1,5;;;;;;;;;;;;;\n");
  tree.writeFile("feb.csv", "5;-1;;;;;;;;;;;;;\n");
  // The good sheet comes first, so a program that wrote as it went would leave vedzar.1 behind.
  // All files have to be imported before the first is written.
  const RunFixture::Result result = runImport(tree, {"--month", "1", "jan.csv", "--month", "2", "feb.csv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "feb.csv:1: column 2: a negative amount\npfimport: nothing written\n");
  EXPECT_FALSE(tree.exists("zarplata"));
}

// --lang ru: what is told of each file, its changes and its refusals in
// Russian; the files written are the same bytes.
TEST(ImportProgram, RussianTellsInRussian) {
  RunFixture tree;
  tree.writeFile("jan.csv", "5;1 500;;;;;;;;;;;;;\n");
  tree.writeFile("feb.csv", "5;-1;;;;;;;;;;;;;\n");
  const RunFixture::Result refused =
      runImport(tree, {"--lang", "ru", "--month", "1", "jan.csv", "--month", "2", "feb.csv"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "feb.csv:1: столбец 2: отрицательная сумма\npfimport: ничего не записано\n");
  // One error or several, the pointer to them agrees with any number.
  EXPECT_TRUE(refused.out.ends_with("jan.csv: не записан, потому что отвергнут feb.csv\n"
                                    "feb.csv: отвергнут, 1 ошибка (см. сообщения об ошибках)\n"))
      << refused.out;
  EXPECT_FALSE(tree.exists("zarplata"));
  const RunFixture::Result written = runImport(tree, {"--month", "1", "jan.csv", "--lang", "ru"});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out,
            "jan.csv станет zarplata/vedzar.1: UTF-8, ячейки разделены точками с запятой; столбцы в порядке старых "
            "файлов\n"
            "jan.csv: 1 строка\n"
            "jan.csv: записано с точкой: 1 сумма\n"
            "записаны: zarplata/vedzar.1\n");
  EXPECT_EQ(tree.readFile("zarplata/vedzar.1"), "5,1500.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");
  // A total that differs: both sums in the Russian form of money.
  tree.writeFile("mar.csv", "5;1 000;;;;;;;;;;;;;\n6;500,5;;;;;;;;;;;;;\nИтого;1 500,00\n");
  const RunFixture::Result total = runImport(tree, {"--lang", "ru", "--month", "3", "mar.csv"});
  EXPECT_EQ(total.status, 1);
  EXPECT_EQ(total.err,
            "mar.csv:3: итог (столбец 2) — 1\u00A0500,00, а переведённые строки в сумме дают 1\u00A0500,50\n"
            "pfimport: ничего не записано\n");
  // A sheet whose title names another month: both months by name.
  tree.writeFile("apr.csv", "Ведомость за март 2001 г.\n5;100;;;;;;;;;;;;;\n");
  const RunFixture::Result month = runImport(tree, {"--lang", "ru", "--month", "4", "apr.csv"});
  EXPECT_EQ(month.status, 1);
  EXPECT_EQ(month.err,
            "apr.csv: заголовок «Ведомость за март 2001 г.» называет март, а переводится как апрель\n"
            "pfimport: ничего не записано\n");
  const RunFixture::Result wrong = runImport(tree, {"--lang", "ru", "--month", "13", "jan.csv"});
  EXPECT_EQ(wrong.status, 64);
  EXPECT_TRUE(wrong.err.starts_with("pfimport: неверный аргумент «13»\nКак запускать: pfimport ")) << wrong.err;
}

// The list fixed where it stands: its two-digit years written in full, the
// old bytes kept as cpisok.orig, which a second import leaves as it is.
TEST(ImportProgram, ImportsAnInputInPlaceKeepingTheOldFile) {
  RunFixture tree;
  const std::string old = dosText("5,Ли,,,1,,1,-,,,,01.02.90,,,,,,,,,,,,,\n");
  tree.writeFile("gotprog/ok/cpisok", old);
  // A temporary file a killed run left goes too, and an old file's second
  // name whose removal a power cut undid, once no journal needs it.
  tree.writeFile("gotprog/ok/.cpisok.pfreport-AbC123", "half a list");
  tree.writeFile("gotprog/ok/.cpisok.orig.pfreport-kept", "an older copy");
  const std::string fixed = dosText("5,Ли,,,1,,1,-,,,,01.02.1990,,,,,,,,,,,,,\n");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const RunFixture::Result result = runImport(tree, {"--list", "gotprog/ok/cpisok"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tree.readFile("gotprog/ok/cpisok"), fixed);
    EXPECT_EQ(tree.readFile("gotprog/ok/cpisok.orig"), old);
    EXPECT_EQ(tree.listing("gotprog/ok"), "cpisok cpisok.orig");
  }
}

// A file that cannot be written leaves every file as it was: the ones before
// it in the arguments are not replaced, no copy or temporary file stays, and
// the folder made for the list goes again.
TEST(ImportProgram, AFileNotWrittenReplacesNone) {
  RunFixture tree;
  tree.writeFile("list.csv", table({listRow({{1, "5"}, {2, "Ли"}, {5, "1"}, {7, "1"}, {12, "1.2.1990"}})}, ';'));
  tree.writeFile("jan.csv", "5;1;;;;;;;;;;;;;\n");
  tree.writeFile("zarplata/vedzar.1", "old");
  tree.makeDir("zarplata/vedzar.2");
  const RunFixture::Result result =
      runImport(tree, {"--list", "list.csv", "--month", "1", "jan.csv", "--month", "2", "jan.csv"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "pfimport: cannot write zarplata/vedzar.2: Is a directory; nothing replaced\n");
  EXPECT_EQ(tree.readFile("zarplata/vedzar.1"), "old");
  EXPECT_EQ(tree.listing("zarplata"), "vedzar.1 vedzar.2");
  EXPECT_EQ(tree.listing(), "jan.csv list.csv zarplata");
}

// A tree copied from DOS media in upper case, imported where it stands: the
// spellings that stand are written (and the copies beside them), as
// pfreport reads them, never a second lower-case tree; pfreport then
// converts it.
TEST(ImportProgram, AnUpperCaseTreeIsImportedInPlaceAndConverted) {
  RunFixture tree;
  const std::string old = dosText("15,Иванов,Иван,Петрович,1,112-233-445 95,21,45 04,123456,,ОВД,05.03.99,,,,,,,,,,,,,\n");
  tree.writeFile("GOTPROG/OK/CPISOK", old);
  tree.writeFile("ZARPLATA/VEDZAR.1", "15,1,,,,,,,,,,,,,,\r\n");
  tree.writeFile("jan.csv", "15;100;;;;;;;;;;;;;\n");
  const RunFixture::Result imported = runImport(tree, {"--list", "GOTPROG/OK/CPISOK", "--month", "1", "jan.csv"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(tree.listing(), "GOTPROG ZARPLATA jan.csv pfimport-sources.txt");
  EXPECT_EQ(tree.listing("GOTPROG/OK"), "CPISOK CPISOK.orig");
  EXPECT_EQ(tree.listing("ZARPLATA"), "VEDZAR.1 VEDZAR.1.orig");
  EXPECT_EQ(tree.readFile("GOTPROG/OK/CPISOK.orig"), old);
  EXPECT_EQ(tree.readFile("GOTPROG/OK/CPISOK"),
            dosText("15,Иванов,Иван,Петрович,1,112-233-445 95,21,45 04,123456,,ОВД,05.03.1999,,,,,,,,,,,,,\n"));
  EXPECT_EQ(tree.readFile("ZARPLATA/VEDZAR.1"), "15,100.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");
  EXPECT_NE(imported.out.find("written: GOTPROG/OK/CPISOK, ZARPLATA/VEDZAR.1\n"), std::string::npos) << imported.out;

  const RunFixture::Result converted = tree.run();
  EXPECT_EQ(converted.status, 0) << converted.err;
  EXPECT_TRUE(converted.out.starts_with("15\r\n15\r\n\r\n\r\n1\r\n" +
                                        dosText("\"Иванов\",\"Иван\",\"Петрович\" 15 100 0\n")))
      << converted.out;
  EXPECT_NE(tree.readFile("out.txt").find(dosText("\"НЧСЛ\",1,100,0\n")), std::string::npos);
#ifndef _WIN32  // where names differ by case
  EXPECT_FALSE(tree.exists("gotprog"));
  EXPECT_FALSE(tree.exists("zarplata"));
#endif
}

// Only the files given are written; the sheets already there are named.
TEST(ImportProgram, NamesTheSheetsItDidNotWrite) {
  RunFixture tree;
  tree.writeFile("jan.csv", "5;1;;;;;;;;;;;;;\n");
  tree.writeFile("zarplata/vedzar.3", "3");
  tree.writeFile("zarplata/vedzar.12", "12");
  const RunFixture::Result result = runImport(tree, {"--month", "1", "jan.csv"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The message goes by month, 3 before 12, while the listing below sorts the names as text and
  // puts vedzar.12 before vedzar.3.
  EXPECT_NE(result.out.find("already in the folder and not written: zarplata/vedzar.3, zarplata/vedzar.12\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(tree.readFile("zarplata/vedzar.3"), "3");
  EXPECT_EQ(tree.listing("zarplata"), "vedzar.1 vedzar.12 vedzar.3");
}

// Standard output tells first which file each input becomes and how it
// was read, then its rows, what was passed over, the total compared, and
// the changes counted by kind (each listed with --all as it comes); a
// refused file is told too, its refusals on stderr, and a file with nothing
// wrong is never called refused.
TEST(ImportProgram, TellsWhatItReadAndChanged) {
  RunFixture tree;
  std::string sheet = "Ведомость\n";
  for (int key = 1; key <= 7; ++key) sheet += std::to_string(key) + ";1 500;;;;;;;;;;;;;\n";
  tree.writeFile("jan.csv", sheet + "Итого;10 500\n");
  const std::string head =
      "jan.csv becomes zarplata/vedzar.1: UTF-8, cells split by semicolons; columns in the legacy order\n";
  const std::string tail = "jan.csv: 7 rows; passed over: 1 heading, 1 total; the total equals the rows' sums\n"
                           "jan.csv: 7 amounts written with a point\n";
  std::string every;
  for (int line = 2; line <= 8; ++line) every += "jan.csv:" + std::to_string(line) + ": column 2 1 500 written 1500.00\n";
  const RunFixture::Result brief = runImport(tree, {"--month", "1", "jan.csv"});
  EXPECT_EQ(brief.status, 0) << brief.err;
  EXPECT_EQ(brief.out, head + tail + "written: zarplata/vedzar.1\n");
  const RunFixture::Result all = runImport(tree, {"--all", "--month", "1", "jan.csv"});
  EXPECT_EQ(all.out, head + "jan.csv:1: passed over: a heading\n" + every + "jan.csv:9: passed over: the total\n" +
                         tail + "written: zarplata/vedzar.1\n");

  tree.writeFile("feb.csv", "5;-1;;;;;;;;;;;;;\n");
  const RunFixture::Result refused = runImport(tree, {"--month", "1", "jan.csv", "--month", "2", "feb.csv"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, head + tail +
                             "feb.csv becomes zarplata/vedzar.2: UTF-8, cells split by semicolons; columns in the "
                             "legacy order\n"
                             "feb.csv: 1 row\n"
                             "jan.csv: not written, since feb.csv was refused\n"
                             "feb.csv: refused, 1 problem (on standard error)\n");
  EXPECT_EQ(refused.err, "feb.csv:1: column 2: a negative amount\npfimport: nothing written\n");
}

// Two exports joined (cat jan-1.csv jan-2.csv): the second's byte-order mark
// at a row's start is part of no key, and the row is written as any other.
TEST(ImportProgram, TheByteOrderMarkOfAJoinedExportKeepsItsRow) {
  RunFixture tree;
  tree.writeFile("jan.csv", "\xEF\xBB\xBF" "101;1000;;;;;;;;;;;;;\n102;2000;;;;;;;;;;;;;\n"
                            "\xEF\xBB\xBF" "103;3000;;;;;;;;;;;;;\n");
  const RunFixture::Result result = runImport(tree, {"--month", "1", "jan.csv"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(tree.readFile("zarplata/vedzar.1"), "101,1000.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n"
                                                "102,2000.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n"
                                                "103,3000.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");
  EXPECT_NE(result.out.find("jan.csv: 3 rows\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("jan.csv: 1 cell written without an invisible character at an end\n"), std::string::npos)
      << result.out;
}

// A dry run reads and checks everything, says what it would write, and
// writes nothing, not even a folder; values an unread column cannot hold
// are told once for the column.
TEST(ImportProgram, ADryRunWritesNothing) {
  RunFixture tree;
  tree.writeFile("jan.csv", "1;1;;;;;a,b;;;;;;;;\n2;1;;;;;\"c,d\";;;;;;;;\n3;1;;;;;x;;;;;;;;\n");
  const RunFixture::Result result = runImport(tree, {"--dry-run", "--month", "1", "jan.csv"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "jan.csv becomes zarplata/vedzar.1: UTF-8, cells split by semicolons; columns in the legacy order\n"
            "jan.csv: 3 rows\n"
            "jan.csv: column 7: 2 values left empty, as the report never reads it\n"
            "would write: zarplata/vedzar.1 (nothing written)\n");
  EXPECT_EQ(tree.listing("."), "jan.csv");
}

// A file that cannot be read within the memory pfimport gives a row is
// refused, naming it; nothing is written.
TEST(ImportProgram, ARowTooLongIsRefusedNamingTheFile) {
  RunFixture tree;
  tree.writeFile("jan.csv", "1;1\n");
  tree.writeFile("feb.csv", "1;" + std::string((std::size_t{17} << 20) + 1, '7'));
  const RunFixture::Result result = runImport(tree, {"--month", "1", "jan.csv", "--month", "2", "feb.csv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "pfimport: feb.csv: line 1: a row of more than 1 MB, more than pfimport reads (a quote never closed?)\n");
  EXPECT_EQ(tree.listing("."), "feb.csv jan.csv");
}

// The shipped export (Windows-1251, semicolons, headings, quoted cells with
// commas, decimal commas, thousands blanks, totals) imports into a tree
// that pfcheck finds neither an error nor a warning in.
TEST(ImportProgram, TheDemoExportChecksClean) {
  RunFixture tree;
  std::filesystem::copy(std::string(PFREPORT_SOURCE_DIR) + "/examples/export", tree.dir(),
                        std::filesystem::copy_options::recursive);
  std::vector<std::string> arguments = {"--list", "list.csv"};
  for (int month = 1; month <= 12; ++month) {
    arguments.push_back("--month");
    arguments.push_back(std::to_string(month));
    // The file names carry two digits, payroll-01 to payroll-12, while --month takes the plain
    // number.
    arguments.push_back((month < 10 ? "payroll-0" : "payroll-") + std::to_string(month) + ".csv");
  }
  const RunFixture::Result imported = runImport(tree, arguments);
  // An ASSERT, because what pfcheck says of the same tree afterwards means nothing if the import
  // did not go through.
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  const RunFixture::Result checked = tree.run({.binary = PFCHECK_BINARY});
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_EQ(checked.out.find(": error:"), std::string::npos) << checked.out;
  EXPECT_EQ(checked.out.find(": warning:"), std::string::npos) << checked.out;
  // The line feed in front ties the 0 to the start of the line; without it "10 errors, 0
  // warnings," would match too.
  EXPECT_NE(checked.out.find("\n0 errors, 0 warnings,"), std::string::npos) << checked.out;
}

TEST(ImportProgram, WrongArgumentsGiveTheUsage) {
  // An argument that is wrong is named; arguments wrong as a whole are told why.
  const struct {
    std::vector<std::string> arguments;
    const char* firstLine;
  } cases[] = {
      {{}, "pfimport: wrong arguments: no --list, --month or workbook\n"},
      {{"--month", "13", "x.csv"}, "pfimport: wrong argument '13'\n"},
      {{"--month", "0", "x.csv"}, "pfimport: wrong argument '0'\n"},
      {{"-C", "."}, "pfimport: wrong arguments: no --list, --month or workbook\n"},
      {{"-C"}, "pfimport: wrong arguments: -C without a folder\n"},
      {{"--month", "1"}, "pfimport: wrong arguments: --month without a month and a file\n"},
      {{"--list"}, "pfimport: wrong arguments: --list without a file\n"},
      {{"--list", "a", "--list", "b"}, "pfimport: wrong arguments: --list given twice\n"},
      {{"--month", "1", "a", "--month", "1", "b"}, "pfimport: wrong arguments: --month 1 given twice\n"},
      {{"x.csv"}, "pfimport: wrong argument 'x.csv'\n"},
  };
  for (const auto& c : cases) {
    RunFixture tree;
    const RunFixture::Result result = runImport(tree, c.arguments);
    EXPECT_EQ(result.status, 64);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), c.firstLine) << result.err;
    EXPECT_NE(result.err.find("usage: pfimport"), std::string::npos);
  }
  RunFixture tree;
  const RunFixture::Result russian = runImport(tree, {"--lang", "ru", "--list"});
  EXPECT_EQ(russian.err.substr(0, russian.err.find('\n') + 1), "pfimport: неверные аргументы: --list без файла\n");
}

#ifdef __linux__
// Sets or clears the immutable flag of the file at path (chattr +i): false
// when this file system or this user cannot.
bool setImmutable(const std::string& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

TEST(PosixImportProgram, AFileThatCannotBeReplacedAnywhereInTheSetReplacesNone) {
  // An immutable file (chattr +i) is found only when it is to be replaced:
  // at the list, the first sheet or the last, every file stays as it was,
  // with no copy, temporary file or journal left.
  for (const char* held : {"gotprog/ok/cpisok", "zarplata/vedzar.1", "zarplata/vedzar.2"}) {
    SCOPED_TRACE(held);
    RunFixture tree;
    tree.writeFile("list.csv", table({listRow({{1, "5"}, {2, "Ли"}, {5, "1"}, {7, "1"}, {12, "1.2.1990"}})}, ';'));
    tree.writeFile("jan.csv", "5;1;;;;;;;;;;;;;\n");
    tree.writeFile("gotprog/ok/cpisok", "old list");
    tree.writeFile("zarplata/vedzar.1", "old January");
    tree.writeFile("zarplata/vedzar.2", "old February");
    if (!setImmutable(tree.path(held), true)) {
      GTEST_SKIP() << "this file system or user cannot make a file immutable (FS_IOC_SETFLAGS)";
    }
    const auto before = tree.snapshot();
    const RunFixture::Result result =
        runImport(tree, {"--list", "list.csv", "--month", "1", "jan.csv", "--month", "2", "jan.csv"});
    setImmutable(tree.path(held), false);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "pfimport: cannot write " + std::string(held) + ": Operation not permitted; nothing replaced\n");
    EXPECT_EQ(tree.snapshot(), before);
  }
}
#endif  // __linux__

#ifndef _WIN32
TEST(PosixImportProgram, TheCopyKeepsTheOwnerAndModeOfTheFileItCopies) {
  // A list of mode 0600 owned by its user, imported in place by root (or by
  // the user): the list and its copy stay the user's, readable by no other.
  RunFixture tree;
  const std::string old = dosText("5,Ли,,,1,,1,-,,,,01.02.90,,,,,,,,,,,,,\n");
  tree.writeFile("gotprog/ok/cpisok", old);
  const std::string list = tree.path("gotprog/ok/cpisok");
  ASSERT_EQ(chmod(list.c_str(), 0600), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(list.c_str(), 4321, 4322), 0);
  }
  struct stat owner;
  ASSERT_EQ(stat(list.c_str(), &owner), 0);
  const RunFixture::Result result = runImport(tree, {"--list", "gotprog/ok/cpisok"});
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* file : {"gotprog/ok/cpisok", "gotprog/ok/cpisok.orig"}) {
    SCOPED_TRACE(file);
    struct stat status;
    ASSERT_EQ(stat(tree.path(file).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_uid, owner.st_uid);
    EXPECT_EQ(status.st_gid, owner.st_gid);
  }
  EXPECT_EQ(tree.readFile("gotprog/ok/cpisok.orig"), old);
}
#endif  // !_WIN32

}  // namespace

namespace {

const char* failingImportPath = "";
int failImportAt(const std::string& path) { return path.ends_with(failingImportPath) ? EIO : 0; }

// The import as a library, as pfdesk calls it: the plan and the outcome of
// each file, and the folder's files replaced all together or not at all. A
// rename that fails at any file leaves every file as it was, the copies and
// the folders made included.
TEST(ImportLibrary, ARenameThatFailsLeavesEveryFileAsItWas) {
  for (const char* failing : {"gotprog/ok/cpisok.orig", "gotprog/ok/cpisok", "zarplata/vedzar.1", "zarplata/vedzar.2"}) {
    SCOPED_TRACE(failing);
    RunFixture tree;
    tree.writeFile("gotprog/ok/cpisok", "old list");
    tree.writeFile("list.csv", "5;Ли\n");
    tree.writeFile("jan.csv", "5;1\n");
    const auto before = tree.snapshot();
    ImportRequest request;
    request.folder = tree.dir();
    request.inputs = {{"list.csv", Layout::kList, 0}, {"jan.csv", Layout::kSheet, 1}, {"jan.csv", Layout::kSheet, 2}};
    failingImportPath = failing;
    setReplacementFaultHook(failImportAt);
    const ImportOutcome outcome = runImport(request);
    setReplacementFaultHook(nullptr);
    EXPECT_EQ(outcome.status, ImportStatus::kNotWritten);
    EXPECT_EQ(outcome.exitStatus(), 2);
    EXPECT_NE(outcome.failure.find(failing), std::string::npos) << outcome.failure;
    EXPECT_EQ(tree.snapshot(), before);
  }
  RunFixture tree;
  tree.writeFile("gotprog/ok/cpisok", "old list");
  tree.writeFile("list.csv", "5;Ли\n");
  tree.writeFile("jan.csv", "5;1\n");
  ImportRequest request;
  request.folder = tree.dir();
  request.inputs = {{"list.csv", Layout::kList, 0}, {"jan.csv", Layout::kSheet, 1}};
  const ImportOutcome outcome = runImport(request);
  EXPECT_EQ(outcome.status, ImportStatus::kWritten) << outcome.failure;
  EXPECT_EQ(tree.readFile("gotprog/ok/cpisok.orig"), "old list");
  EXPECT_EQ(tree.readFile("gotprog/ok/cpisok"), dosText("5,Ли,,,0,,00, ,,,,,0,,,,,,,,,,,,\n"));
  EXPECT_EQ(tree.readFile("zarplata/vedzar.1"), "5,1.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");
}

// A dry import reads and checks everything and changes nothing; its outcome
// says what each file would become and what was found.
TEST(ImportLibrary, ADryImportTellsThePlanAndChangesNothing) {
  RunFixture tree;
  tree.writeFile("jan.csv", "Ведомость;;\n5;1,5;\n6;2;\nИтого;3,5;\n");
  tree.writeFile("feb.csv", "5;-1;\n");
  const auto before = tree.snapshot();
  ImportRequest request;
  request.folder = tree.dir();
  request.dry = true;
  request.inputs = {{"jan.csv", Layout::kSheet, 1}};
  const ImportOutcome dry = runImport(request);
  EXPECT_EQ(dry.status, ImportStatus::kWouldWrite);
  ASSERT_EQ(dry.files.size(), 1u);
  const ImportedFile& jan = dry.files[0];
  EXPECT_EQ(jan.target, "zarplata/vedzar.1");
  EXPECT_EQ(jan.form, "UTF-8, cells split by semicolons");
  EXPECT_EQ(jan.counts.rows, 2u);
  EXPECT_EQ(jan.counts.headings, 1u);
  EXPECT_EQ(jan.counts.totals, 1u);
  ASSERT_TRUE(jan.counts.total.has_value());
  EXPECT_TRUE(jan.counts.total->equal);
  ASSERT_EQ(jan.changes.size(), 1u);
  EXPECT_EQ(changeCountText(jan.changes[0]), "1 amount written with a point");
  EXPECT_EQ(tree.snapshot(), before);

  request.inputs.push_back({"feb.csv", Layout::kSheet, 2});
  const ImportOutcome refused = runImport(request);
  EXPECT_EQ(refused.status, ImportStatus::kRefused);
  EXPECT_EQ(refused.exitStatus(), 1);
  ASSERT_EQ(refused.files.size(), 2u);
  EXPECT_FALSE(refused.files[0].refused());
  EXPECT_TRUE(refused.files[1].refused());
  EXPECT_EQ(noteTexts(refused.files[1].problems), std::vector<std::string>{"1: column 2: a negative amount"});
  EXPECT_EQ(tree.snapshot(), before);
}

// A firm's own layout: a title, a running number beside the key, ФИО in one
// cell, the document and the dates under merged headings over two rows; a
// sheet with the first amount's parts and total under a merged heading,
// department lines, a subtotal and the total.
const char* const kFirmList =
    "Список сотрудников ООО «Ромашка» на 01.01.2001\n"
    "№ п/п;Таб. №;ФИО;СНИЛС;Паспорт;;;;Дата;\n"
    ";;;;Серия;Номер;Кем выдан;Дата выдачи;приёма;увольнения\n"
    "1;15;Иванов Иван Петрович;112-233-445 95;45 01;123456;ОВД Москва;16.04.1999;01.03.1998;\n"
    "2;16;Петров-Водкин Кузьма Сергеевич;123-456-789 64;;;;;15.06.1995;31.08.2001\n"
    "3;17;Алиев Ильхам Гейдар оглы;111-223-344 79;;;;;10.01.2000;\n";

std::string firmSheet(const char* month) {
  return std::string("Ведомость за ") + month +
         " 2001 г.\n"
         "Таб. №;ФИО;Начислено;;;Взносы ПФР\n"
         ";;Оклад;Премия;Итого;\n"
         "Бухгалтерия\n"
         "15;Иванов И.П.;10 000,00;2 000,00;12 000,00;1 680,00\n"
         "Итого по отделу;;10 000,00;2 000,00;12 000,00;1 680,00\n"
         "Цех\n"
         "17;Алиев И.Г.;5000;;5000;700\n"
         "Итого;;15000;2000;17000;2380\n";
}

TEST(Import, AFirmsOwnLayoutReadsAsMeant) {
  const Imported list = importList(kFirmList);
  ASSERT_TRUE(list.problems.empty()) << formatImportNote(list.problems.front());
  EXPECT_FALSE(list.placing.legacyOrder);
  expectListReadsAsMeant(
      list.text,
      {
          {15, "Иванов", "Иван", "Петрович", 0, "112 233 445 95", 0, "45", "01", "123456", "ОВД Москва",
           {16, 4, 1999}, false, {}, true, {1, 3, 1998}},
          {16, "Петров-Водкин", "Кузьма", "Сергеевич", 0, "123 456 789 64", 0, "", "", "", "", {0, 0, 0}, true,
           {31, 8, 2001}, true, {15, 6, 1995}},
          {17, "Алиев", "Ильхам", "Гейдар оглы", 0, "111 223 344 79", 0, "", "", "", "", {0, 0, 0}, false, {},
           true, {10, 1, 2000}},
      });
  EXPECT_EQ(list.rows, 3u);
  EXPECT_EQ(list.headings, 3u);

  const Imported sheet = importSheet(firmSheet("октябрь"));
  ASSERT_TRUE(sheet.problems.empty()) << formatImportNote(sheet.problems.front());
  EXPECT_EQ(sheet.text, dosText("15,10000.00,2000.00,0.00,Иванов И.П.,1680.00,,,,0.00,0.00,0.00,,,,\n"
                                "17,5000.00,0.00,0.00,Алиев И.Г.,700.00,,,,0.00,0.00,0.00,,,,\n"));
  EXPECT_EQ(sheet.counts.departments, 1u);
  EXPECT_EQ(sheet.counts.subtotals, 1u);
  EXPECT_EQ(sheet.counts.totals, 1u);
  ASSERT_TRUE(sheet.counts.total);
  EXPECT_TRUE(sheet.counts.total->equal);
}

// Where a row cannot be placed: a full name the list cannot split, a total
// column that is not the sum of its parts; where the columns cannot be:
// the fields open, and nothing read.
TEST(Import, PlacingRefusals) {
  const RefusalCase cases[] = {
      {true, "Таб. №;ФИО;СНИЛС\n1;Иванов И.П.;112-233-445 95\n2;Пётрова Анна Мария;\n3;Ли Ю;\n",
       {"2: full name Иванов И.П.: initials; the list needs the names in full",
        "3: full name Пётрова Анна Мария: the third word is no patronymic (a double first name, or none?); write "
        "the names in three columns"}},
      {false, "Таб. №;Оклад;Премия;Всего\n1;100;20;120\n2;100;20;130\n",
       {"3: column D (Всего): 130.00, but the columns it totals sum to 120.00"}},
      // The firm's own columns named as its file has them.
      {false, "Таб. №;ФИО;Оклад;Премия;Доплаты;Надбавки;Взносы\n1;Иванов И.П.;-5;1;2;x;1,234\n",
       {"2: column C (Оклад): a negative amount", "2: column E+F (Доплаты, Надбавки): no amount",
        "2: column G (Взносы): more than two decimals"}},
      {false, "№ п/п;ФИО;Оклад\n1;Иванов;100\n",
       {"1: key: no heading names it", "1: the headings: A \"№ п/п\", B \"ФИО\", C \"Оклад\"",
        "1: name the columns in pfimport.toml in the data folder, a line a field under [list] or [sheet]: key = "
        "\"its heading\" (pfimport --save-columns writes the placing it found there, to check)"}},
      {false, "Заголовок\nТаб. №;Табельный номер;Оклад\n1;1;100\n",
       {"2: key: in doubt between A Таб. №, B Табельный номер", "2: the headings: A \"Таб. №\", B \"Табельный номер\", C \"Оклад\"",
        "2: name the columns in pfimport.toml in the data folder, a line a field under [list] or [sheet]: key = "
        "\"its heading\" (pfimport --save-columns writes the placing it found there, to check)"}},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Imported imported = c.list ? importList(c.text) : importSheet(c.text);
    EXPECT_EQ(noteTexts(imported.problems), c.problems);
    EXPECT_EQ(imported.text, "");
  }
}

// A firm's year imported as it is kept, checked clean; the columns said
// first; pfimport.toml naming a column the tables do not know, and a name
// that matches no column refused with its line; --save-columns writes the
// placing found, which reads back the same.
TEST(ImportProgram, AFirmsOwnLayout) {
  static const char* const kMonths[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                        "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
  RunFixture tree;
  tree.writeFile("data/kadry.csv", kFirmList);
  std::vector<std::string> arguments = {"-C", "data", "--list", "kadry.csv"};
  for (int month = 1; month <= 12; ++month) {
    const std::string name = "m" + std::to_string(month) + ".csv";
    tree.writeFile("data/" + name, firmSheet(kMonths[month - 1]));
    arguments.insert(arguments.end(), {"--month", std::to_string(month), name});
  }
  tree.writeFile("data/pfreport.toml", "[employer]\nregistration = \"012-345-678901\"\nname = \"ООО РОМАШКА\"\n"
                                       "[pack]\nnumber = 1\ndate = \"20/01/2002\"\n");
  const RunFixture::Result imported = runImport(tree, arguments);
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  EXPECT_NE(imported.out.find("kadry.csv becomes gotprog/ok/cpisok: UTF-8, cells split by semicolons; "
                              "A № п/п: a running number, passed over; B Таб. № → key; "
                              "C ФИО → surname, first name and patronymic; D СНИЛС → insurance number; "
                              "E Паспорт / Серия → series; F Паспорт / Номер → document number; "
                              "G Паспорт / Кем выдан → issuer; H Паспорт / Дата выдачи → issue date; "
                              "I Дата / приёма → employed from; J Дата / увольнения → employed until\n"),
            std::string::npos)
      << imported.out;
  const RunFixture::Result checked = tree.run({.binary = PFCHECK_BINARY, .arguments = {"-C", "data"}});
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_NE(checked.out.find("\n0 errors, 0 warnings,"), std::string::npos) << checked.out;
  const RunFixture::Result report = tree.run({.binary = PFREPORT_BINARY, .arguments = {"-C", "data"}});
  EXPECT_EQ(report.status, 0) << report.err;
  const std::string out = tree.readFile("data/out.txt");
  // Петров-Водкин left on 31.08.2001 and is paid nothing; Алиев's patronymic whole.
  EXPECT_NE(out.find(cp866("\"Петров-Водкин\",\"Кузьма\",\"Сергеевич\"")), std::string::npos);
  EXPECT_NE(out.find(cp866("\"Алиев\",\"Ильхам\",\"Гейдар оглы\"")), std::string::npos);
  EXPECT_NE(out.find(cp866("\"НЧСЛ\",10,12000,1680")), std::string::npos);

  // The firm's own heading for the key, named in pfimport.toml.
  tree.writeFile("data/dec.csv", "№ п/п;Код;Сотрудник;Оклад\n1;15;Иванов И.П.;100\n");
  const RunFixture::Result open = runImport(tree, {"-C", "data", "--month", "12", "dec.csv"});
  EXPECT_EQ(open.status, 1);
  EXPECT_NE(open.err.find("dec.csv:1: key: no heading names it\n"), std::string::npos) << open.err;
  tree.writeFile("data/pfimport.toml", "# our headings\n[sheet]\nkey = \"Код\"\n");
  const RunFixture::Result named = runImport(tree, {"-C", "data", "--month", "12", "dec.csv", "--save-columns"});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(tree.readFile("data/zarplata/vedzar.12"), dosText("15,100.00,0.00,0.00,Иванов И.П.,0.00,,,,0.00,0.00,0.00,,,,\n"));
  EXPECT_EQ(tree.readFile("data/pfimport.toml"),
            "# our headings\n[sheet]\nkey = \"Код\"\nname = [\"Сотрудник\"]\nfirst_amount = [\"Оклад\"]\n");
  EXPECT_NE(named.out.find("the columns found written to pfimport.toml, to check\n"), std::string::npos);
  const RunFixture::Result again = runImport(tree, {"-C", "data", "--month", "12", "dec.csv"});
  EXPECT_EQ(again.status, 0) << again.err;

  tree.writeFile("data/pfimport.toml", "[sheet]\nkey = \"Код\"\nsecond_amount = \"Взносы ПФР\"\n");
  const RunFixture::Result unmatched = runImport(tree, {"-C", "data", "--month", "12", "dec.csv"});
  EXPECT_EQ(unmatched.status, 1);
  EXPECT_EQ(unmatched.err, "dec.csv:1: pfimport.toml:3: the heading \"Взносы ПФР\" matches no column\n"
                           "pfimport: nothing written\n");
  tree.writeFile("data/pfimport.toml", "[sheet]\nkey = \"Код\"\nkey_column = \"Код\"\n");
  const RunFixture::Result unknown = runImport(tree, {"-C", "data", "--month", "12", "dec.csv"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "pfimport: pfimport.toml:3: unknown key key_column in [sheet]\n");
}

}  // namespace

// The failing allocator is the POSIX build's (as the whole run's tests use it).
#ifndef _WIN32
namespace {

#ifndef _WIN32  // the failing allocator is POSIX's (failing_allocator.cc)
bool renamesBegun = false, renamesDone = false;
void noteRenames(ReplacementStep step, const std::string&) {
  if (step == ReplacementStep::kJournaled) renamesBegun = true;
  if (step == ReplacementStep::kDone) renamesDone = true;
}

// Running out of memory at any allocation of an import is an outcome, one
// line and status 2 (or, while a file's rows are read, that file refused by
// name, status 1), never an exception or an abort; and until every file is
// replaced it leaves the folder as it was: no file replaced, no temporary
// file, no folder made (among the renames, the set puts back what it had
// replaced).
TEST(ImportLibrary, OutOfMemoryAtAnyAllocationLeavesTheFolderAsItWas) {
  if (!failing_allocator::available) GTEST_SKIP() << "ThreadSanitizer's operator new cannot be replaced";
  auto makeTree = [](RunFixture& tree) {
    tree.writeFile("gotprog/ok/cpisok", "old list");
    tree.writeFile("list.csv", "Таб;Фамилия;Имя\n5;Ли;Ю\n6;Ким;Ан\n");
    tree.writeFile("jan.csv", "Ведомость;;\n5;1 500,00;\n6;2;\nИтого;1502;\n");
  };
  bool written = false;
  long failing = 0;
  for (; failing < 100000 && !written; ++failing) {
    SCOPED_TRACE("allocation " + std::to_string(failing));
    RunFixture tree;
    makeTree(tree);
    const auto before = tree.snapshot();
    ImportRequest request;
    request.folder = tree.dir();
    request.inputs = {{"list.csv", Layout::kList, 0}, {"jan.csv", Layout::kSheet, 1}};
    renamesBegun = renamesDone = false;
    setReplacementStepHook(noteRenames);
    failing_allocator::allocationsLeft = failing;
    const ImportOutcome outcome = runImport(request);
    failing_allocator::allocationsLeft = -1;
    setReplacementStepHook(nullptr);
    written = outcome.status == ImportStatus::kWritten;
    if (renamesDone) {
      // Once every file is replaced, the outcome says so whatever fails after.
      EXPECT_TRUE(written) << outcome.failure;
      EXPECT_EQ(tree.readFile("gotprog/ok/cpisok.orig"), "old list");
      EXPECT_EQ(tree.readFile("zarplata/vedzar.1"), "5,1500.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n"
                                                    "6,2.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");
      continue;
    }
    if (renamesBegun) {
      // Among the renames too: the set puts back what it had replaced.
      EXPECT_EQ(outcome.status, ImportStatus::kOutOfMemory) << outcome.failure;
      ASSERT_EQ(tree.snapshot(), before);
      continue;
    }
    if (outcome.status == ImportStatus::kNotRead) {
      EXPECT_TRUE(outcome.failure == "pfimport: list.csv: cannot be read within the memory pfimport has\n" ||
                  outcome.failure == "pfimport: jan.csv: cannot be read within the memory pfimport has\n")
          << outcome.failure;
      EXPECT_EQ(outcome.exitStatus(), 1);
    } else {
      ASSERT_EQ(outcome.status, ImportStatus::kOutOfMemory) << outcome.failure;
      EXPECT_EQ(outcome.failure, "pfimport: out of memory\n");
      EXPECT_EQ(outcome.exitStatus(), 2);
    }
    ASSERT_EQ(tree.snapshot(), before);
  }
  EXPECT_TRUE(written);
  EXPECT_GT(failing, 10);
}
#endif  // !_WIN32

}  // namespace
#endif  // !_WIN32

namespace {

std::string sha256Hex(const std::string& bytes) {
  Sha256 sha;
  sha.add(bytes);
  std::string hex;
  for (std::uint8_t byte : sha.digest()) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

// pfimport records beside the files it writes where each line came from:
// the file, its sheet, the row of each line, which column became which
// field, and the SHA-256 of the file written; importing one file again
// keeps the others' entries.
TEST(ImportProgram, RecordsWhereEachLineCameFrom) {
  RunFixture tree;
  tree.writeFile("kadry.csv", kFirmList);
  tree.writeFile("oct.csv", firmSheet("октябрь"));
  tree.writeFile("jan.csv", "Ведомость\n5;1;;;;;;;;;;;;;\n\n6;2\n");
  const RunFixture::Result result = runImport(tree, {"--list", "kadry.csv", "--month", "10", "oct.csv", "--month", "1", "jan.csv"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::optional<SourceRecord> record = parseSourceRecord(tree.readFile("pfimport-sources.txt"));
  ASSERT_TRUE(record);
  ASSERT_EQ(record->files.size(), 3u);
  const SourceRecordEntry* list = record->find("GOTPROG/OK/CPISOK");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->file, "kadry.csv");
  EXPECT_EQ(list->sheet, "");
  EXPECT_EQ(list->runs, (std::vector<SourceRecordEntry::Run>{{1, 4, 3}}));
  EXPECT_EQ(list->sha256, sha256Hex(tree.readFile("gotprog/ok/cpisok")));
  EXPECT_EQ(list->columns.front(), (std::pair<std::string, std::string>{"key", "B"}));
  const SourceRecordEntry* october = record->find("zarplata/vedzar.10");
  ASSERT_NE(october, nullptr);
  EXPECT_EQ(october->runs, (std::vector<SourceRecordEntry::Run>{{1, 5, 1}, {2, 8, 1}}));
  EXPECT_EQ(october->sha256, sha256Hex(tree.readFile("zarplata/vedzar.10")));
  EXPECT_EQ(october->placeOf(2), "(oct.csv, row 8)");
  EXPECT_EQ(october->placeOf(3), "");
  const std::vector<std::pair<std::string, std::string>> columns = {
      {"key", "A"}, {"name", "B"}, {"first_amount", "C D"}, {"second_amount", "F"}, {"first_total", "E"}};
  EXPECT_EQ(october->columns, columns);
  const SourceRecordEntry* january = record->find("zarplata/vedzar.1");
  ASSERT_NE(january, nullptr);
  EXPECT_EQ(january->runs, (std::vector<SourceRecordEntry::Run>{{1, 2, 1}, {2, 4, 1}}));
  EXPECT_TRUE(january->columns.empty());  // the legacy order

  tree.writeFile("jan.csv", "7;3\n");
  ASSERT_EQ(runImport(tree, {"--month", "1", "jan.csv"}).status, 0);
  record = parseSourceRecord(tree.readFile("pfimport-sources.txt"));
  ASSERT_TRUE(record);
  ASSERT_EQ(record->files.size(), 3u);
  EXPECT_EQ(record->find("zarplata/vedzar.1")->runs, (std::vector<SourceRecordEntry::Run>{{1, 1, 1}}));
  EXPECT_EQ(record->find("zarplata/vedzar.10")->runs, (std::vector<SourceRecordEntry::Run>{{1, 5, 1}, {2, 8, 1}}));
  EXPECT_EQ(record->find("zarplata/vedzar.10")->sha256, sha256Hex(tree.readFile("zarplata/vedzar.10")));
  // Runs of rows written a block at a time: 10,000 rows with an empty row
  // after each.
  std::string gaps;
  for (int key = 1; key <= 10000; ++key) gaps += std::to_string(key) + ";1\n\n";
  tree.writeFile("mar.csv", gaps);
  ASSERT_EQ(runImport(tree, {"--month", "3", "mar.csv"}).status, 0);
  record = parseSourceRecord(tree.readFile("pfimport-sources.txt"));
  ASSERT_TRUE(record);
  const SourceRecordEntry* march = record->find("zarplata/vedzar.3");
  ASSERT_NE(march, nullptr);
  ASSERT_EQ(march->lines(), 10000u);
  for (std::uint64_t line = 1; line <= 10000; ++line) ASSERT_EQ(march->rowOf(line), 2 * line - 1) << line;
  EXPECT_EQ(march->sha256, sha256Hex(tree.readFile("zarplata/vedzar.3")));
  EXPECT_EQ(record->files.size(), 4u);

  // A refused import changes the record no more than the files.
  const std::string before = tree.readFile("pfimport-sources.txt");
  tree.writeFile("jan.csv", "7;-3\n");
  EXPECT_EQ(runImport(tree, {"--month", "1", "jan.csv"}).status, 1);
  EXPECT_EQ(tree.readFile("pfimport-sources.txt"), before);
  EXPECT_FALSE(parseSourceRecord("{\"record\": \"other\"}"));
  EXPECT_FALSE(parseSourceRecord("pfimport sources 2\nfile\ta\tb\tc\nrows\t1 2"));  // cut short
  EXPECT_FALSE(parseSourceRecord("pfimport sources 2\nfile\ta\tb\tc\nrows\t1 x\n"));
  EXPECT_FALSE(parseSourceRecord("pfimport sources 2\nfile\ta\tb\tc\nrows\t5-3\n"));
  EXPECT_FALSE(parseSourceRecord("pfimport sources 2\nrows\t1\n"));
  // Runs of rows: the lines numbered on across them and across rows lines.
  const std::optional<SourceRecord> runs =
      parseSourceRecord("pfimport sources 2\nfile\tzarplata/vedzar.2\tfeb.csv\t\ncolumns\nrows\t3-5 9\n"
                        "rows\t12-1000011\nsha256\tabc\n");
  ASSERT_TRUE(runs);
  const SourceRecordEntry& entry = runs->files.at(0);
  EXPECT_EQ(entry.sha256, "abc");
  EXPECT_EQ(entry.lines(), 1000004u);
  const std::pair<std::uint64_t, std::uint64_t> rowsOfLines[] = {
      {0, 0}, {1, 3}, {3, 5}, {4, 9}, {5, 12}, {1000004, 1000011}, {1000005, 0}};
  for (const auto& [line, row] : rowsOfLines) EXPECT_EQ(entry.rowOf(line), row) << line;
  SourceRecordEntry built;
  for (std::uint64_t row : {3, 4, 5, 9, 12, 13}) built.addRow(row);
  EXPECT_EQ(built.runs, (std::vector<SourceRecordEntry::Run>{{1, 3, 3}, {4, 9, 1}, {5, 12, 2}}));
  // Names with tabs, line feeds and backslashes come back as they were.
  SourceRecord odd;
  odd.files.push_back({"zarplata/vedzar.1", "ab", "a\tb\\c\nd.csv", "Лист 1", {{"key", "A"}}, {{1, 3, 2}}});
  const std::optional<SourceRecord> back = parseSourceRecord(sourceRecordText(odd));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->files.size(), 1u);
  EXPECT_EQ(back->files[0].file, odd.files[0].file);
  EXPECT_EQ(back->files[0].sheet, "Лист 1");
  EXPECT_EQ(back->files[0].columns, odd.files[0].columns);
  EXPECT_EQ(back->files[0].runs, odd.files[0].runs);
  EXPECT_EQ(back->files[0].sha256, "ab");
  EXPECT_EQ(back->files[0].placeOf(2), "(a\tb\\c\nd.csv, Лист 1, row 4)");
}

}  // namespace

namespace {

// pfcheck names the workbook's or export's row beside each legacy line it
// tells of, where pfimport's record matches the file: in the text, the JSON
// (a source object) and the page; once the file has changed since, the
// record is stale for it, and its lines are named alone.
TEST(ImportProgram, PfcheckNamesTheRowsTheLinesCameFrom) {
  RunFixture tree;
  tree.writeFile("kadry.csv", kFirmList);
  std::string october = firmSheet("октябрь");
  october.replace(october.find("17;Алиев И.Г."), 2, "99");  // a key of nobody, row 8
  tree.writeFile("oct.csv", october);
  ASSERT_EQ(runImport(tree, {"--list", "kadry.csv", "--month", "10", "oct.csv"}).status, 0);
  const RunFixture::Result text = tree.run({.binary = PFCHECK_BINARY});
  EXPECT_NE(text.out.find("zarplata/vedzar.10:2 (oct.csv, row 8): error: key 99 matches no person in the list"),
            std::string::npos)
      << text.out;
  const RunFixture::Result json = tree.run({.binary = PFCHECK_BINARY, .arguments = {"--json"}});
  const nlohmann::json document = nlohmann::json::parse(json.out);
  bool found = false;
  for (const nlohmann::json& finding : document["findings"]) {
    if (finding["code"] != "unmatched-key") continue;
    found = true;
    EXPECT_EQ(finding["source"], nlohmann::json::parse(R"({"file": "oct.csv", "row": 8})"));
  }
  EXPECT_TRUE(found) << json.out;
  EXPECT_EQ(document["staleSources"], nlohmann::json::array());
  ASSERT_EQ(tree.run({.binary = PFCHECK_BINARY, .arguments = {"--html", "page.html"}}).status, 1);
  EXPECT_NE(tree.readFile("page.html").find("zarplata/vedzar.10:2 (oct.csv, row 8)"), std::string::npos);

  // The sheet edited by hand since: the record is stale for it alone.
  tree.writeFile("zarplata/vedzar.10", tree.readFile("zarplata/vedzar.10") + "98,1.00,,,,,,,,,,,,,,\r\n");
  const RunFixture::Result stale = tree.run({.binary = PFCHECK_BINARY});
  EXPECT_NE(stale.out.find("zarplata/vedzar.10:2: error: key 99"), std::string::npos) << stale.out;
  EXPECT_EQ(stale.out.find("(oct.csv, row"), std::string::npos) << stale.out;
  EXPECT_NE(stale.out.find("pfimport-sources.txt: stale for zarplata/vedzar.10, which changed since pfimport wrote "
                           "it: its findings name its lines alone\n"),
            std::string::npos)
      << stale.out;
  const nlohmann::json staleDocument =
      nlohmann::json::parse(tree.run({.binary = PFCHECK_BINARY, .arguments = {"--json"}}).out);
  EXPECT_EQ(staleDocument["staleSources"], nlohmann::json::parse(R"(["zarplata/vedzar.10"])"));
}

}  // namespace
