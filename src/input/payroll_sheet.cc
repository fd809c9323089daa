#include "input/payroll_sheet.h"

#include "input/char_class.h"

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

}  // namespace

void readSheetRow(FieldReader& reader, SheetRow& row) {
  readSheetKey(reader, row);
  readSheetAmounts(reader, row);
}

void readSheetKey(FieldReader& reader, SheetRow& row) {
  row.amountA = 0;
  row.amountB = 0;
  row.status = 0;
  reader.readInteger(row.personKey);
  reader.skipField(kSheetSkip, ',');
}

void readSheetAmounts(FieldReader& reader, SheetRow& row) {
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
