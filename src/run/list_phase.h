#pragma once

#include "input/field_reader.h"
#include "register/person_record.h"
#include "register/register.h"
#include "run/text_writer.h"

// Phase 1, on a reader open on the personnel list: for each line, read the
// key into workingRecord and echo it, stop once the reader has ended or
// failed, read the rest of the line on top of what the previous line left,
// and register a copy when the record qualifies for the year. The key is
// echoed before the end test, so the read that finds the list exhausted
// echoes the previous key once more.
void runListPhase(FieldReader& reader, PersonRecord& workingRecord, Register& persons, TextWriter& console);
