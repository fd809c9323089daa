#pragma once

#include <string>
#include <vector>

// What findDrivePath asks of a folder, for each platform to answer; used
// inside src/system only. A folder "" is the working directory.

// The entries of folder that spell name without regard to ASCII case, in no
// particular order; false with the errno value in error when the folder
// cannot be listed.
bool spellings(const std::string& folder, const std::string& name, std::vector<std::string>& found, int& error);

// Whether path is a folder (after links).
bool isFolder(const std::string& path);

// Whether a file holds no byte; anything but a regular file counts as
// holding some.
bool isEmpty(const std::string& path);

// Whether two regular files hold the same bytes.
bool sameBytes(const std::string& a, const std::string& b);
