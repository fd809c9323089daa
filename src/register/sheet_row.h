#pragma once

#include <cstdint>

// One payroll-sheet row as read. The sheets carry no status column, so
// status is always 0 as read.
struct SheetRow {
  float amountA = 0;  // columns 2, 3 and 4
  float amountB = 0;  // columns 6, 10, 11 and 12
  std::int32_t personKey = 0;
  std::int32_t status = 0;
};
