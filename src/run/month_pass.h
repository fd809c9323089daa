#pragma once

#include <cstdio>

#include "input/field_reader.h"
#include "register/register.h"
#include "run/text_writer.h"

// Phase 2: the twelve payroll sheets "\zarplata\vedzar.1" to ".12" in month
// order. Prints each month's header, credits every row to the first person
// with its key, and echoes every row that added an accrual entry. A failed
// read ends its sheet after the row it happened in. Returns false, after that
// month's header, when a sheet can be neither opened nor created, or cannot
// be read (then one line on errors names it).
// One month's sheet, on a reader open on it: reads rows while peekChar gives
// a byte, credits each and echoes each credited row.
void creditSheet(FieldReader& reader, int month, Register& persons, TextWriter& console);

bool runMonthPass(FieldReader& reader, Register& persons, TextWriter& console, std::FILE* errors);
