#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/file.h"
#include "system/replacement_file.h"

// What a ReplacementFile (system/replacement_file.cc, the same on every
// platform: the temporary's name, the steps, the write-back bookkeeping)
// asks of the platform; src/system/posix/replacement_file.cc and
// src/system/windows/replacement_file.cc answer. Used inside src/system only.
// Every operation gives 0 or an errno value (or a SystemError).

// The characters that end a folder's name in a path.
extern const char* const kFolderSeparators;

// 0 when nothing, a regular file or (with LinkAtPath::kReplaced) a link
// stands at path, else why the file there must not be replaced.
int replaceable(const std::string& path, LinkAtPath link);

// Starts the disk's write-back of length bytes of file from offset, and
// returns without waiting for it.
void startWriteBack(const File& file, std::uint64_t offset, std::uint64_t length);

// Gives file, all written, its owner and mode (forcedMode when not below 0,
// else those of the regular file at path, else a new file's) and flushes
// it to disk; file stays open.
int settleReplacement(const File& file, const std::string& path, int forcedMode);

// Renames temporary over path so that the new name lasts through a power cut.
int renameOver(const std::string& temporary, const std::string& path);

// Removes the file at path, if it can.
void removeFile(const std::string& path);

// The names in folder ("" for the working directory) that start with prefix.
std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix);
