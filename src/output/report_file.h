#pragma once

#include "register/register.h"
#include "run/text_writer.h"
#include "run/threads.h"

// The pension report in exchange format 02.50: four header lines, then per
// registered person, numbered from 1, the ИНДС line, its НЧСЛ lines and, unless
// a month needs manual handling, the СТАЖ line. Returns 0, or the errno value
// of a failed read of the register's temporary accrual file (then entries are
// missing and the report is not complete).
// With several threads, parts of the report are made on a second thread
// while this one writes; the bytes are the same.
int writeReport(TextWriter& writer, const Register& persons, Threads threads = Threads::kSeveral);
