#include "check/meaning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "check/plain_cursor.h"
#include "input/delimiter_scan.h"
#include "output/cp866.h"
#include "plain/text_class.h"
#include "register/person_record.h"

KeyIdentity keyIdentity(std::string_view cell) {
  KeyIdentity key;
  key.number = plainKey(cell);
  if (!key.number) key.text = plainName(cell);
  return key;
}

MeantPerson meantPerson(const PlainRow& row, DateOrder order) {
  MeantPerson person;
  person.key = keyIdentity(row.cell(0));
  for (std::size_t part = 0; part < 3; ++part) {
    person.name[part] = plainName(row.cell(kSurnameField + part), &person.nameChanges[part]);
  }
  person.insuranceNumber = plainInsuranceNumber(row.cell(kInsuranceField));
  person.employedUntil = plainDate(row.cell(kUntilField), &person.untilForm, order);
  person.employedFrom = plainDate(row.cell(kFromField), &person.fromForm, order);
  // The year's own rules on the values meant.
  PersonRecord record;
  record.insuranceNumber.present = person.insuranceNumber ? 1 : 0;
  record.employedUntilPresent = person.employedUntil ? 1 : 0;
  if (person.employedUntil) record.employedUntil = *person.employedUntil;
  record.employedFromPresent = person.employedFrom ? 1 : 0;
  if (person.employedFrom) record.employedFrom = *person.employedFrom;
  person.selection = selectForYear(record);
  setInsuredPeriod(record);
  person.periodStart = record.insuredPeriod.periodStart;
  person.periodEnd = record.insuredPeriod.periodEnd;
  return person;
}

namespace {

// Whether a cell holds a letter: text, not a number.
bool isText(const std::string& cell) {
  for (const char c : cell) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0xD0) return true;
  }
  return false;
}

}  // namespace

namespace {

// A sheet row's cells: 15 commas.
constexpr std::size_t kSheetCells = 16;

// Whether a cell holds a name: a letter, and no digit.
bool isName(const std::string& cell) {
  for (const char c : cell) {
    if (text_class::isDigit(c)) return false;
  }
  return isText(cell);
}

// Whether a cell is one to three digits and blanks: the whole part of an
// amount, or one or two digits: its decimals.
bool isWhole(const std::string& cell) { return !cell.empty() && plainKey(cell).has_value(); }
bool isDecimals(const std::string& cell) { return (cell.size() == 1 || cell.size() == 2) && plainKey(cell).has_value(); }

}  // namespace

MeantRow meantRow(const PlainRow& row, std::size_t cells, bool restEmpty) {
  MeantRow meant;
  meantRow(row, meant, cells, restEmpty);
  return meant;
}

void meantRow(const PlainRow& row, MeantRow& meant, std::size_t cellCount, bool restEmpty) {
  meant.key = keyIdentity(row.cell(0));
  meant.amountA = meant.amountB = 0;
  meant.decimalComma = meant.thousandsBlanks = meant.currencyWord = meant.skippedAmount = false;
  meant.unclearColumn = 0;
  meant.unclearCell.clear();
  meant.unclearNegative = false;
  meant.nameColumn = 0;
  meant.nameAt = meant.nameSize = 0;
  meant.extraCommasMoveNothing = false;
  // The cells as read, or, after decimal commas, joined again (below).
  std::vector<std::string> joined;
  const std::vector<std::string>* cellsRead = &row.cells;
  static const std::string kEmpty;
  auto cellAt = [&](std::size_t index) -> const std::string& {
    return index < cellsRead->size() ? (*cellsRead)[index] : kEmpty;
  };
  // A decimal comma before the name column leaves one or two digits where
  // the name belongs, and the name in a later column: the commas too many
  // join a whole part and its decimals again, from the left.
  if (isDecimals(row.cell(4))) {
    joined = row.cells;
    joined.resize(std::max<std::size_t>(joined.size(), 15));
    cellsRead = &joined;
    std::vector<std::string>& cells = joined;
    for (std::size_t column = 6; column <= 8; ++column) {
      if (!isText(cells[column - 1])) continue;
      meant.nameColumn = static_cast<int>(column);
      std::size_t extra = column - 5;
      for (std::size_t at = 1; at + 1 < column && extra > 0; ++at) {
        if (isWhole(cells[at]) && isDecimals(cells[at + 1])) {
          cells[at] += "," + cells[at + 1];
          cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(at) + 1);
          --extra;
        }
      }
      break;
    }
  }
  // More cells than a row's 16 where a whole part and its one or two
  // decimals stand side by side: decimal commas (1000,50 or 70,10 руб),
  // joined again from the left, as many as the cells too many.
  const std::size_t cellTotal = cellCount != 0 ? cellCount : row.cells.size();
  std::size_t extra = cellTotal > kSheetCells ? cellTotal - kSheetCells : 0;
  if (meant.nameColumn == 0 && extra > 0) {
    joined = row.cells;
    cellsRead = &joined;
    for (std::size_t at = 1; at + 1 < joined.size() && extra > 0; ++at) {
      if (!isWhole(joined[at]) || joined[at + 1].empty() || !text_class::isDigit(joined[at + 1][0])) continue;
      const PlainAmount amount = plainAmount(joined[at] + "," + joined[at + 1]);
      if (amount.outcome != AmountOutcome::kAmount || !amount.decimalComma) continue;
      joined[at] += "," + joined[at + 1];
      joined.erase(joined.begin() + static_cast<std::ptrdiff_t>(at) + 1);
      --extra;
    }
  }
  // One cell too many left, column 5 empty and a name in column 6 (letters,
  // no digit): an empty cell put in before the name moved it, and every
  // later cell, one column to the right. The row means what it says with
  // that cell taken out: the first amount is the same wherever in columns 2
  // to 5 it stood, and the second is column 7's, where the reading takes the
  // name for none. One cell too few and a name in column 4, column 5 no
  // name: an empty cell left out before the name moved it one column to the
  // left, and the row means what it says with it put back.
  meant.nameMoved = 0;
  if (meant.nameColumn == 0 && extra == 1 && cellAt(4).empty() && isName(cellAt(5))) {
    if (cellsRead != &joined) joined = row.cells, cellsRead = &joined;
    joined.erase(joined.begin() + 4);
    meant.nameMoved = 1;
  } else if (meant.nameColumn == 0 && cellTotal + 1 == kSheetCells && restEmpty && isName(cellAt(3)) &&
             !isText(cellAt(4))) {
    joined = row.cells;
    cellsRead = &joined;
    joined.insert(joined.begin() + 3, std::string());
    meant.nameMoved = -1;
  }
  meant.name = plainName(cellAt(4));
  for (int column : {2, 3, 4, 6, 10, 11, 12}) {
    const std::string& cell = cellAt(static_cast<std::size_t>(column - 1));
    const PlainAmount amount = plainAmount(cell);
    meant.skippedAmount = meant.skippedAmount || (!cell.empty() && !text_class::isDigit(cell[0]));
    if (amount.outcome == AmountOutcome::kNotAnAmount || amount.outcome == AmountOutcome::kTooManyDecimals ||
        amount.outcome == AmountOutcome::kNegative) {
      if (meant.unclearColumn == 0) {
        meant.unclearColumn = column;
        meant.unclearCell = cell;
        meant.unclearNegative = amount.outcome == AmountOutcome::kNegative;
      }
      if (amount.outcome != AmountOutcome::kNegative) continue;
    }
    (column <= 4 ? meant.amountA : meant.amountB) += amount.kopecks;
    meant.decimalComma = meant.decimalComma || amount.decimalComma;
    meant.thousandsBlanks = meant.thousandsBlanks || amount.thousandsBlanks;
    meant.currencyWord = meant.currencyWord || amount.currencyWord;
  }
  if (meant.nameColumn == 0 && cellTotal > kSheetCells && restEmpty && meant.unclearColumn == 0) {
    const std::string& name = cellAt(4);
    bool moveNothing = name.empty() || !text_class::isDigit(name[0]);
    for (std::size_t index = 6; index < cellsRead->size() && moveNothing; ++index) {
      moveNothing = (index >= 9 && index <= 11) || (*cellsRead)[index].empty();
    }
    meant.extraCommasMoveNothing = moveNothing;
  }
  // The comma left out with the empty cell moves only the name, which no
  // amount is read from, and what the reading takes for column 4's amount
  // and column 6's is compared with the row put right.
  if (meant.nameMoved < 0 && meant.unclearColumn == 0) meant.extraCommasMoveNothing = true;
}

namespace {

// The kopecks of an amount cell of the common shape, added to sum; false for
// any other shape.
bool addCommonAmount(std::string_view cell, std::int64_t& sum) {
  std::size_t at = 0;
  std::int64_t roubles = 0;
  while (at < cell.size() && text_class::isDigit(cell[at])) {
    if (at == 15) return false;
    roubles = roubles * 10 + text_class::digitValue(cell[at++]);
  }
  if (at == 0 && !cell.empty()) return false;
  std::int64_t kopecks = 0;
  if (at < cell.size()) {
    const std::size_t decimals = cell.size() - at - 1;
    if (cell[at] != '.' || decimals < 1 || decimals > 2) return false;
    for (std::size_t i = at + 1; i < cell.size(); ++i) {
      if (!text_class::isDigit(cell[i])) return false;
      kopecks = kopecks * 10 + text_class::digitValue(cell[i]);
    }
    if (decimals == 1) kopecks *= 10;
  }
  sum += roubles * 100 + kopecks;
  return true;
}

// A CP866 byte that is a letter: A to Z, a to z, or a Cyrillic one.
bool isCp866Letter(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= 0x80 && byte <= 0xAF) ||
         (byte >= 0xE0 && byte <= 0xF7);
}

}  // namespace

std::size_t meantCommonRow(std::string_view text, MeantRow& meant, bool decodeName) {
  // The first 12 cells, each closed by its comma or the line end, which the
  // delimiters' masks give many bytes at a time; a row with fewer has the
  // rest empty.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  Delimiters delimiters(begin, end);
  std::int64_t number = 0, amountA = 0, amountB = 0;
  std::string_view name;
  const char* at = begin;
  const char* close;
  for (int column = 1;; ++column) {
    close = delimiters.next();
    if (close == end) return 0;
    const std::string_view cell(at, static_cast<std::size_t>(close - at));
    switch (column) {
      case 1:
        if (cell.empty() || cell.size() > 18) return 0;
        for (const char c : cell) {
          if (!text_class::isDigit(c)) return 0;
          number = number * 10 + text_class::digitValue(c);
        }
        break;
      case 2:
      case 3:
      case 4:
        if (!addCommonAmount(cell, amountA)) return 0;
        break;
      case 5:
        name = cell;
        break;
      case 6:
      case 10:
      case 11:
      case 12:
        if (!addCommonAmount(cell, amountB)) return 0;
        break;
      default:
        break;
    }
    if (*close == '\n') break;
    if (column == 12) {
      // The rest of the line means nothing, unless it has more cells than
      // a row's 16: decimal commas may have moved its columns.
      std::size_t cells = 12;
      do close = delimiters.next(), ++cells;
      while (close != end && *close != '\n');
      if (close == end || cells > kSheetCells) return 0;
      break;
    }
    at = close + 1;
  }
  if (std::memchr(begin, '"', static_cast<std::size_t>(close - begin)) != nullptr) return 0;
  if (!name.empty() && (!isCp866Letter(static_cast<unsigned char>(name.front())) || name.back() == ' ' ||
                        name.back() == '\t' || static_cast<unsigned char>(name.back()) == 0xFF)) {
    return 0;
  }
  meant.key.number = number;
  meant.key.text.clear();
  meant.amountA = amountA;
  meant.amountB = amountB;
  meant.name.clear();
  meant.nameAt = meant.nameSize = 0;
  if (decodeName || name.empty()) {
    appendUtf8FromCp866(name, meant.name);
  } else {
    // A line of the common shape is at most 16 cells of at most 18 or 15
    // digits, but its name cell may be long: a name past what the place
    // holds is decoded now.
    const std::size_t nameAt = static_cast<std::size_t>(name.data() - begin);
    if (nameAt + name.size() <= 0xFFFF) {
      meant.nameAt = static_cast<std::uint16_t>(nameAt);
      meant.nameSize = static_cast<std::uint16_t>(name.size());
    } else {
      appendUtf8FromCp866(name, meant.name);
    }
  }
  meant.decimalComma = meant.thousandsBlanks = meant.currencyWord = meant.skippedAmount = false;
  meant.unclearColumn = 0;
  meant.unclearCell.clear();
  meant.unclearNegative = false;
  meant.nameColumn = 0;
  return static_cast<std::size_t>(close - begin) + 1;
}

void decodeName(std::string_view line, MeantRow& meant) {
  if (meant.nameSize == 0) return;
  appendUtf8FromCp866(line.substr(meant.nameAt, meant.nameSize), meant.name);
  meant.nameAt = meant.nameSize = 0;
}

std::string dateText(const CalendarDate& date) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d.%02d.%d", date.day, date.month, date.year);
  return text;
}
