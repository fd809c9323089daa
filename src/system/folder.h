#pragma once

#include <string>

// Creates the folder at path and every folder above it that is missing, with
// the usual mode (0777 less the umask), as mkdir -p does. 0 when the folder
// exists afterwards; else the errno value of the first creation that failed,
// ENOTDIR when a part of path is a file.
int createFolders(const std::string& path);

// Makes the folder at path the working directory, as chdir does; 0 or the
// errno value.
int changeFolder(const std::string& path);

// Whether anything (a file, a folder, a link, even one to nothing) stands at
// path.
bool somethingAt(const std::string& path);

// The absolute path of path after every link, as realpath gives it; for a
// file that does not exist, its folder's so resolved with its name after.
// "" when not even the folder resolves.
std::string canonicalPath(const std::string& path);
