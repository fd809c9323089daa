#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What pfdesk asks of the operating system beyond the files of a run: the
// system's random source for its secrets, the user's browser, the entries
// of a folder for the page's folder step, and a scratch place of its own
// for what the libraries write to a stream or a file. Every operation gives
// 0 or the errno value of its failure.

// Fills size bytes from the system's random source (getrandom,
// BCryptGenRandom).
int randomBytes(unsigned char* into, std::size_t size);

// Opens url in the user's browser, the system's way (xdg-open, ShellExecuteW),
// without waiting for it.
int openBrowser(const std::string& url);

// One entry of a folder, links followed.
struct FolderEntry {
  std::string name;
  bool folder = false;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // seconds since 1970-01-01 UTC
};

// The entries of the folder at path ("" the working directory), without "."
// and "..", in no particular order.
int listFolder(const std::string& path, std::vector<FolderEntry>& entries);

// The working directory as an absolute path; "" when it has none.
std::string workingFolder();

// The user's home folder; "" when there is none.
std::string homeFolder();

// A new folder that the user alone may enter, in the system's temporary
// folder; path then holds it.
int makePrivateFolder(std::string& path);

// Removes the file or the empty folder at path.
int removePath(const std::string& path);

// A stream for reading and writing that no other program sees, gone when it
// is closed; nullptr when none can be made.
std::FILE* scratchStream();

// What stands at path (links followed): its size and time; name is left as
// it is. ENOENT when nothing does.
int pathFacts(const std::string& path, FolderEntry& entry);
