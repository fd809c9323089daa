#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <vector>

#include "input/field_reader.h"
#include "register/register.h"
#include "register/sheet_row.h"
#include "run/credited_row_line.h"
#include "run/threads.h"
#include "run/text_writer.h"

// Phase 2: the twelve payroll sheets "\zarplata\vedzar.1" to ".12" in month
// order. Prints each month's header, credits every row to the first person
// with its key, and echoes every row that added an accrual entry. A failed
// read ends its sheet after the row it happened in. Returns false, after that
// month's header, when a sheet can be neither opened nor created, or cannot
// be read (then one line on errors names it).
bool runMonthPass(FieldReader& reader, Register& persons, TextWriter& console, std::FILE* errors,
                  Threads threads = Threads::kSeveral);

// The steps of the pass, on their own for the tests and fuzz targets.

// The amounts of each row as its credited-row line shows them; made for
// the rows with a first amount that is not zero, which are the only ones
// that can be credited.
void formatEchoAmounts(std::span<const SheetRow> rows, std::vector<CreditedRowLines::Amounts>& amounts);
// Credits rows of a month in order, and echoes each row that was credited,
// with its amounts as made by formatEchoAmounts, or made here when amounts
// is empty.
void creditRows(std::span<const SheetRow> rows, std::span<const CreditedRowLines::Amounts> amounts, int month,
                Register& persons, CreditedRowLines& echo, TextWriter& console);
// One month's sheet, on a reader open on it, read and credited in turn.
void creditSheet(FieldReader& reader, int month, Register& persons, TextWriter& console);
