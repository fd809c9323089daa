#include "input/payroll_sheet.h"

#include <cstring>

#include "input/char_class.h"
#include "input/decimal_text.h"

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

// The end of a skipped column that starts at p: just past its comma, or
// nullptr when the column is not within the line, or when it is too long to
// be skipped in one go.
const char* skipPlainColumn(const char* p, const char* end) {
  const char* const limit = static_cast<std::size_t>(end - p) > kLongestSkipped ? p + kLongestSkipped + 1 : end;
  for (; p < limit; ++p) {
    if (*p == ',') return p + 1;
    if (*p == '\n') return nullptr;
  }
  return nullptr;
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

std::size_t readPlainSheetRow(std::string_view text, SheetRow& row) {
  const char* p = text.data();
  const char* const end = p + text.size();
  // A decimal key of at most nine digits, so neither octal nor out of range.
  if (p == end || *p < '1' || *p > '9') return 0;
  std::int32_t key = 0;
  for (const char* keyLimit = p + 9; p < end && p < keyLimit && isDigit(static_cast<unsigned char>(*p)); ++p) {
    key = key * 10 + (*p - '0');
  }
  if (p == end || *p != ',') return 0;
  ++p;
  float amountA = 0, amountB = 0;
  for (Column column : kColumns) {
    if (p == end) return 0;
    if (*p == ',') {
      ++p;
    } else if (column != Column::kSkipped && isDigit(static_cast<unsigned char>(*p))) {
      float value;
      p = readPlainDecimal(p, end, value);
      if (p == nullptr || *p != ',') return 0;
      ++p;
      float& sum = column == Column::kAmountA ? amountA : amountB;
      sum = sum + value;
    } else if ((p = skipPlainColumn(p, end)) == nullptr) {
      return 0;
    }
  }
  // The rest of the line, short enough to be skipped in one go.
  std::size_t rest = static_cast<std::size_t>(end - p);
  const void* lineEnd = std::memchr(p, '\n', rest <= kLongestSkipped ? rest : kLongestSkipped + 1);
  if (lineEnd == nullptr) return 0;
  row = {amountA, amountB, key, 0};
  return static_cast<std::size_t>(static_cast<const char*>(lineEnd) - text.data()) + 1;
}

void readSheetRow(FieldReader& reader, SheetRow& row) {
  if (std::size_t size = readPlainSheetRow(reader.buffered(), row)) {
    reader.consume(size);
    return;
  }
  readRowByColumns(reader, row);
}


