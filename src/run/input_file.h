#pragma once

#include <string>
#include <string_view>

#include "input/field_reader.h"

// The file operations of the FieldReader.

// Opens the named file (a DOS path, see resolveDrivePath) for reading. A file
// that does not exist is created empty, and its first read meets the end.
// Sets the failed flag, and only then, when the file can be neither opened
// nor created (a directory on the path is missing, or the reader already has
// a file open); a successful open leaves the flags as they were.
void openInput(FieldReader& reader, std::string_view dosPath);

// Closes the open file and, when that works, clears both flags. Closing a
// reader with no file open, or a close the system refuses, sets failed.
void closeInput(FieldReader& reader);
