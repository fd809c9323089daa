/*
 * Tests how the columns of a personnel list or a pay sheet are found from their headings, and what
 * is then done with the result. placeColumns turns heading rows into a Placing, which
 * describePlacing puts into words, columnSettingsText writes as TOML and placeRow uses to move a
 * data row's cells into the legacy order. parseColumnSettings goes the other way: the table it
 * reads for a layout is handed back to placeColumns, where it takes part beside the built-in
 * headings. ColumnChooser does the placing while rows arrive one at a time. Expected columns count
 * from 0, while the messages letter them from A.
 */
#include "import/column_map.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using enum ImportField;
using Rows = std::vector<std::vector<std::string>>;
using Columns = std::map<ImportField, std::vector<std::size_t>>;

// The columns of each field placed, as a map for comparing.
Columns placedColumns(const Placing& placing) {
  // Field f is both the index into placing.columns and the value of the enumerator, so the cast
  // holds only while ImportField numbers its fields from 0 without gaps up to kImportFields.
  Columns columns;
  for (std::size_t f = 0; f < kImportFields; ++f) {
    // A field without columns is left out, so a case lists just the fields it expects. Were the
    // empty ones kept, no comparison with those short maps would succeed.
    if (!placing.columns[f].empty()) columns[static_cast<ImportField>(f)] = placing.columns[f];
  }
  return columns;
}

// One set of heading rows, top row first, and the whole placing expected from it. With legacyOrder
// true the cases expect no columns by field, since the headings then decide nothing.
struct PlacingCase {
  const char* name;
  ColumnLayout layout;
  Rows rows;
  bool legacyOrder;
  Columns columns;
  // The defaults let a case that ends with nothing passed over and nothing open stop after its
  // columns; the struct is still an aggregate with them.
  std::vector<std::size_t> runningNumbers = {};
  // Fields that stop the import, each with the columns competing for it. An empty list means that
  // no heading names the field, as {kKey, {}}; several columns mean that the choice is ambiguous,
  // as {kKey, {0, 1}}.
  std::vector<std::pair<ImportField, std::vector<std::size_t>>> open = {};
};

// The using enum above brings in the field names alone, so the two layouts get their short names
// here.
constexpr ColumnLayout kList = ColumnLayout::kList;
constexpr ColumnLayout kSheet = ColumnLayout::kSheet;

// Headings as firms write them, and the placing meant.
TEST(ColumnMap, PlacesColumnsByTheirHeadings) {
  // A blank cell to the right of a heading belongs to it when the row below names parts. In the
  // two-row sheet Начислено stands at 2 with 3 and 4 blank, and the lower row has Оклад, Премия,
  // Итого there: 2 and 3 become the first amount and 4 its total. A total with no parts beside it
  // is the amount itself. Not every field is required: a sheet without names or a second amount is
  // still placed, while one without a key or a first amount is left open.
  const PlacingCase cases[] = {
      {"list, one row, a running number beside the key", kList,
       {{"№ п/п", "Таб. №", "ФИО", "СНИЛС", "Дата приёма", "Дата увольнения"}}, false,
       {{kKey, {1}}, {kFullName, {2}}, {kInsuranceNumber, {3}}, {kEmployedFrom, {4}}, {kEmployedUntil, {5}}},
       {0}},
      {"list, names apart, other spellings", kList,
       {{"Табельный номер", "Фамилия", "Имя", "Отчество", "Страховой номер", "Принят", "Уволен"}}, false,
       {{kKey, {0}}, {kSurname, {1}}, {kFirstName, {2}}, {kPatronymic, {3}}, {kInsuranceNumber, {4}},
        {kEmployedFrom, {5}}, {kEmployedUntil, {6}}}},
      {"list, case, blanks and points as they come", kList,
       {{"ТАБ.НОМ", " фио ", "Номер страхового  свидетельства:", "дата приема"}}, false,
       {{kKey, {0}}, {kFullName, {1}}, {kInsuranceNumber, {2}}, {kEmployedFrom, {3}}}},
      {"list, the document under a merged heading", kList,
       {{"Таб. №", "ФИО", "СНИЛС", "Паспорт", "", "", ""}, {"", "", "", "Серия", "Номер", "Кем выдан", "Дата выдачи"}},
       false,
       {{kKey, {0}}, {kFullName, {1}}, {kInsuranceNumber, {2}}, {kSeries, {3}}, {kDocumentNumber, {4}},
        {kIssuer, {5}}, {kIssueDate, {6}}}},
      {"list, the dates under a merged heading", kList,
       {{"Таб. №", "Фамилия", "Имя", "СНИЛС", "Дата", ""}, {"", "", "", "", "приёма", "увольнения"}}, false,
       {{kKey, {0}}, {kSurname, {1}}, {kFirstName, {2}}, {kInsuranceNumber, {3}}, {kEmployedFrom, {4}},
        {kEmployedUntil, {5}}}},
      {"list, headings over the legacy columns", kList, {{"Таб. ном.", "Фамилия", "Имя"}}, true, {}},
      {"list, headings that name nothing", kList, {{"Список работников"}, {"A", "B", "C"}}, true, {}},
      {"list, no headings", kList, {}, true, {}},
      {"sheet, one row", kSheet, {{"№ п/п", "Таб. №", "ФИО", "Начислено", "Премия", "Взносы ПФР"}}, false,
       {{kKey, {1}}, {kName, {2}}, {kFirstAmount, {3, 4}}, {kSecondAmount, {5}}}, {0}},
      {"sheet, two rows, the amount's parts and total under a merged heading", kSheet,
       {{"Таб. №", "ФИО", "Начислено", "", "", "Взносы ПФР"}, {"", "", "Оклад", "Премия", "Итого", ""}}, false,
       {{kKey, {0}}, {kName, {1}}, {kFirstAmount, {2, 3}}, {kFirstTotal, {4}}, {kSecondAmount, {5}}}},
      {"sheet, a part unknown under the merged heading", kSheet,
       {{"Таб. №", "Начислено", "", "Взносы", ""}, {"", "Оклад", "Районный коэффициент", "ПФР", "Всего"}}, false,
       {{kKey, {0}}, {kFirstAmount, {1, 2}}, {kSecondAmount, {3}}, {kSecondTotal, {4}}}},
      {"sheet, a total column", kSheet,
       {{"Таб. №", "Сотрудник", "Оклад", "Доплаты", "Итого начислено", "Страховые взносы"}}, false,
       {{kKey, {0}}, {kName, {1}}, {kFirstAmount, {2, 3}}, {kFirstTotal, {4}}, {kSecondAmount, {5}}}},
      {"sheet, a total alone is the amount", kSheet, {{"Таб. №", "ФИО", "Всего", "Взносы"}}, false,
       {{kKey, {0}}, {kName, {1}}, {kFirstAmount, {2}}, {kSecondAmount, {3}}}},
      {"sheet, currency words", kSheet, {{"Таб. №", "Оклад, руб.", "Взносы (руб.)"}}, false,
       {{kKey, {0}}, {kFirstAmount, {1}}, {kSecondAmount, {2}}}},
      {"sheet, the names apart are the name column", kSheet,
       {{"Таб. №", "Фамилия", "Имя", "Отчество", "Оклад"}}, false,
       {{kKey, {0}}, {kName, {1, 2, 3}}, {kFirstAmount, {4}}}},
      {"sheet, English", kSheet,
       {{"Employee ID", "Full name", "Salary", "Bonus", "Pension contributions", "Total"}}, false,
       {{kKey, {0}}, {kName, {1}}, {kFirstAmount, {2, 3}}, {kSecondAmount, {4}}, {kFirstTotal, {5}}}},
      {"sheet, a title and the column numbers", kSheet,
       {{"Ведомость за январь 2001 г."}, {"Таб. №", "ФИО", "Начислено", "Взносы"}, {"1", "2", "3", "4"}}, false,
       {{kKey, {0}}, {kName, {1}}, {kFirstAmount, {2}}, {kSecondAmount, {3}}}},
      {"sheet, headings over the legacy columns", kSheet, {{"Таб. №", "Оклад", "Премия", "Доплаты", "ФИО", "Взносы"}},
       true, {}},
      {"sheet, a person without a key below the heading", kSheet,
       {{"Таб. №", "ФИО", "Начислено"}, {"б/н", "Иванов Иван Петрович", "312456.78"}}, false,
       {{kKey, {0}}, {kName, {1}}, {kFirstAmount, {2}}}},
      {"sheet, a department line below the heading", kSheet,
       {{"Таб. №", "ФИО", "Начислено"}, {"Бухгалтерия"}}, false,
       {{kKey, {0}}, {kName, {1}}, {kFirstAmount, {2}}}},
      {"list, the firm's details above the heading", kList,
       {{"ООО Ромашка", "", "ИНН 7701234567"}, {"Таб. №", "ФИО", "СНИЛС"}}, false,
       {{kKey, {0}}, {kFullName, {1}}, {kInsuranceNumber, {2}}}},
      // Stopping with the fields open.
      {"sheet, a running number and no key", kSheet, {{"№ п/п", "ФИО", "Начислено"}}, false,
       {{kName, {1}}, {kFirstAmount, {2}}}, {0}, {{kKey, {}}}},
      {"sheet, № alone is no key", kSheet, {{"№", "Сотрудник", "Оклад"}}, false,
       {{kName, {1}}, {kFirstAmount, {2}}}, {0}, {{kKey, {}}}},
      {"sheet, two keys", kSheet, {{"Таб. №", "Табельный номер", "Оклад"}}, false,
       {{kKey, {0, 1}}, {kFirstAmount, {2}}}, {}, {{kKey, {0, 1}}}},
      {"sheet, no first amount", kSheet, {{"Таб. №", "ФИО", "Сумма к выдаче", "Взносы"}}, false,
       {{kKey, {0}}, {kName, {1}}, {kSecondAmount, {3}}}, {}, {{kFirstAmount, {}}}},
      {"sheet, two totals", kSheet, {{"Таб. №", "Оклад", "Итого", "Всего"}}, false,
       {{kKey, {0}}, {kFirstAmount, {1}}, {kFirstTotal, {2, 3}}}, {}, {{kFirstTotal, {2, 3}}}},
      {"list, names whole and apart", kList, {{"Таб. №", "ФИО", "Фамилия", "СНИЛС"}}, false,
       {{kKey, {0}}, {kFullName, {1}}, {kSurname, {2}}, {kInsuranceNumber, {3}}}, {}, {{kFullName, {1, 2}}}},
      {"list, no insurance number", kList, {{"Таб. №", "ФИО", "Дата приёма"}}, false,
       {{kKey, {0}}, {kFullName, {1}}, {kEmployedFrom, {2}}}, {}, {{kInsuranceNumber, {}}}},
      {"list, two hire dates", kList, {{"Таб. №", "ФИО", "СНИЛС", "Принят", "Дата приёма"}}, false,
       {{kKey, {0}}, {kFullName, {1}}, {kInsuranceNumber, {2}}, {kEmployedFrom, {3, 4}}}, {},
       {{kEmployedFrom, {3, 4}}}},
      {"list, a surname without a first name", kList, {{"Таб. №", "Фамилия", "Отчество", "СНИЛС"}}, false,
       {{kKey, {0}}, {kSurname, {1}}, {kPatronymic, {2}}, {kInsuranceNumber, {3}}}, {}, {{kFirstName, {}}}},
  };
  // EXPECT rather than ASSERT, so one wrong case shows all its differences and the later cases
  // still run; the trace names the case.
  for (const PlacingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Placing placing = placeColumns(c.layout, c.rows);
    EXPECT_EQ(placing.legacyOrder, c.legacyOrder);
    EXPECT_EQ(placedColumns(placing), c.columns);
    EXPECT_EQ(placing.runningNumbers, c.runningNumbers);
    // The open fields are rewritten as pairs to compare with the case's list. The comparison is of
    // vectors, so the order in which the fields are reported counts too.
    std::vector<std::pair<ImportField, std::vector<std::size_t>>> open;
    for (const OpenField& field : placing.open) open.emplace_back(field.field, field.columns);
    EXPECT_EQ(open, c.open);
    // placed() must agree with the open list in both directions. The legacy order has nothing
    // open, so it counts as placed as well.
    EXPECT_EQ(placing.placed(), c.open.empty());
  }
}

// These texts are compared whole, so a change of wording, order or punctuation in the messages has
// to be made here too.
TEST(ColumnMap, SaysWhichColumnBecameWhichField) {
  // Columns 4 and 5 have no heading of their own in the top row. They take Начислено from column
  // 3, and the description joins it to the lower heading with a slash.
  const Placing placed = placeColumns(
      kSheet, {{"№ п/п", "Таб. №", "ФИО", "Начислено", "", "", "Взносы ПФР"}, {"", "", "", "Оклад", "Премия", "Итого", ""}});
  // One line per field or passed-over column, in the order of the columns: index 0 is A and index
  // 6 is G. D and E share a line because both feed the first amount.
  EXPECT_EQ(describePlacing(placed), (std::vector<std::string>{
                                         "A № п/п: a running number, passed over",
                                         "B Таб. № → key",
                                         "C ФИО → name",
                                         "D Начислено / Оклад + E Начислено / Премия → first amount",
                                         "F Начислено / Итого: compared with the sum of the first amount, not added to it",
                                         "G Взносы ПФР → second amount",
                                     }));
  // Here № п/п is a running number, so the key stays open. What was placed is still described
  // first; then come the open field, the headings as read and the way to name the columns by hand.
  const Placing open = placeColumns(kSheet, {{"№ п/п", "Сотрудник", "Оклад"}});
  EXPECT_EQ(describePlacing(open),
            (std::vector<std::string>{
                "A № п/п: a running number, passed over",
                "B Сотрудник → name",
                "C Оклад → first amount",
                "key: no heading names it",
                "the headings: A \"№ п/п\", B \"Сотрудник\", C \"Оклад\"",
                "name the columns in pfimport.toml in the data folder, a line a field under [list] or [sheet]: key = "
                "\"its heading\" (pfimport --save-columns writes the placing it found there, to check)",
            }));
  // In the legacy order the single line replaces the description by columns, although these
  // headings could be recognised.
  EXPECT_EQ(describePlacing(placeColumns(kList, {{"Таб. ном.", "Фамилия", "Имя"}})),
            std::vector<std::string>{"columns in the legacy order"});
}

TEST(ColumnMap, ReadsTheNamesOfPfimportToml) {
  ColumnSettings settings;
  const auto problem = parseColumnSettings(
      "# the firm's headings\n"
      "[list]\n"
      "key = \"№\"\n"
      "full_name = \"Работник (полностью)\"\n"
      "insurance_number = \"СНИЛС\"\n"
      "[sheet]\n"
      "key = \"№\"\n"
      "first_amount = [\"Оклад\", \"Надбавка за вредность\"]\n"
      "second_amount = \"Отчисления\"\n",
      settings);
  // A result means a problem, so success is an empty one. The message reads problem only when the
  // assertion fails, which is when there is something to read.
  ASSERT_FALSE(problem) << problem->line << ": " << problem->what;
  // The size is asserted before the element is read, because indexing an empty vector would be
  // undefined and ASSERT leaves the test first.
  ASSERT_EQ(settings.list.fields[static_cast<std::size_t>(kFullName)].size(), 1u);
  EXPECT_EQ(settings.list.fields[static_cast<std::size_t>(kFullName)][0].heading, "Работник (полностью)");
  EXPECT_EQ(settings.list.fields[static_cast<std::size_t>(kFullName)][0].line, 4u);
  ASSERT_EQ(settings.sheet.fields[static_cast<std::size_t>(kFirstAmount)].size(), 2u);
  EXPECT_EQ(settings.sheet.fields[static_cast<std::size_t>(kFirstAmount)][1].line, 8u);

  // Named columns, and the rest by the tables.
  const Placing sheet = placeColumns(
      kSheet, {{"№", "ФИО", "Оклад", "Надбавка за вредность", "Отчисления", "Премия"}}, &settings.sheet);
  EXPECT_TRUE(sheet.placed());
  EXPECT_EQ(placedColumns(sheet),
            (Columns{{kKey, {0}}, {kName, {1}}, {kFirstAmount, {2, 3, 5}}, {kSecondAmount, {4}}}));
  // A name that matches no column is refused with its line.
  const Placing other = placeColumns(kSheet, {{"№", "ФИО", "Оклад", "Премия"}}, &settings.sheet);
  EXPECT_FALSE(other.placed());
  ASSERT_EQ(other.unmatched.size(), 2u);
  EXPECT_EQ(other.unmatched[0].line, 8u);
  EXPECT_EQ(other.unmatched[0].heading, "Надбавка за вредность");
  EXPECT_EQ(other.unmatched[1].line, 9u);
  // A file without headings is read in the legacy order still.
  EXPECT_TRUE(placeColumns(kSheet, {}, &settings.sheet).legacyOrder);

  // Each text breaks one rule, and the line given is that of the offending entry. The keys differ
  // by table: name belongs to the sheet and surname to the list, so each is unknown in the other.
  // Where one heading is allowed, a list is refused even if it holds only strings. A heading of
  // nothing but blanks and a point counts as empty.
  const struct {
    const char* text;
    std::uint64_t line;
    const char* what;
  } refused[] = {
      {"[list]\nkey = \"Таб. №\"\nname = \"ФИО\"\n", 3, "unknown key name in [list]"},
      {"[sheet]\nkey = \"Таб. №\"\nsurname = \"Фамилия\"\n", 3, "unknown key surname in [sheet]"},
      {"[list]\nkey = \"a\"\n[employer]\nname = \"x\"\n", 3, "unknown key employer: only the tables [list] and [sheet]"},
      {"key = \"Таб. №\"\n", 1, "unknown key key: only the tables [list] and [sheet]"},
      {"[list]\nkey = [\"a\", \"b\"]\n", 2, "key: one heading in quotes, not a list"},
      {"[list]\nkey = 5\n", 2, "key: a heading in quotes, or a list of them"},
      {"[sheet]\nfirst_amount = [\"a\", 5]\n", 2, "first_amount: a heading in quotes, or a list of them"},
      {"[sheet]\nkey = \" . \"\n", 2, "key: an empty heading"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    // Fresh settings for each text, so that nothing read from an earlier one can affect the
    // result.
    ColumnSettings read;
    const auto found = parseColumnSettings(c.text, read);
    // ASSERT, because found is dereferenced in the next two checks.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->line, c.line);
    EXPECT_EQ(found->what, c.what);
  }
  // A string left open is an error of TOML syntax rather than of the known keys. Only the line is
  // compared, not the wording.
  ColumnSettings read;
  const auto broken = parseColumnSettings("[list]\nkey = \"a\n", read);
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->line, 2u);
}

// --save-columns: the placing written, read back, places the same columns.
TEST(ColumnMap, SavedColumnsPlaceTheSameAgain) {
  // Both layouts have a merged heading over two rows, so the saved names must carry the upper and
  // the lower heading to find the same columns again.
  const Rows listRows = {{"№ п/п", "Таб. №", "ФИО", "СНИЛС", "Дата", ""}, {"", "", "", "", "приёма", "увольнения"}};
  const Rows sheetRows = {{"Таб. №", "ФИО", "Начислено", "", "", "Взносы ПФР"}, {"", "", "Оклад", "Премия", "Итого", ""}};
  const Placing list = placeColumns(kList, listRows);
  const Placing sheet = placeColumns(kSheet, sheetRows);
  const std::string text = columnSettingsText(&list, &sheet);
  // The running number in column 0 of the list is not written, as it belongs to no field. In the
  // sheet, name and the amounts are written as lists even with one heading, while key and
  // first_total are single strings. The keys come in a fixed order that is not the order of the
  // columns: employed_until precedes employed_from.
  EXPECT_EQ(text,
            "[list]\n"
            "key = \"Таб. №\"\n"
            "full_name = \"ФИО\"\n"
            "insurance_number = \"СНИЛС\"\n"
            "employed_until = \"Дата / увольнения\"\n"
            "employed_from = \"Дата / приёма\"\n"
            "\n"
            "[sheet]\n"
            "key = \"Таб. №\"\n"
            "name = [\"ФИО\"]\n"
            "first_amount = [\"Начислено / Оклад\", \"Начислено / Премия\"]\n"
            "second_amount = [\"Взносы ПФР\"]\n"
            "first_total = \"Начислено / Итого\"\n");
  ColumnSettings settings;
  // The settings are used below, so the test stops here if the saved text cannot be read.
  ASSERT_FALSE(parseColumnSettings(text, settings));
  const Placing listAgain = placeColumns(kList, listRows, &settings.list);
  const Placing sheetAgain = placeColumns(kSheet, sheetRows, &settings.sheet);
  EXPECT_TRUE(listAgain.placed());
  EXPECT_TRUE(sheetAgain.placed());
  // The columns are compared with those of the first placing, which had no settings, so a name
  // that led to another column would show here.
  EXPECT_EQ(placedColumns(listAgain), placedColumns(list));
  EXPECT_EQ(placedColumns(sheetAgain), placedColumns(sheet));
  // With neither layout placed there is nothing to save, not even an empty table.
  EXPECT_EQ(columnSettingsText(nullptr, nullptr), "");
}

// --save-columns in a folder whose pfimport.toml the user wrote: the table
// of a layout placed is replaced where it stands; the other table and the
// comments stay as they are.
TEST(ColumnMap, SavedColumnsKeepTheRestOfTheFile) {
  const Placing list = placeColumns(kList, {{"Таб. №", "ФИО", "СНИЛС"}});
  const Placing sheet = placeColumns(kSheet, {{"Таб. №", "ФИО", "Оклад"}});
  // The replacement blocks end with their last key and a newline, with no blank line after. Blank
  // lines in the expected files therefore come from the existing text or from adding a table at
  // its end.
  const std::string newList = "[list]\nkey = \"Таб. №\"\nfull_name = \"ФИО\"\ninsurance_number = \"СНИЛС\"\n";
  const std::string newSheet = "[sheet]\nkey = \"Таб. №\"\nname = [\"ФИО\"]\nfirst_amount = [\"Оклад\"]\n";
  // A replaced table runs from its header to the end of its last value, which may span lines, as
  // the name list does. Comments above the header or after the last key lie outside it and stay.
  // When both are replaced, each keeps its place, so the sheet still precedes the list. For the
  // added table, the existing text ends in "# end" without a newline: that line is ended first,
  // then a blank line follows.
  const struct {
    const char* what;
    std::string existing;
    bool listPlaced, sheetPlaced;
    std::string saved;
  } kCases[] = {
      {"no file", "", false, true, newSheet},
      {"a comment above the table replaced", "# our headings\n[sheet]\nkey = \"Код\"\n", false, true,
       "# our headings\n" + newSheet},
      {"the other table kept, with the comments above the one replaced",
       "[list]\nkey = \"Код\"  # ours\n\n# the payroll:\n[sheet]\nkey = \"Код\"\nname = [\n  \"Сотрудник\",\n]\n", false,
       true, "[list]\nkey = \"Код\"  # ours\n\n# the payroll:\n" + newSheet},
      {"a table replaced before one kept: the lines after its last key stay",
       "[list]\nkey = \"Код\"\n# kept\n\n[sheet]\nkey = \"Код\"\n", true, false,
       newList + "# kept\n\n[sheet]\nkey = \"Код\"\n"},
      {"a table the file lacks added after a blank line", "[list]\nkey = \"Код\"\n# end", false, true,
       "[list]\nkey = \"Код\"\n# end\n\n" + newSheet},
      {"both replaced", "  [ sheet ]\nkey = \"Код\"\n[list]\nkey = \"Код\"\n", true, true, newSheet + newList},
  };
  for (const auto& c : kCases) {
    // A null pointer says that the layout was not placed, and its table in the existing text is
    // then left alone.
    EXPECT_EQ(columnSettingsText(c.existing, c.listPlaced ? &list : nullptr, c.sheetPlaced ? &sheet : nullptr), c.saved)
        << c.what;
    // The merged text must also be readable as settings, which a leftover piece of a replaced
    // value or a second table of the same name would prevent.
    ColumnSettings settings;
    EXPECT_FALSE(parseColumnSettings(c.saved, settings)) << c.what;
  }
}

// Builds a data row from plain strings. Amounts arrive as text cells, not as numbers, so the tests
// below also cover their reading from forms such as "1 000,00". The row number is arbitrary.
SourceRow rowOf(const std::vector<std::string>& cells) {
  SourceRow row;
  row.number = 8;
  for (const std::string& cell : cells) row.add(cell, cell.empty() ? CellKind::kEmpty : CellKind::kText);
  return row;
}

TEST(ColumnMap, PlacesADataRowsCellsInTheLegacyFields) {
  // The key stands after the name and a running number comes first, so no cell can land in its
  // legacy field merely by keeping its position.
  const Placing list = placeColumns(kList, {{"№ п/п", "ФИО", "Таб. №", "СНИЛС", "Принят"}});
  std::vector<std::string> cells, problems;
  placeRow(list, rowOf({"1", " Петров-Водкин Кузьма Сергеевич ", "15", "112-233-445 95", "01.03.2001"}), cells,
           problems);
  // A list row has 25 legacy cells. The full name is trimmed and split into cells 1 to 3, with the
  // hyphenated surname kept whole; the insurance number goes to 5 and the hire date to 24, both
  // unchanged.
  std::vector<std::string> meant(25);
  meant[0] = "15", meant[1] = "Петров-Водкин", meant[2] = "Кузьма", meant[3] = "Сергеевич";
  meant[5] = "112-233-445 95", meant[24] = "01.03.2001";
  EXPECT_EQ(cells, meant);
  EXPECT_TRUE(problems.empty());
  // The row ends before the last two headings. The missing cells raise no problem of their own;
  // the initials are the one thing reported.
  placeRow(list, rowOf({"2", "Иванов И.П.", "16"}), cells, problems);
  EXPECT_EQ(problems, std::vector<std::string>{"full name Иванов И.П.: initials; the list needs the names in full"});

  // A sheet's name cells joined, initials kept; five parts in three columns;
  // the total compared with their sum, never added.
  const Placing sheet = placeColumns(kSheet, {{"Таб. №", "Фамилия", "Инициалы", "Оклад", "Премия", "Доплаты",
                                               "Надбавки", "Зарплата", "Итого начислено", "Взносы ПФР"}});
  ASSERT_TRUE(sheet.placed());
  // The problem about initials is still in the vector and would fail the next check.
  problems.clear();
  // Five parts must fit three legacy columns: the first two stay as written, and the rest are
  // summed into the third, 30.5 + 4 + 0.25 = 34.75. The total agrees, 1000 + 200 + 34.75 =
  // 1234.75, so nothing is reported. The cells vector still held 25 cells from the list and must
  // come back with the sheet's 15.
  placeRow(sheet, rowOf({"7", "Иванов", "И.П.", "1 000,00", "200", "30,5", "4", "0,25", "1234,75", "100"}), cells,
           problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(cells, (std::vector<std::string>{"7", "1 000,00", "200", "34.75", "Иванов И.П.", "100", "", "", "", "", "",
                                             "", "", "", ""}));
  placeRow(sheet, rowOf({"7", "Иванов", "", "1000", "200", "", "", "", "1300,00", ""}), cells, problems);
  EXPECT_EQ(problems,
            std::vector<std::string>{"column I (Итого начислено): 1300.00, but the columns it totals sum to 1200.00"});
  // A part that is no amount stands in the column as it is, for the row's
  // reading to refuse.
  placeRow(sheet, rowOf({"7", "", "", "1", "2", "3", "x", "5"}), cells, problems);
  EXPECT_EQ(cells[3], "x");

  // The rows as they come: the placing of those seen before the data.
  ColumnChooser chooser(kSheet, nullptr);
  // The placing can be asked for at any time. Before the first row, and after a title that names
  // no field, it is the legacy order.
  EXPECT_TRUE(chooser.placing().legacyOrder);
  chooser.see(rowOf({"Ведомость за октябрь 2001 г."}));
  EXPECT_TRUE(chooser.placing().legacyOrder);
  chooser.see(rowOf({"Таб. №", "ФИО", "Начислено", "", "Взносы"}));
  chooser.see(rowOf({"", "", "Оклад", "Премия", ""}));
  // An empty row between the headings and the data must not disturb what the two heading rows
  // gave.
  chooser.see(rowOf({"", "", "", "", ""}));
  EXPECT_EQ(placedColumns(chooser.placing()),
            (Columns{{kKey, {0}}, {kName, {1}}, {kFirstAmount, {2, 3}}, {kSecondAmount, {4}}}));
  // The first cell is no number, yet this is a person and not a heading, so the placing has to
  // stay as it was.
  chooser.see(rowOf({"б/н", "Петров Пётр", "100"}));
  EXPECT_EQ(placedColumns(chooser.placing()),
            (Columns{{kKey, {0}}, {kName, {1}}, {kFirstAmount, {2, 3}}, {kSecondAmount, {4}}}));

  // In the legacy order the cells stay where they are.
  const Placing legacy = placeColumns(kSheet, {});
  // The three cells keep their positions and the row is filled up to the sheet's 15, so code
  // reading a later field finds an empty cell.
  placeRow(legacy, rowOf({"7", "1", "2"}), cells, problems);
  EXPECT_EQ(cells.size(), 15u);
  EXPECT_EQ(cells[2], "2");
}

}  // namespace
