#pragma once

#include <memory>
#include <string>

#include "input/byte_source.h"

// Opens the file at path (already mapped onto the file system) as a source;
// a file that does not exist is created empty, and created says so. Gives
// 0, or the errno value when the file can be neither opened nor created.
int openFileSource(const std::string& path, std::unique_ptr<ByteSource>& into, bool& created);
// The same for a file that exists; one that does not gives ENOENT.
int openExistingFileSource(const std::string& path, std::unique_ptr<ByteSource>& into);
