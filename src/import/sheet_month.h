#pragma once

#include <optional>
#include <string_view>

// The month (and the year, where one is written) that a sheet's name or a
// title row names, as accountants name a month's sheet: pure functions,
// so that a year's workbook tells which sheet is which month and a sheet
// or a CSV file imported as another month is caught.

struct NamedMonth {
  int month = 0;  // 1 to 12
  int year = 0;   // 0 when none is written

  friend bool operator==(const NamedMonth&, const NamedMonth&) = default;
};

// The month a word names, whatever its case: a Russian month's name in the
// forms a name or title takes (январь, января, январе), its usual short
// forms (янв, февр, сент, нояб), and the English name and its short form
// (January, Jan, Sept); 0 for any other word.
int monthOfWord(std::string_view word);

// The month of a sheet's name: its words (split at blanks, points, commas,
// dashes, underscores and slashes) are one month, as a word or as a number
// 1 to 12 (01 too), and at most one year of four digits, with or without
// г., год or года: "Январь", "янв", "январь 2001", "01", "1", "January",
// "2001-03", "03.2001". Nothing for a name with any other word ("Свод",
// "Лист3", "Итоги января"), or with no month ("2001").
std::optional<NamedMonth> monthOfSheetName(std::string_view name);

// The month of a title row's text: a month's name (not a number, not a
// short form unless a year follows it) after за, for or an opening
// dash, or at the start, and the year of four digits after it, if any:
// "Ведомость за март 2001 г.", "Начисления за МАРТ", "Payroll for March
// 2001", "Зарплата — март 2001". Nothing for a text that names no month so.
std::optional<NamedMonth> monthOfTitle(std::string_view text);
