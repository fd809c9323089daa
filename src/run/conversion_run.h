#pragma once

#include <cstdio>

#include "output/text_writer.h"
#include "system/worker.h"

// The whole conversion, in the working directory: the list phase, the month
// pass, the period phase with the summary line, the report out.txt and the
// manual-handling list hand.txt. Progress goes to console; a failure is told
// in one line on errors.
//
// Exit status: 0 after a complete run, with out.txt and hand.txt replaced;
// 1, before any output file is touched, when another run holds the folder,
// when an input's name cannot be settled, or when the personnel list or a
// sheet can be neither opened nor created, or cannot be read; 2 when out.txt
// or hand.txt was not replaced (it could not be written, or the run ran out
// of memory): the old file stays as it was. Each failure prints one line on
// errors.
//
// With Threads::kOne every phase keeps to the calling thread; the result is
// the same.
int runConversion(TextWriter& console, std::FILE* errors, Threads threads = Threads::kSeveral);
