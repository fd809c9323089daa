#pragma once

#include <cstdio>
#include <string_view>

#include "input/field_reader.h"

// A read error after a successful open is not the end of the input: the run
// must not go on with part of a file. Returns false after writing one line
// naming the file and the system's reason on errors.
bool acceptInput(const FieldReader& reader, std::string_view dosPath, std::FILE* errors);

// The line itself, for the errno value readError.
void reportUnreadable(std::string_view dosPath, int readError, std::FILE* errors);
