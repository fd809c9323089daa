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

// The folder of path ("" for the working directory), with its separator,
// and its last name.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

// Tells the test hook (setReplacementStepHook) that step of path is reached.
void reach(ReplacementStep step, const std::string& path);

// 0 when nothing, a regular file or (with LinkAtPath::kReplaced) a link
// stands at path, else why the file there must not be replaced.
int replaceable(const std::string& path, LinkAtPath link);

// Starts the disk's write-back of length bytes of file from offset, and
// returns without waiting for it.
void startWriteBack(const File& file, std::uint64_t offset, std::uint64_t length);

// Gives file, all written, its owner and mode (forcedMode when not below 0,
// else those of the regular file at path, else a new file's) and, with
// flush, flushes it to disk; file stays open.
int settleReplacement(const File& file, const std::string& path, int forcedMode, bool flush);

// Keeps the file (or link) at path also at aside, replacing whatever stands
// there, so that a rename over path can be undone: a second name for the
// same file where the system has them (POSIX), else path moved to aside.
int keepAside(const std::string& path, const std::string& aside);

// Flushes folder's entries (made, renamed, removed) to disk; "" is the
// working directory.
int syncFolder(const std::string& folder);

// Removes the folder at path if it is empty.
void removeEmptyFolder(const std::string& path);

// Renames temporary over path; with flushFolder, so that the new name lasts
// through a power cut.
int renameOver(const std::string& temporary, const std::string& path, bool flushFolder = true);

// Removes the file at path, if it can.
void removeFile(const std::string& path);

// The names in folder ("" for the working directory) that start with prefix.
std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix);
