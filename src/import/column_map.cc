/*
 * Works out which column of an imported table holds which field, from the headings, and rearranges
 * the rows into the cells of the legacy order. parseColumnSettings reads the headings a user has
 * named; findPlacing then feeds the rows above the data to a ColumnChooser, which calls
 * placeColumns anew as rows come in. The resulting Placing is what the rest works from: placeRow
 * fills a row's cells by it, describePlacing tells it in words, and columnSettingsText writes it
 * back as settings. Where the headings agree with the legacy order, or there are none, the Placing
 * holds no columns and cells are taken by position. Fields are ImportField values used as indices,
 * so much here rests on the order of that enum.
 */
#include "import/column_map.h"

#include <toml++/toml.h>

#include <algorithm>
#include <map>
#include <utility>

#include "import/import_texts.h"
#include "plain/folded_text.h"
#include "plain/full_name.h"
#include "plain/plain_value.h"
#include "plain/text_class.h"

namespace {

namespace T = import_texts;
using enum ImportField;

// What a heading names: a field, a running number, or nothing known.
enum class Named { kNothing, kField, kRunningNumber };
// The field counts only where named is kField; for a running number or an unknown heading kKey is
// mere filler, so test named first.
struct Meaning {
  Named named = Named::kNothing;
  ImportField field = kKey;
};

// The lists of headings own nothing. Their texts last for the whole run because the tables built
// of them stand at namespace scope.
struct Spelling {
  ImportField field;
  std::initializer_list<const char*> headings;
};

// The headings people give each field, as they write them.
const Spelling kSpellings[] = {
    {kKey,
     {"Таб. №", "Табельный номер", "Таб.ном", "Таб. номер", "Табельный №", "Таб. н.", "Табель", "Табельный",
      "Код сотрудника", "Код работника", "Личный номер", "Personnel number", "Personnel No", "Employee ID",
      "Employee number", "Employee No", "Staff number", "Staff No", "Payroll number", "Payroll No", "Key"}},
    {kFullName,
     {"ФИО", "Фамилия Имя Отчество", "Фамилия, имя, отчество", "Сотрудник", "Работник", "ФИО сотрудника",
      "ФИО работника", "Full name", "Name", "Employee", "Employee name"}},
    {kSurname, {"Фамилия", "Surname", "Last name", "Family name"}},
    {kFirstName, {"Имя", "First name", "Given name", "Forename"}},
    {kPatronymic, {"Отчество", "Patronymic", "Middle name"}},
    {kInsuranceNumber,
     {"СНИЛС", "Страховой номер", "Номер страхового свидетельства", "Страховое свидетельство",
      "№ страхового свидетельства", "Страховой номер ПФР", "СНИЛС №", "№ СНИЛС", "Insurance number",
      "Insurance No", "SNILS", "Pension insurance number"}},
    {kDocumentKind, {"Вид документа", "Тип документа", "Документ", "Вид док.", "Document kind", "Document type", "ID type"}},
    {kSeries, {"Серия", "Серия документа", "Серия паспорта", "Series", "Document series", "Passport series"}},
    {kDocumentNumber,
     {"Номер документа", "Номер паспорта", "№ документа", "№ паспорта", "Document number", "Passport number",
      "Document No"}},
    {kIssuer, {"Кем выдан", "Кем выдан документ", "Кем выдан паспорт", "Issued by", "Issuer"}},
    {kIssueDate,
     {"Дата выдачи", "Когда выдан", "Дата выдачи документа", "Дата выдачи паспорта", "Issue date", "Date of issue",
      "Issued on"}},
    {kEmployedUntil,
     {"Дата увольнения", "Уволен", "Уволена", "Увольнение", "Дата увол.", "Дата ухода", "Дата окончания работы",
      "Employed until", "Leave date", "Date left", "Left", "Termination date", "End date"}},
    {kEmployedFrom,
     {"Дата приёма", "Принят", "Принята", "Приём", "Дата приема на работу", "Дата поступления",
      "Дата начала работы", "Employed from", "Hire date", "Hired", "Date hired", "Start date"}},
    {kName, {"Фамилия И.О.", "Фамилия, инициалы", "Фамилия и инициалы", "Инициалы", "И.О."}},
    {kFirstAmount,
     {"Начислено", "Начисления", "Оклад", "Премия", "Доплаты", "Доплата", "Надбавка", "Надбавки", "Зарплата",
      "Заработная плата", "Сумма начислений", "Accrued", "Salary", "Bonus", "Allowances", "Allowance", "Earnings",
      "Base pay", "Wages"}},
    {kSecondAmount,
     {"Взносы", "Страховые взносы", "Взносы ПФР", "Взносы в ПФР", "Пенсионные взносы", "Взносы на ОПС", "ПФР",
      "Contributions", "Pension contributions", "Insurance contributions"}},
    {kFirstTotal,
     {"Итого начислено", "Всего начислено", "Начислено всего", "Итого начислений", "Всего начислений", "Итого",
      "Всего", "Total", "Total accrued", "Total earnings", "Gross pay"}},
    {kSecondTotal, {"Итого взносов", "Всего взносов", "Взносы всего", "Взносы итого", "Total contributions"}},
};

// headingTable enters these after the fields' headings, so a text standing in both lists would be
// a running number.
const std::initializer_list<const char*> kRunningNumbers = {
    "№", "№ п/п", "п/п", "N п/п", "N", "No", "#", "Nr", "№№", "Номер по порядку", "Порядковый номер", "Row", "S/N"};

// Under a heading of the document, its fields by their own short headings.
const std::initializer_list<const char*> kDocumentGroups = {
    "Паспорт", "Документ", "Документ, удостоверяющий личность", "Удостоверение личности", "Паспортные данные",
    "Passport", "Document", "ID document"};
// Kept apart from kSpellings because these words are too short to be clear alone. "№" by itself is
// a running number, yet under "Паспорт" it is the document's number; "Дата" by itself is nothing
// known.
const Spelling kDocumentParts[] = {
    {kDocumentKind, {"Вид", "Тип", "Kind", "Type"}},
    {kSeries, {"Серия", "Series"}},
    {kDocumentNumber, {"Номер", "№", "Number", "No"}},
    {kIssuer, {"Кем выдан", "Выдан", "Issued by", "Issuer"}},
    {kIssueDate, {"Дата выдачи", "Когда выдан", "Дата", "Issue date", "Date of issue", "Date"}},
};
// These count under a heading of amounts, where the group tells which amount is totalled: "Итого"
// under "Взносы" is the total of the second amount, though "Итого" alone is that of the first.
const std::initializer_list<const char*> kTotalWords = {"Итого", "Всего", "Total", "Сумма"};

// A heading folded, and a currency word at its end left out (Оклад, руб.).
std::string folded(std::string_view heading) {
  std::string text = foldedText(heading);
  for (std::string_view currency : {"рублей", "руб", "rub", "₽"}) {
    // The strict comparison keeps a heading that is nothing but a currency word, which would
    // otherwise become empty. One such word is cut at most.
    if (text.size() > currency.size() && std::string_view(text).ends_with(currency)) {
      text.resize(text.size() - currency.size());
      break;
    }
  }
  return text;
}

using Table = std::map<std::string, Meaning, std::less<>>;

// Keys are folded here just as lookUp folds the heading it seeks; were the two to differ, known
// headings would no longer be found. A folded text met twice keeps its later field.
Table tableOf(const Spelling* begin, const Spelling* end) {
  Table table;
  for (const Spelling* spelling = begin; spelling != end; ++spelling) {
    for (const char* heading : spelling->headings) table[folded(heading)] = {Named::kField, spelling->field};
  }
  return table;
}

const Table& headingTable() {
  // Built on the first call and kept, so the folding of the known headings is done once.
  static const Table table = [] {
    Table t = tableOf(std::begin(kSpellings), std::end(kSpellings));
    for (const char* heading : kRunningNumbers) t[folded(heading)] = {Named::kRunningNumber, kKey};
    return t;
  }();
  return table;
}

const Table& documentTable() {
  static const Table table = tableOf(std::begin(kDocumentParts), std::end(kDocumentParts));
  return table;
}

bool isOneOf(std::string_view heading, std::initializer_list<const char*> words) {
  const std::string text = folded(heading);
  for (const char* word : words) {
    if (text == folded(word)) return true;
  }
  return false;
}

Meaning lookUp(const Table& table, std::string_view heading) {
  const std::string text = folded(heading);
  // A heading that folds to nothing names nothing, even if some entry of the table folded to the
  // empty text.
  if (text.empty()) return {};
  const auto found = table.find(text);
  return found == table.end() ? Meaning{} : found->second;
}

bool isNameField(ImportField field) {
  return field == kFullName || field == kSurname || field == kFirstName || field == kPatronymic || field == kName;
}

// Rests on the order of ImportField: the list's fields come first, up to kEmployedFrom, and those
// of the sheet after it. A new field must go on its own side of that border.
bool isListField(ImportField field) { return field <= kEmployedFrom; }

// Judges the keys of the settings, and is stricter than inLayout, which turns one name field into
// another: here "name" under [list] and "full_name" under [sheet] do not belong.
bool ofLayout(ColumnLayout layout, ImportField field) {
  if (field == kKey) return true;
  return layout == ColumnLayout::kList ? isListField(field) : !isListField(field);
}

// A meaning as the layout takes it: the sheet's names are its name column;
// a field of the other layout is nothing.
Meaning inLayout(ColumnLayout layout, Meaning meaning) {
  if (meaning.named != Named::kField) return meaning;
  // A sheet with "Фамилия", "Имя" and "Отчество" in three columns thus gets three kName columns,
  // which placeRow joins into one name.
  if (layout == ColumnLayout::kSheet && isNameField(meaning.field)) return {Named::kField, kName};
  if (meaning.field == kKey) return meaning;
  // In a list, a column such as "Фамилия И.О." is taken as the full name, so that placeRow puts it
  // through splitFullName and tells a refusal for the row.
  if (layout == ColumnLayout::kList && meaning.field == kName) return {Named::kField, kFullName};
  const bool fits = layout == ColumnLayout::kList ? isListField(meaning.field) : !isListField(meaning.field);
  return fits ? meaning : Meaning{};
}

// The meaning of a column: its own heading, under group (empty for none).
Meaning meaningOf(ColumnLayout layout, std::string_view group, std::string_view own) {
  // A column without a heading of its own stays unplaced even under a group. columnHeadings has
  // already made the upper text the column's own where the lower cell is blank.
  if (text_class::trimBlanks(own).empty()) return {};
  const Meaning ownMeaning = inLayout(layout, lookUp(headingTable(), own));
  if (group.empty()) return ownMeaning;
  // Goes before the column's own meaning is used, as the general table would take "№" under
  // "Паспорт" for a running number. An unknown part falls through to the steps below.
  if (layout == ColumnLayout::kList && isOneOf(group, kDocumentGroups)) {
    const Meaning part = lookUp(documentTable(), own);
    if (part.named == Named::kField) return part;
  }
  const Meaning groupMeaning = inLayout(layout, lookUp(headingTable(), group));
  const bool amountGroup = groupMeaning.named == Named::kField &&
                           (groupMeaning.field == kFirstAmount || groupMeaning.field == kSecondAmount);
  // The order of the three tests matters. Under "Взносы", "Итого" must become the second total
  // before its own meaning, the first total, is looked at; a known heading then keeps its meaning;
  // and an unknown one, such as the name of a month, is a further column of the group's amount.
  if (amountGroup) {
    const bool first = groupMeaning.field == kFirstAmount;
    if (isOneOf(own, kTotalWords)) return {Named::kField, first ? kFirstTotal : kSecondTotal};
    if (ownMeaning.named != Named::kNothing) return ownMeaning;
    return groupMeaning;  // a part of the amount
  }
  if (ownMeaning.named != Named::kNothing) return ownMeaning;
  // Last comes a heading split over two rows, such as "Дата" above "увольнения": neither half is
  // known alone, so the two are looked up as one text.
  return inLayout(layout, lookUp(headingTable(), std::string(group) + std::string(own)));
}

bool isBlank(std::string_view cell) { return text_class::trimBlanks(cell).empty(); }

std::size_t filledCount(const std::vector<std::string>& cells) {
  return static_cast<std::size_t>(std::count_if(cells.begin(), cells.end(), [](const std::string& c) { return !isBlank(c); }));
}

// 1, 2, 3, … across the row.
bool isColumnNumbers(const std::vector<std::string>& cells) {
  std::size_t size = cells.size();
  while (size > 0 && isBlank(cells[size - 1])) --size;
  // Blank cells at the end are already left off. A single 1 is not enough to make a row of column
  // numbers, since it may as well be a key.
  if (size < 2) return false;
  for (std::size_t i = 0; i < size; ++i) {
    // plainKey gives an optional, and an empty one is unequal to a number, so a cell that is no
    // number ends the test as well. A row 1, 2, 3 passes; 1, 3 fails at its second cell.
    if (plainKey(cells[i]) != static_cast<std::int64_t>(i + 1)) return false;
  }
  return true;
}

// The legacy field (1-based) of a field of one column in the layout; 0 for
// none.
std::size_t legacyField(ImportField field) {
  // A full name answers with the surname's place, which serves legacyFieldOfColumn; placeRow and
  // inLegacyColumns deal with it before they come here. kNumber and kName share 5, one in the list
  // and the other in the sheet. The amounts and totals get 0, as no single column stands for them.
  switch (field) {
    case kKey: return 1;
    case kFullName:
    case kSurname: return 2;
    case kFirstName: return 3;
    case kPatronymic: return 4;
    case kNumber: return 5;
    case kInsuranceNumber: return 6;
    case kDocumentKind: return 7;
    case kSeries: return 8;
    case kDocumentNumber: return 9;
    case kIssuer: return 11;
    case kIssueDate: return 12;
    case kEmployedUntil: return 24;
    case kEmployedFrom: return 25;
    case kName: return 5;
    default: return 0;
  }
}

// The sheet's legacy columns for the two amounts, counted from 1. placeRow fills them in this
// order, and inLegacyColumns accepts an amount in whichever of its slots it stands.
constexpr std::size_t kFirstSlots[] = {2, 3, 4};
constexpr std::size_t kSecondSlots[] = {6, 10, 11, 12};

// Whether every field placed stands in the column the legacy order has it in.
bool inLegacyColumns(const Placing& placing) {
  for (std::size_t f = 0; f < kImportFields; ++f) {
    const auto field = static_cast<ImportField>(f);
    const std::vector<std::size_t>& columns = placing.columns[f];
    if (columns.empty()) continue;
    if (field == kFirstAmount || field == kSecondAmount) {
      const auto& slots = field == kFirstAmount ? std::vector<std::size_t>(std::begin(kFirstSlots), std::end(kFirstSlots))
                                                : std::vector<std::size_t>(std::begin(kSecondSlots), std::end(kSecondSlots));
      // Columns count from 0 and slots from 1, hence the 1 added. Gaps and order do not matter:
      // first amounts in columns 1 and 3 are slots 2 and 4, and both are legacy places.
      for (std::size_t column : columns) {
        if (std::find(slots.begin(), slots.end(), column + 1) == slots.end()) return false;
      }
      continue;
    }
    // The legacy order has no column for a whole name or a total, so one of these is enough to
    // need the columns as placed.
    if (field == kFullName || field == kFirstTotal || field == kSecondTotal) return false;
    if (columns.size() != 1 || columns[0] + 1 != legacyField(field)) return false;
  }
  // A running number without a key column does not stand against the legacy order: a "№" over the
  // first column is then read as the key. With a key placed too, the order is not legacy, and the
  // running numbers are kept out of the cells.
  return placing.runningNumbers.empty() || placing.columns[static_cast<std::size_t>(kKey)].empty();
}

// For these fields several columns are no doubt: placeRow adds or joins them, findOpen lets them
// be, and the settings write and read them as arrays. The others take one column.
bool takesSeveral(ImportField field) { return field == kFirstAmount || field == kSecondAmount || field == kName; }

std::vector<std::size_t>& of(Placing& placing, ImportField field) {
  return placing.columns[static_cast<std::size_t>(field)];
}
const std::vector<std::size_t>& of(const Placing& placing, ImportField field) {
  return placing.columns[static_cast<std::size_t>(field)];
}

// The texts a column's heading may be named by in pfimport.toml.
struct ColumnHeading {
  // The group is the upper heading, empty where the heading is one row or the column has just one
  // text.
  std::string group, own;
};

// This text, as in "Начислено / Оклад", is also what appendTable writes to the settings, so
// namedBy has to go on accepting the same form.
std::string shownHeading(const ColumnHeading& heading) {
  if (heading.group.empty()) return heading.own;
  return heading.group + " / " + heading.own;
}

bool namedBy(const ColumnHeading& heading, std::string_view name) {
  // Folds with foldedText and not folded, so a currency word counts here: a name has to carry it
  // if the heading does. The column's own heading is enough as a name, and "Итого" then names the
  // column under each group that has one.
  const std::string text = foldedText(name);
  if (text.empty()) return false;
  return foldedText(heading.own) == text || foldedText(heading.group + heading.own) == text ||
         foldedText(shownHeading(heading)) == text;
}

// Tells a row of groups from a title. A title stands in the first cell alone, and taken as a group
// it would spread over the columns to its right.
bool hasCellPastFirst(const std::vector<std::string>& row) {
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (!isBlank(row[i])) return true;
  }
  return false;
}

// The columns' headings from a lower heading row and the row above it as
// its groups (none for a heading of one row).
std::vector<ColumnHeading> columnHeadings(const std::vector<std::string>* top, const std::vector<std::string>& bottom) {
  const std::size_t width = std::max(bottom.size(), top != nullptr ? top->size() : 0);
  auto cellOf = [](const std::vector<std::string>* row, std::size_t i) -> std::string {
    if (row == nullptr || i >= row->size()) return {};
    return std::string(text_class::trimBlanks((*row)[i]));
  };
  std::vector<ColumnHeading> headings(width);
  std::string group;  // the upper heading over the columns so far
  for (std::size_t i = 0; i < width; ++i) {
    const std::string upper = cellOf(top, i), lower = cellOf(&bottom, i);
    // A blank lower cell means the upper text heads this column by itself, and the group to its
    // left ends here, so that it does not reach the columns beyond.
    if (lower.empty()) {
      headings[i].own = upper;  // a heading of both rows, or of the lower alone
      group.clear();
      continue;
    }
    // A blank upper cell keeps the group, as a merged heading has its text in its first cell.
    // "Начислено", blank, "Всего" above "Оклад", "Премия", blank gives "Начислено / Оклад",
    // "Начислено / Премия" and "Всего".
    if (!upper.empty()) group = upper;
    headings[i] = {group, lower};
  }
  return headings;
}

void placeByHeadings(Placing& placing, const std::vector<ColumnHeading>& headings, const std::vector<bool>& taken) {
  for (std::size_t column = 0; column < headings.size(); ++column) {
    // The columns the settings have named come in marked as taken, so a heading's usual meaning
    // does not place them a second time.
    if (taken[column]) continue;
    const Meaning meaning = meaningOf(placing.layout, headings[column].group, headings[column].own);
    if (meaning.named == Named::kRunningNumber) {
      placing.runningNumbers.push_back(column);
    } else if (meaning.named == Named::kField) {
      of(placing, meaning.field).push_back(column);
    }
  }
}

// The fields in doubt, and the needed ones left open.
void findOpen(Placing& placing) {
  // More than one column for a field that takes one is a doubt, listed with its columns; an open
  // field with no columns, further down, is a needed one that no heading gave.
  for (std::size_t f = 0; f < kImportFields; ++f) {
    const auto field = static_cast<ImportField>(f);
    if (!takesSeveral(field) && placing.columns[f].size() > 1) placing.open.push_back({field, placing.columns[f]});
  }
  if (placing.layout == ColumnLayout::kList) {
    const bool whole = !of(placing, kFullName).empty();
    const bool apart = !of(placing, kSurname).empty() || !of(placing, kFirstName).empty() || !of(placing, kPatronymic).empty();
    // A whole name beside a separate surname, first name or patronymic is in doubt too, since both
    // would fill the same cells. The columns are gathered field by field, then sorted into the
    // file's order.
    if (whole && apart) {
      std::vector<std::size_t> columns;
      for (ImportField field : {kFullName, kSurname, kFirstName, kPatronymic}) {
        for (std::size_t column : of(placing, field)) columns.push_back(column);
      }
      std::sort(columns.begin(), columns.end());
      placing.open.push_back({kFullName, columns});
    }
    for (ImportField field : {kKey, kInsuranceNumber}) {
      if (of(placing, field).empty()) placing.open.push_back({field, {}});
    }
    // A missing patronymic is not reported as open; the surname and the first name are needed
    // unless a full name stands in for them.
    if (!whole && of(placing, kSurname).empty()) placing.open.push_back({kSurname, {}});
    if (!whole && of(placing, kFirstName).empty()) placing.open.push_back({kFirstName, {}});
  } else {
    // A total alone is the amount.
    if (of(placing, kFirstAmount).empty() && of(placing, kFirstTotal).size() == 1) {
      // After the swap the total's list is empty, so placeRow takes the column as the amount and
      // has no total to compare with it. The second amount gets the same below, but may be missing
      // without being reported.
      std::swap(of(placing, kFirstAmount), of(placing, kFirstTotal));
    }
    if (of(placing, kSecondAmount).empty() && of(placing, kSecondTotal).size() == 1) {
      std::swap(of(placing, kSecondAmount), of(placing, kSecondTotal));
    }
    for (ImportField field : {kKey, kFirstAmount}) {
      if (of(placing, field).empty()) placing.open.push_back({field, {}});
    }
  }
  // describePlacing offers the first open field as its example of what to name, so this order
  // decides which one that is. The sort is stable, so entries of one field stay as they were
  // found.
  std::stable_sort(placing.open.begin(), placing.open.end(),
                   [](const OpenField& a, const OpenField& b) { return a.field < b.field; });
}

std::string columnShown(const Placing& placing, std::size_t column) {
  std::string text = columnLetters(column);
  if (column < placing.headings.size() && !placing.headings[column].empty()) text += " " + placing.headings[column];
  return text;
}

std::string kopecksText(std::int64_t kopecks) {
  // The sign is written apart, as whole roubles would lose it: -5 kopecks has 0 roubles and
  // becomes "-0.05". Likewise 12345 becomes "123.45".
  std::string text = kopecks < 0 ? "-" : "";
  const std::int64_t value = kopecks < 0 ? -kopecks : kopecks;
  text += std::to_string(value / 100);
  text += '.';
  text += static_cast<char>('0' + value % 100 / 10);
  text += static_cast<char>('0' + value % 10);
  return text;
}

// For use after a refusal by splitFullName: the default stands for too many words, and kNone would
// get those words too.
const Text& problemWords(FullNameProblem problem) {
  switch (problem) {
    case FullNameProblem::kEmpty: return T::kFullNameEmpty;
    case FullNameProblem::kOneWord: return T::kFullNameOneWord;
    case FullNameProblem::kInitials: return T::kFullNameInitials;
    case FullNameProblem::kNotALetter: return T::kFullNameNotALetter;
    case FullNameProblem::kNoPatronymic: return T::kFullNameNoPatronymic;
    default: return T::kFullNameTooManyWords;
  }
}

// The keys of pfimport.toml, indexed by ImportField, so the order here must be that of the enum.
// Both readNames and appendTable go by this table, so a key changed here is no longer read from
// settings already written.
constexpr std::string_view kFieldKeys[kImportFields] = {
    "key",          "full_name",   "surname",         "first_name",     "patronymic",    "field_5",
    "insurance_number", "document_kind", "series",    "document_number", "issuer",       "issue_date",
    "employed_until", "employed_from", "name",        "first_amount",   "second_amount", "first_total",
    "second_total"};

std::uint64_t lineOf(const toml::node& node) { return node.source().begin.line; }

// Stops at the first problem, with the headings read before it left in names; the caller should
// not use them then.
std::optional<ColumnSettingsProblem> readNames(const toml::table& table, std::string_view tableName,
                                               ColumnLayout layout, ColumnNames& names) {
  for (auto&& [key, node] : table) {
    std::size_t f = 0;
    while (f < kImportFields && kFieldKeys[f] != key.str()) ++f;
    // A field of the other layout is refused as an unknown key, so "series" under [sheet] is told
    // like a misspelt word.
    if (f == kImportFields || !ofLayout(layout, static_cast<ImportField>(f))) {
      return ColumnSettingsProblem{lineOf(node), fill(T::kColumnsUnknownKey, {key.str(), tableName})};
    }
    const auto field = static_cast<ImportField>(f);
    const std::string_view keyName = key.str();
    std::vector<NamedHeading>& headings = names.fields[f];
    auto add = [&](const toml::node& value) -> std::optional<ColumnSettingsProblem> {
      const auto* text = value.as_string();
      if (text == nullptr) return ColumnSettingsProblem{lineOf(value), fill(T::kColumnsNotHeading, {keyName})};
      // namedBy matches nothing to a name that folds to nothing, so such a heading is refused
      // here, with its line, and not reported later as unmatched.
      if (foldedText(text->get()).empty()) {
        return ColumnSettingsProblem{lineOf(value), fill(T::kColumnsEmptyHeading, {keyName})};
      }
      headings.push_back({text->get(), lineOf(value)});
      return std::nullopt;
    };
    // An array is for the fields that take several columns, and an empty one is refused; a single
    // text will do for those fields as well.
    if (const auto* array = node.as_array()) {
      if (!takesSeveral(field)) return ColumnSettingsProblem{lineOf(node), fill(T::kColumnsOneHeading, {key.str()})};
      if (array->empty()) return ColumnSettingsProblem{lineOf(node), fill(T::kColumnsNotHeading, {key.str()})};
      for (const toml::node& value : *array) {
        if (auto problem = add(value)) return problem;
      }
    } else if (auto problem = add(node)) {
      return problem;
    }
  }
  return std::nullopt;
}

// A TOML basic string of text.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // The backslash goes out first and the character itself follows at the end of the loop; line
    // breaks and tabs have letters of their own and skip that last step.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '\t') {
      out += "\\t";
      continue;
    }
    out += c;
  }
  out += '"';
  return out;
}

void appendTable(std::string& text, const char* name, const Placing* placing) {
  // In the legacy order there are no columns to name, so the table is left out and the text stays
  // as it was.
  if (placing == nullptr || placing->legacyOrder || !placing->placed()) return;
  if (!text.empty()) text += '\n';
  text += '[';
  text += name;
  text += "]\n";
  for (std::size_t f = 0; f < kImportFields; ++f) {
    const std::vector<std::size_t>& columns = placing->columns[f];
    if (columns.empty()) continue;
    text += kFieldKeys[f];
    text += " = ";
    // A field that takes several is written as an array even for one column, as in first_amount =
    // ["Начислено / Оклад"]. readNames accepts that form.
    if (takesSeveral(static_cast<ImportField>(f))) text += '[';
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) text += ", ";
      text += quoted(columns[i] < placing->headings.size() ? placing->headings[columns[i]] : "");
    }
    if (takesSeveral(static_cast<ImportField>(f))) text += ']';
    text += '\n';
  }
}

}  // namespace

std::string_view fieldKey(ImportField field) { return kFieldKeys[static_cast<std::size_t>(field)]; }

std::string fieldWords(ImportField field) {
  switch (field) {
    case kKey: return tr(T::kFieldKey);
    case kFullName: return tr(T::kFieldFullName);
    case kSurname: return tr(T::kSurname);
    case kFirstName: return tr(T::kFirstName);
    case kPatronymic: return tr(T::kPatronymic);
    case kNumber: return tr(T::kFieldNumber);
    case kInsuranceNumber: return tr(T::kInsuranceNumber);
    case kDocumentKind: return tr(T::kDocumentKind);
    case kSeries: return tr(T::kSeries);
    case kDocumentNumber: return tr(T::kDocumentNumber);
    case kIssuer: return tr(T::kIssuer);
    case kIssueDate: return tr(T::kIssueDate);
    case kEmployedUntil: return tr(T::kEmployedUntil);
    case kEmployedFrom: return tr(T::kEmployedFrom);
    case kName: return tr(T::kFieldName);
    case kFirstAmount: return tr(T::kFieldFirstAmount);
    case kSecondAmount: return tr(T::kFieldSecondAmount);
    case kFirstTotal: return tr(T::kFieldFirstTotal);
    case kSecondTotal: return tr(T::kFieldSecondTotal);
  }
  return {};
}

bool ColumnNames::any() const {
  return std::any_of(fields.begin(), fields.end(), [](const auto& headings) { return !headings.empty(); });
}

// Headings are added to what settings already holds, so pass an empty one. When a problem comes
// back, settings may be partly filled.
std::optional<ColumnSettingsProblem> parseColumnSettings(std::string_view text, ColumnSettings& settings) {
  if (text.size() > kMaxColumnSettingsBytes) {
    return ColumnSettingsProblem{0, fill(T::kColumnsTooLarge, {std::to_string(kMaxColumnSettingsBytes / 1024)})};
  }
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& error) {
    return ColumnSettingsProblem{error.source().begin.line, std::string(error.description())};
  }
  // A toml::table goes through its keys in sorted order, so with several problems the one told is
  // the first by key, not by line.
  for (auto&& [key, node] : root) {
    const bool list = key.str() == "list", sheet = key.str() == "sheet";
    const auto* table = node.as_table();
    if ((!list && !sheet) || table == nullptr) {
      return ColumnSettingsProblem{lineOf(node), fill(T::kColumnsUnknownTable, {key.str()})};
    }
    if (auto problem = readNames(*table, key.str(), list ? ColumnLayout::kList : ColumnLayout::kSheet,
                                 list ? settings.list : settings.sheet)) {
      return problem;
    }
  }
  return std::nullopt;
}

std::string columnSettingsText(const Placing* list, const Placing* sheet) { return columnSettingsText("", list, sheet); }

std::string columnSettingsText(std::string_view existing, const Placing* list, const Placing* sheet) {
  std::string tables[2];  // [list] and [sheet], each as its own text
  appendTable(tables[0], "list", list);
  appendTable(tables[1], "sheet", sheet);
  // Empty when neither placing gives a table, whatever existing holds. The caller must take that
  // as nothing to write and not as the new content of the file.
  if (tables[0].empty() && tables[1].empty()) return {};
  auto blankOrComment = [](std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos || line[first] == '#';
  };
  // The file a line at a time; a line beginning with [ begins a table. Of a
  // table replaced, the comments and blank lines after its last key stay:
  // they stand above the next table.
  std::string text;
  // Marks the tables written in place of their old selves; those still unmarked after the loop go
  // to the end.
  bool replaced[2] = {false, false};
  bool replacing = false;
  std::string after;  // a replaced table's comments and blank lines since its last key
  while (!existing.empty()) {
    const std::size_t end = existing.find('\n');
    // The line keeps its line break, so what is not replaced is copied byte for byte.
    const std::string_view line = existing.substr(0, end == std::string_view::npos ? existing.size() : end + 1);
    existing.remove_prefix(line.size());
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] == '[') {
      text += after;
      after.clear();
      // Takes the name between the brackets and trims it, so "[ list ] # ours" gives "list".
      std::string_view name = line.substr(first + 1, line.find(']', first) - first - 1);
      name = name.substr(0, name.find_last_not_of(" \t") + 1);
      name.remove_prefix(std::min(name.size(), name.find_first_not_of(" \t")));
      const int table = name == "list" ? 0 : name == "sheet" ? 1 : -1;
      // A table with no new text keeps its old lines: with a null sheet, for one, an existing
      // [sheet] is copied as it stands.
      replacing = table >= 0 && !tables[table].empty();
      if (replacing) {
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += tables[table];
        replaced[table] = true;
        continue;
      }
    }
    if (!replacing) {
      text += line;
    } else if (blankOrComment(line)) {
      after += line;
    } else {
      // A key of the old table is dropped, and with it the comments gathered so far, since they
      // stood among its keys. With "# a", a key, "# b" and then [sheet], "# a" goes and "# b"
      // stays above [sheet].
      after.clear();
    }
  }
  text += after;
  for (int table = 0; table < 2; ++table) {
    if (replaced[table] || tables[table].empty()) continue;
    // First ends a last line that has no line break, then adds a blank line, so that the new table
    // stands apart from the text above it.
    if (!text.empty() && text.back() != '\n') text += '\n';
    if (!text.empty() && !text.ends_with("\n\n")) text += '\n';
    text += tables[table];
  }
  return text;
}

bool mayBeHeading(const std::vector<std::string>& cells) {
  std::size_t texts = 0;
  bool pastFirst = false;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Blank cells and plain numbers say nothing for a heading. A text in the first cell alone
    // reads as a title, while one text further right is enough.
    if (isBlank(cells[i]) || plainKey(cells[i])) continue;
    ++texts;
    pastFirst = pastFirst || i > 0;
  }
  return texts >= 2 || pastFirst;
}

namespace {

// The placing of one choice of heading rows.
Placing placeWith(ColumnLayout layout, const std::vector<ColumnHeading>& headings, const ColumnNames* names) {
  Placing placing;
  placing.layout = layout;
  for (const ColumnHeading& heading : headings) placing.headings.push_back(shownHeading(heading));
  std::vector<bool> taken(headings.size(), false);
  // The user's names go first and mark their columns as taken; the known headings then place what
  // is left.
  if (names != nullptr && names->any()) {
    for (std::size_t f = 0; f < kImportFields; ++f) {
      for (const NamedHeading& name : names->fields[f]) {
        bool matched = false;
        for (std::size_t column = 0; column < headings.size(); ++column) {
          if (!namedBy(headings[column], name.heading)) continue;
          matched = true;
          // A column goes to the first field that names it. A later name for the same column still
          // counts as matched, so it is not reported as missing from the file.
          if (!taken[column]) placing.columns[f].push_back(column);
          taken[column] = true;
        }
        if (!matched) placing.unmatched.push_back({name.line, name.heading});
      }
      // The names were matched in the settings' order; sorting puts the named columns in the
      // file's order, which placeRow follows when it fills slots and joins names.
      std::sort(placing.columns[f].begin(), placing.columns[f].end());
    }
  }
  placeByHeadings(placing, headings, taken);
  return placing;
}

// How much a placing places: its columns placed, less the names it left
// unmatched.
long scoreOf(const Placing& placing) {
  // Signed, because unmatched names can outweigh the columns: two placed with three names
  // unmatched makes -1.
  long score = static_cast<long>(placing.runningNumbers.size()) - static_cast<long>(placing.unmatched.size());
  for (const auto& columns : placing.columns) score += static_cast<long>(columns.size());
  return score;
}

}  // namespace

Placing placeColumns(ColumnLayout layout, const std::vector<std::vector<std::string>>& headingRows,
                     const ColumnNames* names) {
  // The heading is the row, or the two rows, that place the most columns:
  // the first of them where several place as many.
  std::vector<const std::vector<std::string>*> rows;
  std::vector<std::size_t> indices;  // of rows among headingRows
  for (std::size_t i = 0; i < headingRows.size(); ++i) {
    // Blank rows and rows of column numbers drop out before rows are paired, so a heading and its
    // groups are still neighbours with such a row between them. indices leads back to the places
    // in headingRows.
    if (filledCount(headingRows[i]) == 0 || isColumnNumbers(headingRows[i])) continue;
    rows.push_back(&headingRows[i]);
    indices.push_back(i);
  }
  std::optional<Placing> best;
  long bestScore = 0;
  auto consider = [&](const std::vector<std::string>* top, std::size_t bottom) {
    Placing placing = placeWith(layout, columnHeadings(top, *rows[bottom]), names);
    placing.headingIndex = indices[bottom];
    const long score = scoreOf(placing);
    // The first placing is kept whatever its score, which may be below zero. After it a tie
    // changes nothing, so a row read alone wins over the same row read with groups that add no
    // column.
    if (!best || score > bestScore) {
      best = std::move(placing);
      bestScore = score;
    }
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!mayBeHeading(*rows[i])) continue;
    consider(nullptr, i);
    // The row above is tried as groups even if it would not pass mayBeHeading itself; it needs
    // just a filled cell past the first.
    if (i > 0 && hasCellPastFirst(*rows[i - 1])) consider(rows[i - 1], i);
  }
  if (!best) {
    Placing legacy;
    legacy.layout = layout;
    return legacy;  // no headings: the legacy order
  }
  Placing placing = std::move(*best);
  const bool placedAny = std::any_of(placing.columns.begin(), placing.columns.end(),
                                     [](const std::vector<std::size_t>& columns) { return !columns.empty(); });
  // A name left unmatched rules out the legacy order, so that the settings are not passed over in
  // silence. Running numbers alone do not count as columns placed.
  placing.legacyOrder = placing.unmatched.empty() && (!placedAny || inLegacyColumns(placing));
  if (placing.legacyOrder) {
    // Cells are now taken by position, so the columns are cleared; the headings and the heading's
    // index stay. Returning here also skips findOpen, so a legacy order has no open fields.
    placing.columns = {};
    placing.runningNumbers.clear();
    return placing;
  }
  findOpen(placing);
  return placing;
}

// Keeps the pointer to names, not a copy, so names must outlive the chooser; null means no
// settings.
ColumnChooser::ColumnChooser(ColumnLayout layout, const ColumnNames* names) : layout_(layout), names_(names) {
  placing_.layout = layout;
}

void ColumnChooser::see(const SourceRow& row) {
  constexpr std::size_t kMostRows = 64;
  std::vector<std::string> cells;
  bool filled = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    // The text is copied, because findPlacing reads the next row into the same SourceRow while the
    // rows seen are kept.
    cells.emplace_back(row.cell(i).text);
    filled = filled || !isBlank(cells.back());
  }
  // Blank rows do not count toward the limit. Once it is reached further rows change nothing, and
  // the placing stays as the rows before them made it.
  if (!filled || rows_.size() == kMostRows) return;
  rows_.push_back(std::move(cells));
  numbers_.push_back(row.number);
  // Placed anew from the rows seen so far, because a lower row may be the better heading or turn
  // the one above it into groups. The limit on rows bounds this repeated work.
  placing_ = placeColumns(layout_, rows_, names_);
  // numbers_ runs beside rows_, so the index of the heading leads to its row number in the file;
  // min keeps the index within it.
  placing_.headingRow = numbers_[std::min(placing_.headingIndex, numbers_.size() - 1)];
}

bool isFirstDataRow(const Placing& placing, const SourceRow& row) {
  std::size_t keyColumn = 0;
  if (!placing.legacyOrder) {
    const std::vector<std::size_t>& key = of(placing, kKey);
    // Without exactly one key column no row can be told to be data, so findPlacing goes on to the
    // end of the source.
    if (key.size() != 1) return false;
    keyColumn = key[0];
  }
  const std::optional<std::int64_t> key = plainKey(row.cell(keyColumn).text);
  // The key must fit a signed 32-bit number, and a number alone in its row is not taken for data.
  // The last test is for the row 1, 2, 3 under a heading, whose first cell would pass as a key.
  if (!key || *key > 2147483647 || row.size() == 1) return false;
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < row.size(); ++i) cells.emplace_back(row.cell(i).text);
  return !isColumnNumbers(cells);
}

Placing findPlacing(RowSource& source, ColumnLayout layout, const ColumnNames* names) {
  ColumnChooser chooser(layout, names);
  SourceRow row;
  while (source.next(row)) {
    // Tested before the row is shown to the chooser, so the first row of data takes no part in
    // finding the headings. By then that row has been read from source; reading the data means
    // starting the source again.
    if (isFirstDataRow(chooser.placing(), row)) break;
    chooser.see(row);
  }
  return chooser.placing();
}

std::vector<std::string> describePlacing(const Placing& placing) {
  std::vector<std::string> lines;
  if (placing.legacyOrder) {
    lines.push_back(tr(T::kLegacyColumns));
    return lines;
  }
  // The columns placed, in the order the file has them.
  std::vector<std::pair<std::size_t, std::string>> placed;
  for (std::size_t f = 0; f < kImportFields; ++f) {
    const auto field = static_cast<ImportField>(f);
    const std::vector<std::size_t>& columns = placing.columns[f];
    // A field in doubt is left out here and told with its candidate columns further down.
    if (columns.empty() || (!takesSeveral(field) && columns.size() > 1)) continue;
    std::string shown;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) shown += " + ";
      shown += columnShown(placing, columns[i]);
    }
    if (field == kFirstTotal || field == kSecondTotal) {
      // A total is told along with the amount it is compared to, as its own value goes into no
      // cell.
      placed.emplace_back(columns[0], fill(T::kTotalColumn, {shown, fieldWords(field == kFirstTotal ? kFirstAmount : kSecondAmount)}));
    } else {
      placed.emplace_back(columns[0], fill(T::kColumnBecame, {shown, fieldWords(field)}));
    }
  }
  for (std::size_t column : placing.runningNumbers) {
    placed.emplace_back(column, fill(T::kRunningNumberColumn, {columnShown(placing, column)}));
  }
  // The lines were gathered field by field, with the running numbers last; the sort by column
  // brings them into the file's order.
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [column, line] : placed) lines.push_back(std::move(line));
  // The list of headings and the advice on naming them follow only where something is open.
  if (placing.open.empty()) return lines;
  for (const OpenField& open : placing.open) {
    if (open.columns.empty()) {
      lines.push_back(fill(T::kFieldNoHeading, {fieldWords(open.field)}));
      continue;
    }
    std::string shown;
    for (std::size_t i = 0; i < open.columns.size(); ++i) {
      if (i > 0) shown += ", ";
      shown += columnShown(placing, open.columns[i]);
    }
    lines.push_back(fill(T::kFieldInDoubt, {fieldWords(open.field), shown}));
  }
  std::string headings;
  for (std::size_t column = 0; column < placing.headings.size(); ++column) {
    if (placing.headings[column].empty()) continue;
    if (!headings.empty()) headings += ", ";
    headings += columnLetters(column) + " \"" + placing.headings[column] + "\"";
  }
  lines.push_back(headings.empty() ? std::string(tr(T::kNoHeadings)) : fill(T::kHeadingsWere, {headings}));
  lines.push_back(fill(T::kNameThem, {fieldKey(placing.open.front().field)}));
  return lines;
}

// Counts fields from 1, with 0 for a column that is a running number, a total or not placed. A
// column of an amount answers with the amount's first slot, 2 or 6, whichever slot its value went
// to.
std::size_t legacyFieldOfColumn(const Placing& placing, std::size_t column) {
  if (placing.legacyOrder) return column + 1;
  for (std::size_t f = 0; f < kImportFields; ++f) {
    const auto& columns = placing.columns[f];
    if (std::find(columns.begin(), columns.end(), column) == columns.end()) continue;
    const auto field = static_cast<ImportField>(f);
    if (field == kFirstAmount) return 2;
    if (field == kSecondAmount) return 6;
    return legacyField(field);
  }
  return 0;
}

void placeRow(const Placing& placing, const SourceRow& row, std::vector<std::string>& cells,
              std::vector<std::string>& problems) {
  // The cells of a legacy row, which legacyField counts from 1 and cells from 0. cells is filled
  // afresh, while problems is added to and may hold those of earlier rows.
  const std::size_t fields = placing.layout == ColumnLayout::kList ? 25 : 15;
  cells.clear();
  if (placing.legacyOrder) {
    // A row longer than the layout keeps its further cells, and a shorter one is still asked for
    // cells past its end, so row.cell has to answer for those.
    for (std::size_t i = 0; i < std::max(fields, row.size()); ++i) cells.emplace_back(row.cell(i).text);
    return;
  }
  cells.assign(fields, std::string());
  auto cellAt = [&](std::size_t column) { return row.cell(column).text; };
  for (std::size_t f = 0; f < kImportFields; ++f) {
    const auto field = static_cast<ImportField>(f);
    const std::vector<std::size_t>& columns = placing.columns[f];
    if (columns.empty()) continue;
    if (field == kFullName) {
      FullNameProblem problem = FullNameProblem::kNone;
      // A name that cannot be split leaves its three cells empty and adds a problem with the name
      // and the reason, so the row is not filled with a guess.
      if (std::optional<FullName> name = splitFullName(cellAt(columns[0]), &problem)) {
        cells[1] = name->surname;
        cells[2] = name->firstName;
        cells[3] = name->patronymic;
      } else {
        problems.push_back(fill(T::kFullNameRefused, {text_class::trimBlanks(cellAt(columns[0])), tr(problemWords(problem))}));
      }
    } else if (field == kName) {
      std::string& name = cells[4];
      for (std::size_t column : columns) {
        const std::string_view part = text_class::trimBlanks(cellAt(column));
        // Blank parts are skipped so that no double blank gets into the name: "Иванова", blank,
        // "А.Б." becomes "Иванова А.Б.".
        if (part.empty()) continue;
        if (!name.empty()) name += ' ';
        name += part;
      }
    } else if (field == kFirstAmount || field == kSecondAmount) {
      const std::vector<std::size_t> slots = field == kFirstAmount
                                                 ? std::vector<std::size_t>(std::begin(kFirstSlots), std::end(kFirstSlots))
                                                 : std::vector<std::size_t>(std::begin(kSecondSlots), std::end(kSecondSlots));
      // One column goes to each slot but the last, with its text unchanged. Two first amounts fill
      // slots 2 and 3 and leave slot 4 empty.
      for (std::size_t i = 0; i < columns.size() && i + 1 < slots.size(); ++i) cells[slots[i] - 1] = cellAt(columns[i]);
      if (columns.size() >= slots.size()) {
        // The last slot holds the rest, summed where each is an amount.
        std::string& last = cells[slots.back() - 1];
        if (columns.size() == slots.size()) {
          last = cellAt(columns.back());
        } else {
          std::int64_t sum = 0;
          // With five first amounts, the third to the fifth share slot 4: 1000.50, 200.25 and
          // 100.00 become "1300.75". A part that is no amount, or a negative one, ends the sum and
          // stands in the slot as written, so its text is not lost in a total.
          for (std::size_t i = slots.size() - 1; i < columns.size() && last.empty(); ++i) {
            const PlainAmount amount = plainAmount(cellAt(columns[i]));
            if (amount.outcome == AmountOutcome::kAmount || amount.outcome == AmountOutcome::kEmpty) {
              sum += amount.kopecks;
            } else {
              last = cellAt(columns[i]);  // refused as it stands
            }
          }
          if (last.empty()) last = kopecksText(sum);
        }
      }
    } else if (field == kFirstTotal || field == kSecondTotal) {
      const PlainAmount total = plainAmount(cellAt(columns[0]));
      // A total that is blank or cannot be read gives nothing to compare, so it raises no problem
      // here.
      if (total.outcome != AmountOutcome::kAmount && total.outcome != AmountOutcome::kNegative) continue;
      std::int64_t sum = 0;
      bool amounts = true;
      // Adds up the row's own columns and not the cells filled above, where several may already be
      // one sum; nor does it matter then which field comes first. Negative parts count here.
      for (std::size_t column : of(placing, field == kFirstTotal ? kFirstAmount : kSecondAmount)) {
        const PlainAmount part = plainAmount(cellAt(column));
        amounts = amounts && (part.outcome == AmountOutcome::kAmount || part.outcome == AmountOutcome::kEmpty ||
                              part.outcome == AmountOutcome::kNegative);
        sum += part.kopecks;
      }
      // With one part unreadable the sum means nothing, so no difference is told. A total of
      // 1500.00 over 1000.00 and 400.00 is told as 1500.00 against 1400.00.
      if (amounts && sum != total.kopecks) {
        const std::string& heading = columns[0] < placing.headings.size() ? placing.headings[columns[0]] : "";
        const std::string name = fill(T::kColumn, {columnLetters(columns[0])}) + (heading.empty() ? "" : " (" + heading + ")");
        problems.push_back(fill(T::kTotalNotSum, {name, kopecksText(total.kopecks), kopecksText(sum)}));
      }
    } else if (std::size_t legacy = legacyField(field)) {
      cells[legacy - 1] = cellAt(columns[0]);
    }
  }
}
