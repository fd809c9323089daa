#include "input/payroll_sheet.h"

#include <cstdint>
#include <iterator>

#include "input/char_class.h"
#include "input/decimal_text.h"
#include "input/delimiter_scan.h"

namespace {

constexpr std::size_t kSheetSkip = 500;

// What each of the columns 2 to 15 adds to.
enum class Column { kSkipped, kAmountA, kAmountB };
constexpr Column kColumns[] = {
    Column::kAmountA, Column::kAmountA, Column::kAmountA,  // 2, 3, 4
    Column::kSkipped,                                      // 5
    Column::kAmountB,                                      // 6
    Column::kSkipped, Column::kSkipped, Column::kSkipped,  // 7, 8, 9
    Column::kAmountB, Column::kAmountB, Column::kAmountB,  // 10, 11, 12
    Column::kSkipped, Column::kSkipped, Column::kSkipped,  // 13, 14, 15
};

// A skip moves at most 499 bytes and then stops without looking further, so
// only a field of at most 498 bytes is passed over with its delimiter.
constexpr std::size_t kLongestSkipped = kSheetSkip - 2;

// One plain row from at, whose commas and line feeds delimiters gives in
// turn; on success, next is just past its line feed, and commas counts the
// row's commas.
bool readPlainRow(const char* at, const char* end, Delimiters& delimiters, SheetRow& row, const char*& next,
                  int& commas) {
  // A decimal key of one to nine digits, so neither octal nor out of range.
  const char* close = delimiters.next();
  if (close == end || *close != ',' || close == at || close - at > 9 || *at == '0') return false;
  std::int32_t key = 0;
  for (; at < close; ++at) {
    unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
    if (digit >= 10) return false;
    key = key * 10 + static_cast<std::int32_t>(digit);
  }
  at = close + 1;
  float amountA = 0, amountB = 0;
  for (Column column : kColumns) {
    // Every column ends at its comma on the same line, and is short enough
    // to be skipped in one go.
    close = delimiters.next();
    if (close == end || *close != ',' || static_cast<std::size_t>(close - at) > kLongestSkipped) return false;
    if (column != Column::kSkipped && close != at && isDigit(static_cast<unsigned char>(*at))) {
      float value;
      if (!plainDecimalValue(at, close, value)) return false;
      float& sum = column == Column::kAmountA ? amountA : amountB;
      sum = sum + value;
    }
    at = close + 1;
  }
  // The rest of the line, short enough to be skipped in one go.
  int restCommas = 0;
  for (close = delimiters.next(); close != end && *close != '\n'; close = delimiters.next()) ++restCommas;
  if (close == end || static_cast<std::size_t>(close - at) > kLongestSkipped) return false;
  row = {amountA, amountB, key, 0};
  next = close + 1;
  commas = 1 + static_cast<int>(std::size(kColumns)) + restCommas;
  return true;
}

// The general read of a row, column by column. The key keeps its value when
// its read cannot start. What it sees goes to notes, when there are any.
void readRowByColumns(FieldReader& reader, SheetRow& row, ColumnNotes* notes) {
  row.amountA = 0;
  row.amountB = 0;
  row.status = 0;
  reader.readInteger(row.personKey);
  reader.skipField(kSheetSkip, ',');
  for (int number = 1; Column column : kColumns) {
    ++number;
    if (column == Column::kSkipped || !isDigit(reader.peekChar())) {
      if (notes != nullptr && column != Column::kSkipped) {
        const int first = reader.peekChar();
        if (first != -1 && first != ',' && first != '\n') {
          notes->skipped.push_back({reader.offset(), number, static_cast<char>(first)});
        }
      }
      reader.skipField(kSheetSkip, ',');
      continue;
    }
    float value = 0;
    reader.readDecimal(value);
    float& sum = column == Column::kAmountA ? row.amountA : row.amountB;
    sum = sum + value;
    char end = 0;
    reader.readChar(end);
    if (notes != nullptr && end != ',' && !reader.hasFailed()) notes->shifts.push_back({reader.offset() - 1, number, end});
  }
  reader.skipField(kSheetSkip, '\n');
}

}  // namespace

PlainRows readPlainSheetRows(std::string_view text, std::span<SheetRow> into) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  Delimiters delimiters(begin, end);
  const char* at = begin;
  std::size_t count = 0;
  int commas;
  while (count < into.size() && readPlainRow(at, end, delimiters, into[count], at, commas)) ++count;
  return {count, static_cast<std::size_t>(at - begin)};
}

std::size_t readPlainSheetRow(std::string_view text, SheetRow& row, int& commas) {
  Delimiters delimiters(text.data(), text.data() + text.size());
  const char* next;
  if (!readPlainRow(text.data(), text.data() + text.size(), delimiters, row, next, commas)) return 0;
  return static_cast<std::size_t>(next - text.data());
}

void readSheetRow(FieldReader& reader, SheetRow& row) {
  PlainRows plain = readPlainSheetRows(reader.buffered(), std::span(&row, 1));
  reader.consume(plain.bytes);
  if (plain.rows == 0) readRowByColumns(reader, row, nullptr);
}

void readSheetRowByColumns(FieldReader& reader, SheetRow& row, ColumnNotes& notes) {
  readRowByColumns(reader, row, &notes);
}

SheetRowsRead readSheetRows(FieldReader& reader, std::span<SheetRow> into) {
  std::size_t count = 0;
  while (count < into.size()) {
    if (reader.peekChar() == -1) return {count, true};
    PlainRows plain = readPlainSheetRows(reader.buffered(), into.subspan(count));
    reader.consume(plain.bytes);
    count += plain.rows;
    if (plain.rows == 0) {
      // A row whose key read cannot start (only whitespace is left) keeps
      // the key 0 of a new row; it can credit nothing.
      into[count] = SheetRow{};
      readRowByColumns(reader, into[count++], nullptr);
    }
  }
  return {count, false};
}
