#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/row_source.h"

// Which column of a firm's own spreadsheet holds which field pfimport
// writes, found from the columns' headings, or named in pfimport.toml.
//
// Each field has a table of the headings people give it, Russian and
// English (kKey: Таб. №, Табельный номер, Таб.ном, Personnel number, …),
// matched as foldedText folds them: without regard to case, ё, blanks and
// punctuation. A heading is one or two rows: in two, a heading over several
// columns (a merged cell, whose text stands in its first column, the cells
// it spans empty) is the group of the columns under it that have a heading
// of their own in the lower row, and a column with nothing below its upper
// heading is named by that alone. A column under a group is named by its own
// heading where the tables know it; else, under Начислено or Взносы, it is a
// part of that amount, and Итого or Всего there is that amount's total; under
// Паспорт or Документ, Серия, Номер, Кем выдан and Дата выдачи are the
// document's; else the group and its own heading are read as one (Дата /
// приёма).
//
// Rules of the placing:
// - a running number (№, № п/п) is never the key, nor any field;
// - a field of one column (the key, a name, the insurance number, a date, a
//   document field) placed in two columns is in doubt; so are the names
//   given both in one column (ФИО) and apart (Фамилия, Имя);
// - the first and the second amount of a sheet are the sum of their parts
//   (Оклад, Премия, Доплаты; Взносы ПФР); a total column (Итого начислено,
//   Всего) is never added to them, only compared with their sum, row by row;
//   a sheet with a total and no parts takes the total as the amount;
// - the list needs the key, the names and the insurance number; a sheet the
//   key and the first amount. The others are empty (0 for an amount) where
//   no column holds them.
// Headings that place nothing, or only fields in the columns the legacy
// order has them in (Таб. №, Фамилия, Имя over columns 1 to 3 of a list),
// leave the file in the legacy order: cell N is field N, as without headings.

enum class ColumnLayout { kList, kSheet };

enum class ImportField {
  kKey,
  kFullName,  // surname, first name and patronymic in one cell
  kSurname,
  kFirstName,
  kPatronymic,
  kNumber,  // the list's field 5
  kInsuranceNumber,
  kDocumentKind,
  kSeries,
  kDocumentNumber,
  kIssuer,
  kIssueDate,
  kEmployedUntil,
  kEmployedFrom,
  kName,  // a sheet's name column, one cell or several joined
  kFirstAmount,
  kSecondAmount,
  kFirstTotal,
  kSecondTotal,
};
inline constexpr std::size_t kImportFields = 19;

// The field's key in pfimport.toml (key, full_name, first_amount, …).
std::string_view fieldKey(ImportField field);
// The field in words, in the user's language.
std::string fieldWords(ImportField field);

// The headings the user named in pfimport.toml, for one layout: for each
// field, the headings of its columns, each with its line in the file.
struct NamedHeading {
  std::string heading;
  std::uint64_t line = 0;
};
struct ColumnNames {
  std::array<std::vector<NamedHeading>, kImportFields> fields;
  bool any() const;
};

// pfimport.toml read: its [list] and [sheet] tables, each key a field and its
// value a heading or an array of them (only the amounts and the sheet's name
// take more than one); no other table, key or value is allowed.
struct ColumnSettings {
  ColumnNames list, sheet;
};
inline constexpr std::size_t kMaxColumnSettingsBytes = 64 * 1024;  // a larger pfimport.toml is refused
struct ColumnSettingsProblem {
  std::uint64_t line = 0;  // 0: the whole text
  std::string what;
};
std::optional<ColumnSettingsProblem> parseColumnSettings(std::string_view text, ColumnSettings& settings);

// pfimport.toml's text for the placings found (--save-columns): each field
// placed, under [list] and [sheet], by the heading of its column; a layout
// read in the legacy order or not placed is left out. Where existing, the
// file's text, holds a table of a layout placed, that table is replaced in
// its place; everything else of it (the other table, comments) stays as it
// stands. "" when nothing was placed.
struct Placing;
std::string columnSettingsText(const Placing* list, const Placing* sheet);
std::string columnSettingsText(std::string_view existing, const Placing* list, const Placing* sheet);

// A field still open, and why.
struct OpenField {
  ImportField field;
  std::vector<std::size_t> columns;  // in doubt between these; none: no heading names it
};

// A heading named in pfimport.toml that matches no column of the file.
struct UnmatchedName {
  std::uint64_t line = 0;
  std::string heading;
};

struct Placing {
  ColumnLayout layout = ColumnLayout::kList;
  bool legacyOrder = true;  // cell N is field N, and nothing below applies
  std::array<std::vector<std::size_t>, kImportFields> columns{};  // of each field, left to right
  std::vector<std::size_t> runningNumbers;  // columns passed over as a running number
  std::vector<std::string> headings;        // of each column, as read ("Начислено / Оклад"); "" for none
  std::vector<OpenField> open;              // empty when every needed field is placed without doubt
  std::vector<UnmatchedName> unmatched;     // from pfimport.toml
  std::size_t headingIndex = 0;  // of the heading's lower row among the rows given
  std::uint64_t headingRow = 0;  // its number, where the rows came from a source (ColumnChooser)

  bool placed() const { return open.empty() && unmatched.empty(); }
};

// The placing the heading rows give (the rows before the first data row, top
// to bottom; titles, empty rows and the row of column numbers are passed
// over): of the rows that may be a heading, the one, or the two with the row
// above it, that place the most columns, the first of them where several
// place as many (so that a row below the heading, a person without a key,
// a department, never takes its place). Where names names fields of the
// layout, they are placed by their names (each name must match a column, a
// name matching several places all of them), and the other fields by the
// tables in the columns left.
Placing placeColumns(ColumnLayout layout, const std::vector<std::vector<std::string>>& headingRows,
                     const ColumnNames* names = nullptr);

// The placing of a file's columns as its rows come: each row before the
// first data row is seen, and placing() is that of the rows seen so far (the
// first 64 that are not empty).
class ColumnChooser {
 public:
  ColumnChooser(ColumnLayout layout, const ColumnNames* names);
  void see(const SourceRow& row);
  const Placing& placing() const { return placing_; }

 private:
  ColumnLayout layout_;
  const ColumnNames* names_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<std::uint64_t> numbers_;
  Placing placing_;
};

// The placing of a file's columns: its rows read up to the first data row
// (one whose key cell, as the placing so far places it, is a number; not a
// row of one cell alone, a title, nor the column numbers 1, 2, 3, …), each
// row before it seen by a ColumnChooser.
Placing findPlacing(RowSource& source, ColumnLayout layout, const ColumnNames* names);

// Whether a row begins a file's data under placing, as findPlacing decides.
bool isFirstDataRow(const Placing& placing, const SourceRow& row);

// Whether a row could be the lower row of a heading: two cells or more with
// text that is no number, or one not in the first column.
bool mayBeHeading(const std::vector<std::string>& cells);

// What a placing says, a line each: which column became which field ("A
// Таб. № → key"), the columns passed over, the total compared; where it is
// not placed, the fields still open with the headings in doubt, and how to
// name them. A column is named by its letters, as spreadsheets show them.
std::vector<std::string> describePlacing(const Placing& placing);

// The legacy field (1-based: field N of the list, column N of a sheet) a
// column of the file is placed in: cell N in the legacy order; 0 for a
// column placed nowhere, or only compared (a total).
std::size_t legacyFieldOfColumn(const Placing& placing, std::size_t column);

// The legacy cells of a data row (25 for the list, 15 for a sheet; cells
// past them kept after them in the legacy order), placed as placing says:
// a full name split into fields 2 to 4, a sheet's name cells joined by a
// blank, the parts of an amount in its legacy columns (2, 3, 4; 6, 10, 11,
// 12) and, past the last of them, summed into it. What keeps the row from
// being placed (a full name that cannot be split, a total that is not the
// sum of its parts) is told in problems, in words.
void placeRow(const Placing& placing, const SourceRow& row, std::vector<std::string>& cells,
              std::vector<std::string>& problems);
