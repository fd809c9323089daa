#include "import/import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/employee_list.h"
#include "input/payroll_sheet.h"
#include "run_fixture.h"
#include "system/file.h"
#include "test_support.h"

namespace {

// UTF-8 test text in Windows-1251: А to я at C0 to FF, Ё at A8, ё at B8.
std::string windows1251(std::string_view utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      bytes += static_cast<char>(lead);
      continue;
    }
    const unsigned code = (lead & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
    if (code == 0x401) bytes += '\xA8';
    else if (code == 0x451) bytes += '\xB8';
    else bytes += static_cast<char>(0xC0 + (code - 0x410));
  }
  return bytes;
}

// Cells joined by separator into one row; rows each closed by line end.
std::string table(const std::vector<std::vector<std::string>>& rows, char separator, const char* lineEnd = "\r\n") {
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
  std::vector<std::string> texts;
  for (const ImportNote& note : notes) texts.push_back(formatImportNote(note));
  return texts;
}

// A list row of 25 cells: the named ones as given, the rest empty.
std::vector<std::string> listRow(std::vector<std::pair<int, std::string>> cells) {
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
  CalendarDate issueDate;
  bool untilPresent;
  CalendarDate until;
  bool fromPresent;
  CalendarDate from;
};

void expectListReadsAsMeant(const std::string& canonical, const std::vector<MeantPerson>& meant) {
  auto reader = readerOver(canonical);
  PersonRecord record;
  std::size_t count = 0;
  for (;; ++count) {
    reader->readInteger(record.personKey);
    if (reader->atEnd() || reader->hasFailed()) break;
    readListFields(*reader, record);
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
      {"Итого", amount("1 236.50"), "", "", "", "", "", "", "", "", "", "", "", "", ""},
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
    EXPECT_EQ(reader->peekChar(), -1);
  }
}

TEST(Import, SheetCanonicalBytes) {
  const Imported imported = importSheet(table(writtenRows(true, ';'), ';'));
  EXPECT_EQ(imported.text, dosText("7,1234.50,0.50,100.25,Иванов  И.,10.00,,,x,2.25,0.00,1000.75,,,,примечание\n"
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
  const Imported imported = importSheet("5;1,5;;;;;;;;;;;;;\r\nИтого;1,5\r\n");
  EXPECT_EQ(imported.separator, ';');
  EXPECT_EQ(imported.text, "5,1.50,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");
  EXPECT_EQ(imported.totals, 1u);
}

struct RefusalCase {
  bool list;
  std::string text;  // UTF-8, ';' between cells
  std::vector<std::string> problems;
};

std::string listText(std::vector<std::pair<int, std::string>> cells) {
  cells.insert(cells.begin(), {1, "1"});
  return table({listRow(std::move(cells))}, ';');
}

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
  EXPECT_NE(list.text.find("," + std::string(78, 'x') + ","), std::string::npos);
  const Imported sheet = importSheet(sheetText({"1", "", "", "", std::string(500, 'y')}));
  EXPECT_EQ(sheet.text, "1,0.00,0.00,0.00," + std::string(498, 'y') + ",0.00,,,,0.00,0.00,0.00,,,,\r\n");
  EXPECT_EQ(noteTexts(list.changes),
            (std::vector<std::string>{"1: field 5: empty, written as 0", "1: document kind: empty, written as 0",
                                      "1: issuer: cut to 78 bytes"}));
  EXPECT_EQ(noteTexts(sheet.changes), std::vector<std::string>{"1: column 5: cut to 498 bytes"});
}

TEST(Import, Refusals) {
  const RefusalCase cases[] = {
      {true, listText({{2, "Ив,анов"}}), {"1: surname: a comma, quote or line end in the name"}},
      {true, listText({{3, "\"Ив\"\"ан\""}}), {"1: first name: a comma, quote or line end in the name"}},
      {true, listText({{4, "\"Ива\nнович\""}}), {"1: patronymic: a comma, quote or line end in the name"}},
      {true, listText({{2, std::string(39, 'x')}}), {"1: surname: 39 bytes, more than 38"}},
      {true, listText({{2, "Smith™"}}), {"1: surname: a character CP866 cannot hold"}},
      {true, listText({{12, "31.02.2001"}}), {"1: issue date: no date"}},
      {true, listText({{25, "вчера"}}), {"1: employed from: no date"}},
      {true, listText({{24, "2.3.0999"}}), {"1: employed until: a year before 1000"}},
      {true, listText({{12, "05/05/1995"}}) + listText({{25, "03/04/2001"}}),
       {"2: 03/04/2001: day or month first? No slashed date in the file can be read one way only; write the "
        "dates as dd.mm.yyyy"}},
      {true, listText({{12, "27/09/1995"}, {25, "03/04/2001"}}) + listText({{24, "09/28/1995"}}),
       {"2: slashed dates in both orders: 27/09/1995 (line 1) can only be day first, 09/28/1995 (line 2) only "
        "month first"}},
      {true, listText({{6, "123-456"}}), {"1: insurance number: not one"}},
      {true, listText({{5, "x"}, {7, "паспорт"}}), {"1: field 5: no number", "1: document kind: no number"}},
      {true, listText({{10, "x"}}), {"1: field 10: not empty"}},
      {true, listText({{15, "a,b"}}), {"1: field 15: a comma in the text"}},
      {true, listText({{7, "1"}, {8, "ABCDEFG-1"}}), {"1: series: a part longer than 6 bytes"}},
      {true, listText({{26, "x"}}), {"1: a cell past field 25 is not empty"}},
      {true, "1;a;b\r\n", {"1: 3 cells, fewer than the 25 the layout needs"}},
      {true, listText({}) + "Итого\r\n" + listText({}), {"2: a row whose key is no number between data rows"}},
      {false, sheetText({"1", "-5"}), {"1: column 2: a negative amount"}},
      {false, sheetText({"1", "", "1,234"}), {"1: column 3: more than two decimals"}},
      {false, sheetText({"1", "", "499.7699999"}), {"1: column 3: more than two decimals"}},
      {false, sheetText({"1", "", "1,234,567"}), {"1: column 3: no amount"}},
      {false, sheetText({"1", "", "", "", "", "", "", "", "", "", "", "1e5"}), {"1: column 12: no amount"}},
      {false, sheetText({"1", "", "", "", "", "", "a,b"}), {"1: column 7: a comma in the text"}},
      {false, "1;a;3\r\n", {"1: 3 cells, fewer than the 15 the layout needs"}},
      {false, sheetText({"2147483648"}), {"1: no row whose key is a number"}},  // beyond 32 bits: no key
      {false, "Ведомость\r\n1;2;3\r\n", {"1: no row whose key is a number"}},
      {false, "", {}},
      {false, sheetText({"1"}) + "x;1\r\n" + sheetText({"2"}),
       {"2: a row whose key is no number between data rows"}},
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
  EXPECT_EQ(tree.readFile("data/gotprog/ok/cpisok"), dosText("5,Ли,,,1,,1,-,,,,01.02.1990,,,,,,,,,,,,,\n"));
  EXPECT_EQ(tree.readFile("data/zarplata/vedzar.1"), "5,1.50,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n"
                                                   "6,2.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");
}

// With -C the FILEs are found in DIR, as every path of the other programs is.
TEST(ImportProgram, ReadsTheFilesRelativeToTheFolderOfC) {
  RunFixture tree;
  tree.writeFile("jan.csv", "5;1;;;;;;;;;;;;;\n");
  tree.writeFile("data/jan.csv", "6;2;;;;;;;;;;;;;\n");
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
  EXPECT_FALSE(tree.exists("zarplata"));
  const RunFixture::Result written = runImport(tree, {"--month", "1", "jan.csv", "--lang", "ru"});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out,
            "jan.csv: UTF-8, ячейки разделены точками с запятой; записано в zarplata/vedzar.1: 1 строка; пропущены 0 "
            "заголовков и 0 итогов\n"
            "jan.csv:1: столбец 2: вместо 1 500 записано 1500.00\n");
  EXPECT_EQ(tree.readFile("zarplata/vedzar.1"), "5,1500.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");
  const RunFixture::Result wrong = runImport(tree, {"--lang", "ru", "--month", "13", "jan.csv"});
  EXPECT_EQ(wrong.status, 64);
  EXPECT_TRUE(wrong.err.starts_with("pfimport: неверный аргумент «13»\nзапуск: pfimport ")) << wrong.err;
}

// The list fixed where it stands: its two-digit years written in full, the
// old bytes kept as cpisok.orig, which a second import leaves as it is.
TEST(ImportProgram, ImportsAnInputInPlaceKeepingTheOldFile) {
  RunFixture tree;
  const std::string old = dosText("5,Ли,,,1,,1,-,,,,01.02.90,,,,,,,,,,,,,\n");
  tree.writeFile("gotprog/ok/cpisok", old);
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

// A file that cannot be written leaves every file as it was: the one before
// it in the arguments is not replaced, and no copy or temporary file stays.
TEST(ImportProgram, AFileNotWrittenReplacesNone) {
  RunFixture tree;
  tree.writeFile("jan.csv", "5;1;;;;;;;;;;;;;\n");
  tree.writeFile("zarplata/vedzar.1", "old");
  tree.makeDir("zarplata/vedzar.2");
  const RunFixture::Result result = runImport(tree, {"--month", "1", "jan.csv", "--month", "2", "jan.csv"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "pfimport: cannot write zarplata/vedzar.2: Is a directory; nothing replaced\n");
  EXPECT_EQ(tree.readFile("zarplata/vedzar.1"), "old");
  EXPECT_EQ(tree.listing("zarplata"), "vedzar.1 vedzar.2");
}

// Only the files given are written; the sheets already there are named.
TEST(ImportProgram, NamesTheSheetsItDidNotWrite) {
  RunFixture tree;
  tree.writeFile("jan.csv", "5;1;;;;;;;;;;;;;\n");
  tree.writeFile("zarplata/vedzar.3", "3");
  tree.writeFile("zarplata/vedzar.12", "12");
  const RunFixture::Result result = runImport(tree, {"--month", "1", "jan.csv"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("already in the folder and not written: zarplata/vedzar.3, zarplata/vedzar.12\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(tree.readFile("zarplata/vedzar.3"), "3");
  EXPECT_EQ(tree.listing("zarplata"), "vedzar.1 vedzar.12 vedzar.3");
}

// Standard output tells each file's form and rows, and five changes of a
// kind unless --all; a refused file is told too, its refusals on stderr.
TEST(ImportProgram, TellsWhatItReadAndChanged) {
  RunFixture tree;
  std::string sheet = "Ведомость\n";
  for (int key = 1; key <= 7; ++key) sheet += std::to_string(key) + ";1 500;;;;;;;;;;;;;\n";
  tree.writeFile("jan.csv", sheet + "Итого;10 500\n");
  const std::string head =
      "jan.csv: UTF-8, cells split by semicolons; 7 rows written to zarplata/vedzar.1, 1 heading and 1 total "
      "passed over\n";
  std::string every;
  for (int line = 2; line <= 8; ++line) every += "jan.csv:" + std::to_string(line) + ": column 2 1 500 written 1500.00\n";
  const RunFixture::Result five = runImport(tree, {"--month", "1", "jan.csv"});
  EXPECT_EQ(five.status, 0) << five.err;
  EXPECT_EQ(five.out, head + every.substr(0, 5 * every.find('\n') + 5) +
                          "jan.csv: 2 more changes of column 2 (--all tells them)\n");
  const RunFixture::Result all = runImport(tree, {"--all", "--month", "1", "jan.csv"});
  EXPECT_EQ(all.out, head + every);

  tree.writeFile("feb.csv", "5;-1;;;;;;;;;;;;;\n");
  const RunFixture::Result refused = runImport(tree, {"--month", "2", "feb.csv"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "feb.csv: UTF-8, cells split by semicolons; 1 row refused for zarplata/vedzar.2, 0 headings "
                         "and 0 totals passed over\n");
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
    arguments.push_back((month < 10 ? "payroll-0" : "payroll-") + std::to_string(month) + ".csv");
  }
  const RunFixture::Result imported = runImport(tree, arguments);
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  const RunFixture::Result checked = tree.run({.binary = PFCHECK_BINARY});
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_EQ(checked.out.find(": error:"), std::string::npos) << checked.out;
  EXPECT_EQ(checked.out.find(": warning:"), std::string::npos) << checked.out;
  EXPECT_NE(checked.out.find("\n0 errors, 0 warnings,"), std::string::npos) << checked.out;
}

TEST(ImportProgram, WrongArgumentsGiveTheUsage) {
  const std::vector<std::string> cases[] = {
      {}, {"--month", "13", "x.csv"}, {"--month", "0", "x.csv"}, {"-C", "."}, {"--month", "1"}, {"--list"}, {"--list", "a", "--list", "b"},
      {"--month", "1", "a", "--month", "1", "b"}, {"x.csv"},
  };
  for (const auto& arguments : cases) {
    RunFixture tree;
    const RunFixture::Result result = runImport(tree, arguments);
    EXPECT_EQ(result.status, 64);
    EXPECT_EQ(result.err.rfind("pfimport: wrong argument", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("usage: pfimport"), std::string::npos);
  }
}

}  // namespace
