#pragma once

// A seeded tree whose every sheet row's meaning is recorded: 30 listed
// persons paid the whole year, each row paying one person an amount that no
// other row pays, written clean or with one of the slips people make in a
// payroll sheet. What the report makes of each row is then read from
// pfreport's own out.txt (meantRowsMissed), not from pfcheck, so that the
// check can be counted against it.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "output/amount_form.h"
#include "output/cp866.h"
#include "plain/encoding.h"
#include "plain/insurance_digits.h"
#include "run_fixture.h"
#include "test_trees.h"

// The slips a sheet row is written with. Some change what the report makes
// of the row, some do not; which is which is told by the report itself.
enum class RowSlip {
  kClean,
  kDecimalComma,          // 1234,56 for 1234.56
  kDecimalCommaInB,       // column 6 written 12,50
  kCurrencyWord,          // 1234.56р
  kCurrencyWordBlank,     // 1234.56 руб.
  kCommaAndCurrency,      // 1234,56 руб.
  kMissingEmptyCell,      // one of the empty columns 3, 4 left out
  kExtraEmptyCellInside,  // an empty column after column 2
  kExtraEmptyCellAtEnd,   // a 16th empty column
  kCommaAndCellAtEnd,     // a decimal comma and a 16th empty column
  kQuotedName,            // "Фамилия И.О."
  kQuotedAmount,          // "1234.56"
  kBlanksAroundName,      //   Фамилия И.О.
  kPlusSign,              // +1234.56
  kBlankBeforeAmount,     //  1234.56
  kBlankBeforeKey,        //  105
  kLeadingZeroKey,        // 0105
  kThousandsBlank,        // 1 234.56
  kCount
};

inline const char* slipName(RowSlip slip) {
  static const char* const names[] = {
      "clean",           "decimal comma",         "decimal comma in column 6", "currency word",
      "currency word after a blank", "decimal comma and currency word", "missing empty cell",
      "extra empty cell inside", "extra empty cell at the end", "decimal comma and extra cell at the end",
      "quoted name",     "quoted amount",         "blanks around the name",    "plus sign",
      "blank before the amount", "blank before the key", "leading zero in the key", "blank in thousands"};
  return names[static_cast<int>(slip)];
}

struct RecordedRow {
  int month = 0;
  int line = 0;   // 1-based line of its sheet
  int cause = 0;  // the line whose slip makes the report differ here (a row swallowed by the one before)
  int key = 0;
  std::string amountA, amountB;  // as the report would write the meant amounts
  RowSlip slip = RowSlip::kClean;
};

inline constexpr int kMeantPersons = 30;

// The slips a list line is written with, one person in four.
enum class ListSlip {
  kClean,
  kBlankBeforeSurname,
  kWholeNameInSurname,
  kLeadingZeroKey,
  kSwappedDates,   // hired 01.02.2001 and left 30.11.2001, written in each other's field
  kDateOtherForm,  // left 30.06.2001, written 2001-06-30
  kTwoDigitYear,   // left 30.06.2001, written 30.06.01
  kCount
};

inline const char* listSlipName(ListSlip slip) {
  static const char* const names[] = {"clean", "blank before the surname", "whole name in the surname field",
                                      "leading zero in the key", "swapped employment dates",
                                      "a date in another form", "a two-digit year"};
  return names[static_cast<int>(slip)];
}

// A listed person as meant: its list line is line key - 100.
struct MeantListLine {
  std::string surname, firstName = "Иван", patronymic = "Петрович";
  std::string periodStart = "01/01/2001", periodEnd = "31/12/2001";  // as the СТАЖ line writes them
  std::string insurance;  // its own: the report's ИНДС line is found by it
  ListSlip slip = ListSlip::kClean;
};

inline const char* meantSurname(int person) {
  static const char* const surnames[kMeantPersons] = {
      "Лебедев", "Соколов", "Морозов",  "Волков",   "Зайцев",  "Павлов",   "Семёнов", "Голубев",
      "Виноградов", "Богданов", "Воробьёв", "Фёдоров", "Михайлов", "Беляев", "Тарасов",  "Белов",
      "Комаров", "Орлов",   "Киселёв",  "Макаров",  "Андреев", "Ковалёв",  "Ильин",   "Гусев",
      "Титов",   "Кузьмин", "Кудрявцев", "Баранов", "Куликов", "Алексеев"};
  return surnames[person - 1];
}

// The code page a file of the tree is written in (file 0 the list, 1 to 12
// the sheets), where the tree is written in more than CP866: the list in
// Windows-1251 or UTF-8 by the seed, the March sheet in Windows-1251 and
// the July sheet in UTF-8, as a spreadsheet saves them. The report then
// writes the list's names garbled; the sheets' names it never writes.
enum class CodePage { kCp866, kWindows1251, kUtf8 };
inline CodePage meantCodePage(unsigned seed, int file) {
  switch (file) {
    case 0: return seed % 2 == 0 ? CodePage::kWindows1251 : CodePage::kUtf8;
    case 3: return CodePage::kWindows1251;
    case 7: return CodePage::kUtf8;
    default: return CodePage::kCp866;
  }
}

// CP866 bytes of ASCII and Russian letters in another code page.
inline std::string inCodePage(const std::string& cp866Bytes, CodePage page) {
  if (page == CodePage::kUtf8) return utf8FromBytes(cp866Bytes, Encoding::kCp866);
  if (page == CodePage::kCp866) return cp866Bytes;
  std::string bytes;
  for (const char c : cp866Bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) bytes += c;
    else if (byte <= 0xAF) bytes += static_cast<char>(byte - 0x80 + 0xC0);  // А to п
    else if (byte >= 0xE0 && byte <= 0xEF) bytes += static_cast<char>(byte - 0xE0 + 0xF0);  // р to я
    else if (byte == 0xF0) bytes += '\xA8';  // Ё
    else if (byte == 0xF1) bytes += '\xB8';  // ё
    else ADD_FAILURE() << "no Windows-1251 byte in this test for CP866 " << static_cast<int>(byte);
  }
  return bytes;
}

// Writes the tree and returns its rows' meaning. Every row credits (its
// column 2 is never zero), and its amounts are the tree's own. codePages:
// some files in other code pages (meantCodePage).
inline std::vector<RecordedRow> writeMeantTree(const RunFixture& tree, unsigned seed, int rowsPerSheet,
                                            const std::string& settings, bool listSlips,
                                            std::vector<MeantListLine>& listed, bool codePages = false) {
  auto codePageOf = [&](int file) { return codePages ? meantCodePage(seed, file) : CodePage::kCp866; };
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  tree.writeFile("pfreport.toml", settings);
  std::string list;
  for (int person = 1; person <= kMeantPersons; ++person) {
    InsuranceDigits number;
    for (std::size_t i = 0; i < 9; ++i) number.digits[i] = static_cast<char>('0' + (person * 7 + i * 3 + seed) % 10);
    number.digits[0] = static_cast<char>('1' + person % 9);
    const int check = expectedInsuranceCheck(number);
    number.digits[9] = static_cast<char>('0' + check / 10);
    number.digits[10] = static_cast<char>('0' + check % 10);
    MeantListLine meant;
    meant.surname = meantSurname(person);
    meant.insurance = formatInsuranceDigits(number);
    meant.slip = !listSlips || pick(4) != 0 ? ListSlip::kClean
                                                   : static_cast<ListSlip>(1 + pick(static_cast<int>(ListSlip::kCount) - 1));
    std::string key = std::to_string(100 + person), surname = meant.surname, firstName = meant.firstName,
                patronymic = meant.patronymic, until, from;
    switch (meant.slip) {
      case ListSlip::kClean: break;
      case ListSlip::kBlankBeforeSurname: surname = " " + surname; break;
      case ListSlip::kWholeNameInSurname:
        surname += " " + firstName + " " + patronymic;
        firstName = patronymic = "";
        break;
      case ListSlip::kLeadingZeroKey: key = "0" + key; break;
      case ListSlip::kSwappedDates:
        until = "01.02.2001", from = "30.11.2001";
        meant.periodStart = "01/02/2001", meant.periodEnd = "30/11/2001";
        break;
      case ListSlip::kDateOtherForm:
        until = "2001-06-30";
        meant.periodEnd = "30/06/2001";
        break;
      case ListSlip::kTwoDigitYear:
        until = "30.06.01";
        meant.periodEnd = "30/06/2001";
        break;
      case ListSlip::kCount: break;
    }
    if (!listSlips) meant.surname = surname = "Фамилия", meant.firstName = firstName = "Имя",
                    meant.patronymic = patronymic = "Отчество";
    listed.push_back(meant);
    list += listLine(key, surname, firstName, patronymic, meant.insurance, until, from);
  }
  tree.writeFile(kListPath, inCodePage(list, codePageOf(0)));

  std::vector<RecordedRow> rows;
  int serial = 0;
  auto form = [](float value) {
    char text[kAmountFormMaxSize + 1];
    text[formatAmount(value, text)] = 0;
    return std::string(text);
  };
  for (int month = 1; month <= 12; ++month) {
    std::string sheetText;
    int line = 0;
    bool swallowNext = false;
    for (int r = 0; r < rowsPerSheet; ++r) {
      ++serial;
      // Amounts below 10,000 with two decimals (or whole), unique in the tree.
      const int whole = 1000 + serial;
      const int cents = pick(4) == 0 ? 0 : 1 + pick(99);
      const int b = pick(3) == 0 ? 0 : 1 + pick(900);
      const int bCents = pick(2) == 0 ? 0 : 10 * (1 + pick(9));
      char a[32], bText[32], aComma[32], bComma[32];
      if (cents == 0) {
        std::snprintf(a, sizeof a, "%d", whole);
        std::snprintf(aComma, sizeof aComma, "%d,00", whole);
      } else {
        std::snprintf(a, sizeof a, "%d.%02d", whole, cents);
        std::snprintf(aComma, sizeof aComma, "%d,%02d", whole, cents);
      }
      if (bCents == 0) {
        std::snprintf(bText, sizeof bText, "%d", b);
        std::snprintf(bComma, sizeof bComma, "%d,00", b);
      } else {
        std::snprintf(bText, sizeof bText, "%d.%02d", b, bCents);
        std::snprintf(bComma, sizeof bComma, "%d,%02d", b, bCents);
      }
      RecordedRow meant;
      meant.month = month;
      meant.line = ++line;
      meant.cause = swallowNext ? line - 1 : line;
      meant.key = 100 + 1 + pick(kMeantPersons);
      meant.amountA = form(static_cast<float>(std::strtod(a, nullptr)));
      meant.amountB = form(static_cast<float>(std::strtod(bText, nullptr)));
      // Two rows in three clean; the slips share the rest alike.
      meant.slip = pick(3) != 0 ? RowSlip::kClean
                                : static_cast<RowSlip>(1 + pick(static_cast<int>(RowSlip::kCount) - 1));
      // A row swallowed by the one before is written clean: its own slip would not be read.
      if (swallowNext) meant.slip = RowSlip::kClean;
      swallowNext = false;
      std::vector<std::string> columns(15);
      columns[0] = std::to_string(meant.key);
      columns[1] = a;
      columns[4] = !listSlips ? std::string("Фамилия И.О.") : std::string(meantSurname(meant.key - 100)) + " И.П.";
      columns[5] = b == 0 && bCents == 0 && pick(2) == 0 ? "" : bText;
      switch (meant.slip) {
        case RowSlip::kClean: break;
        case RowSlip::kDecimalComma: columns[1] = aComma; break;
        case RowSlip::kDecimalCommaInB: columns[5] = bComma; break;
        case RowSlip::kCurrencyWord: columns[1] += "р"; break;
        case RowSlip::kCurrencyWordBlank: columns[1] += " руб."; break;
        case RowSlip::kCommaAndCurrency: columns[1] = std::string(aComma) + " руб."; break;
        case RowSlip::kMissingEmptyCell:
          columns.erase(columns.begin() + 2 + pick(2));
          swallowNext = true;
          break;
        case RowSlip::kExtraEmptyCellInside: columns.insert(columns.begin() + 2, ""); break;
        case RowSlip::kExtraEmptyCellAtEnd: columns.push_back(""); break;
        case RowSlip::kCommaAndCellAtEnd:
          columns[1] = aComma;
          columns.push_back("");
          break;
        case RowSlip::kQuotedName: columns[4] = "\"" + columns[4] + "\""; break;
        case RowSlip::kQuotedAmount: columns[1] = "\"" + columns[1] + "\""; break;
        case RowSlip::kBlanksAroundName: columns[4] = "  " + columns[4] + " "; break;
        case RowSlip::kPlusSign: columns[1] = "+" + columns[1]; break;
        case RowSlip::kBlankBeforeAmount: columns[1] = " " + columns[1]; break;
        case RowSlip::kBlankBeforeKey: columns[0] = " " + columns[0]; break;
        case RowSlip::kLeadingZeroKey: columns[0] = "0" + columns[0]; break;
        case RowSlip::kThousandsBlank: columns[1] = columns[1].substr(0, 1) + " " + columns[1].substr(1); break;
        case RowSlip::kCount: break;
      }
      std::string row;
      for (const std::string& column : columns) row += column + ",";
      sheetText += dosText(row + "\n");
      rows.push_back(meant);
    }
    tree.writeFile("zarplata/vedzar." + std::to_string(month), inCodePage(sheetText, codePageOf(month)));
  }
  return rows;
}

// Whether each row's meaning is missing from out.txt: its (month, amounts)
// accrual line is not among its meant person's lines (of listed, as
// writeMeantTree gives them). Every meant amount is
// the tree's own, so no other row's line can stand for it.
// The report's lines of a listed person: from its ИНДС line, found by its
// insurance number, to the next; empty when it is not reported.
inline std::string reportBlock(const std::string& report, const MeantListLine& person) {
  const std::string start = cp866("\"ИНДС\",");
  const std::size_t number = report.find(cp866("\"" + person.insurance + "\""));
  if (number == std::string::npos) return {};
  const std::size_t at = report.rfind(start, number);
  return report.substr(at, report.find(start, number) - at);
}

// Whether each listed person's ИНДС line names it otherwise than meant, its
// СТАЖ line gives another period, or
// a row of its written clean is missed (rowsMissed, of meantRowsMissed):
// its key read otherwise.
inline std::vector<bool> meantListLinesMissed(const std::vector<MeantListLine>& listed,
                                              const std::vector<RecordedRow>& rows, const std::vector<bool>& rowsMissed,
                                              const std::string& report) {
  std::vector<bool> missed;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const MeantListLine& meant = listed[i];
    const std::string block = reportBlock(report, meant);
    const std::string names = cp866("\"" + meant.surname + "\",\"" + meant.firstName + "\",\"" + meant.patronymic + "\",");
    bool cleanRowMissed = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      cleanRowMissed = cleanRowMissed || (rows[r].key == 101 + static_cast<int>(i) && rows[r].slip == RowSlip::kClean &&
                                          rows[r].cause == rows[r].line && rowsMissed[r]);
    }
    const std::string period = cp866(",\"" + meant.periodStart + "\",\"" + meant.periodEnd + "\",");
    missed.push_back(block.find(names) == std::string::npos || block.find(period) == std::string::npos ||
                     cleanRowMissed);
  }
  return missed;
}

inline std::vector<bool> meantRowsMissed(const std::vector<RecordedRow>& rows, const std::vector<MeantListLine>& listed,
                                         const std::string& report) {
  // The accrual lines of each person and month, by its key (101 onwards)
  // and the month, in the order the report writes them, which is the
  // sheet's: a row is held as meant by a line at or after the one that held
  // the person's row before, so that a row read otherwise whose amounts
  // happen to add up to a later row's (16436,46 руб. read as 16436 + 46)
  // does not stand for that row.
  std::map<std::pair<int, int>, std::vector<std::pair<std::string, std::string>>> lines;
  const std::string accrual = cp866("\"НЧСЛ\",");
  for (std::size_t person = 0; person < listed.size(); ++person) {
    const int key = 101 + static_cast<int>(person);
    const std::string block = reportBlock(report, listed[person]);
    for (std::size_t line = block.find(accrual); line != std::string::npos; line = block.find(accrual, line + 1)) {
      const std::size_t end = block.find('\r', line);
      const std::string fields = block.substr(line + accrual.size(), end - line - accrual.size());
      const std::size_t first = fields.find(','), second = fields.find(',', first + 1);
      lines[{key, std::stoi(fields.substr(0, first))}].emplace_back(fields.substr(first + 1, second - first - 1),
                                                                     fields.substr(second + 1));
    }
  }
  std::map<std::pair<int, int>, std::size_t> next;  // the first line not yet passed, of each person and month
  std::vector<bool> missed;
  for (const RecordedRow& row : rows) {
    const auto& own = lines[{row.key, row.month}];
    std::size_t& from = next[{row.key, row.month}];
    std::size_t at = from;
    while (at < own.size() && own[at] != std::make_pair(row.amountA, row.amountB)) ++at;
    missed.push_back(at == own.size());
    if (at < own.size()) from = at + 1;
  }
  return missed;
}
