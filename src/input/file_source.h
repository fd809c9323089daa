#pragma once

#include <memory>
#include <string>

#include "input/byte_source.h"

// Opens the file at path (already mapped onto the file system) as a source;
// a file that does not exist is created empty. Gives 0, or the errno value
// when the file can be neither opened nor created.
int openFileSource(const std::string& path, std::unique_ptr<ByteSource>& into);
