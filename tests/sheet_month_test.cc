/*
 * Checks which month and year are read from a sheet's name and from a title row, with tables of
 * texts in Russian and English. Both tests turn an empty result into month 0 and year 0, so one
 * comparison covers found and not found.
 */
#include "import/sheet_month.h"

#include <gtest/gtest.h>

namespace {

// A bare number counts only from 1 to 12, so "0", "13" and "2001" name no month. Two months or two
// years in one name give no result rather than a choice.
TEST(SheetMonth, FromASheetsName) {
  const struct {
    const char* name;
    int month;  // 0: no month
    // 0 when no year is given, and also when no month is found, as for "2001".
    int year;
  } cases[] = {
      {"Январь", 1, 0},        {"янв", 1, 0},           {"январь 2001", 1, 2001}, {"01", 1, 0},
      {"1", 1, 0},             {"January", 1, 0},       {"ФЕВРАЛЬ", 2, 0},        {"февр.", 2, 0},
      {"Март 2001 г.", 3, 2001}, {"апр", 4, 0},          {"Май", 5, 0},            {"июнь", 6, 0},
      {"Jul", 7, 0},           {"август", 8, 0},        {"сент", 9, 0},           {"Sept", 9, 0},
      {"10", 10, 0},           {"Октябрь 2000", 10, 2000}, {"нояб", 11, 0},       {"Dec", 12, 0},
      {"2001-03", 3, 2001},    {"03.2001", 3, 2001},    {"12_2001", 12, 2001},    {" декабрь ", 12, 0},
      {"Свод", 0, 0},          {"Лист3", 0, 0},         {"2001", 0, 0},           {"13", 0, 0},
      {"0", 0, 0},             {"Итоги января", 0, 0},  {"январь февраль", 0, 0}, {"", 0, 0},
      {"Sheet1", 0, 0},        {"кадры", 0, 0},         {"март 2001 2002", 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<NamedMonth> named = monthOfSheetName(c.name);
    EXPECT_EQ(named ? named->month : 0, c.month) << c.name;
    EXPECT_EQ(named ? named->year : 0, c.year) << c.name;
  }
}

// A title is read more strictly than a name: "Премия к 8 марта" holds a month but yields none.
TEST(SheetMonth, FromATitleRow) {
  const struct {
    const char* title;
    int month;
    int year;
  } cases[] = {
      {"Ведомость за март 2001 г.", 3, 2001},
      {"Ведомость начисления заработной платы за март 2001 г.", 3, 2001},
      {"Начисления за МАРТ", 3, 0},
      {"Payroll for March 2001", 3, 2001},
      {"Зарплата — апрель 2001", 4, 2001},
      {"Зарплата - май", 5, 0},
      {"Октябрь 2001", 10, 2001},
      {"Ведомость за дек. 2001", 12, 2001},
      {"Ведомость за декабрь 2000 г.", 12, 2000},
      {"ООО Ромашка", 0, 0},
      {"Ведомость", 0, 0},
      {"Ведомость за 2001 год", 0, 0},
      {"Премия к 8 марта", 0, 0},
      {"за мар", 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<NamedMonth> named = monthOfTitle(c.title);
    EXPECT_EQ(named ? named->month : 0, c.month) << c.title;
    EXPECT_EQ(named ? named->year : 0, c.year) << c.title;
  }
}

}  // namespace
