#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Writes UTF-8 text for people (a usage, a hint, a failure) to stream: as
// its bytes, except to a Windows console, which is handed the text as
// UTF-16 so that Russian words show as they are whatever its code page (a
// console set to CP866 for pfreport's progress shows UTF-8 bytes garbled).
// Allocates nothing, so that it may tell of running out of memory.
void writeText(std::FILE* stream, std::string_view text);

// The same for what a printf format makes of the values (the format is the
// run's language's, from a table of texts); it allocates.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void writeFormatted(std::FILE* stream, const char* format, ...);
