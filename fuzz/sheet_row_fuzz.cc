// Sheet rows on arbitrary bytes, once with the whole input in one block
// (where plain rows are read many at a time) and once a byte at a time
// (where every row is read column by column): rows, flags and what stays
// unread must agree.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <span>

#include "input/field_reader.h"
#include "input/memory_source.h"
#include "input/payroll_sheet.h"

namespace {

bool same(const SheetRow& a, const SheetRow& b) {
  return std::bit_cast<std::uint32_t>(a.amountA) == std::bit_cast<std::uint32_t>(b.amountA) &&
         std::bit_cast<std::uint32_t>(a.amountB) == std::bit_cast<std::uint32_t>(b.amountB) &&
         a.personKey == b.personKey && a.status == b.status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FieldReader whole(std::make_unique<MemorySource>(bytes));
  FieldReader bytewise(std::make_unique<MemorySource>(bytes, 1));
  // A few rows at a time from the whole input; each compared with the rows
  // read one by one from the other.
  SheetRow rows[3];
  for (SheetRowsRead read{0, false}; !read.ended;) {
    read = readSheetRows(whole, rows);
    for (const SheetRow& row : std::span(rows).first(read.rows)) {
      if (bytewise.peekChar() == -1) __builtin_trap();
      SheetRow other;
      readSheetRow(bytewise, other);
      if (!same(row, other)) __builtin_trap();
    }
  }
  if (bytewise.peekChar() != -1) __builtin_trap();
  if (whole.atEnd() != bytewise.atEnd() || whole.hasFailed() != bytewise.hasFailed()) __builtin_trap();
  return 0;
}
