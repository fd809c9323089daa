#include "input/payroll_sheet.h"

#include <cstdint>

#include "input/char_class.h"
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

// The value of a plain amount, digits with at most one point, written from
// p up to end; false when the text is anything else, or when it is too long
// for a one-step read (19 bytes or more, or more digits than a double holds
// exactly). The value is the one the general rules give.
bool plainAmount(const char* p, const char* end, float& value) {
  constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                          1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  if (end - p > 18) return false;
  std::uint64_t mantissa = 0;
  const char* point = nullptr;
  for (const char* c = p; c < end; ++c) {
    unsigned digit = static_cast<unsigned char>(*c) - unsigned{'0'};
    if (digit < 10) {
      mantissa = mantissa * 10 + digit;
    } else if (*c == '.' && point == nullptr) {
      point = c;
    } else {
      return false;
    }
  }
  if (mantissa > (std::uint64_t{1} << 53)) return false;
  // An exact mantissa divided by an exact power of ten rounds once, as the
  // general rule does; such a value needs no clamping to a float.
  std::size_t fractionDigits = point == nullptr ? 0 : static_cast<std::size_t>(end - point - 1);
  value = static_cast<float>(static_cast<double>(mantissa) / kExactPowersOfTen[fractionDigits]);
  return true;
}

// One plain row from at, whose commas and line feeds delimiters gives in
// turn; on success, next is just past its line feed.
bool readPlainRow(const char* at, const char* end, Delimiters& delimiters, SheetRow& row, const char*& next) {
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
      if (!plainAmount(at, close, value)) return false;
      float& sum = column == Column::kAmountA ? amountA : amountB;
      sum = sum + value;
    }
    at = close + 1;
  }
  // The rest of the line, short enough to be skipped in one go.
  do close = delimiters.next();
  while (close != end && *close != '\n');
  if (close == end || static_cast<std::size_t>(close - at) > kLongestSkipped) return false;
  row = {amountA, amountB, key, 0};
  next = close + 1;
  return true;
}

// The general read of a row, column by column. The key keeps its value when
// its read cannot start.
void readRowByColumns(FieldReader& reader, SheetRow& row) {
  row.amountA = 0;
  row.amountB = 0;
  row.status = 0;
  reader.readInteger(row.personKey);
  reader.skipField(kSheetSkip, ',');
  for (Column column : kColumns) {
    if (column == Column::kSkipped || !isDigit(reader.peekChar())) {
      reader.skipField(kSheetSkip, ',');
      continue;
    }
    float value = 0;
    reader.readDecimal(value);
    float& sum = column == Column::kAmountA ? row.amountA : row.amountB;
    sum = sum + value;
    char end;
    reader.readChar(end);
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
  while (count < into.size() && readPlainRow(at, end, delimiters, into[count], at)) ++count;
  return {count, static_cast<std::size_t>(at - begin)};
}

void readSheetRow(FieldReader& reader, SheetRow& row) {
  PlainRows plain = readPlainSheetRows(reader.buffered(), std::span(&row, 1));
  reader.consume(plain.bytes);
  if (plain.rows == 0) readRowByColumns(reader, row);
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
      readRowByColumns(reader, into[count++]);
    }
  }
  return {count, false};
}
