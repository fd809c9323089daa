/*
 * Answers the path search's questions with POSIX calls, each time from the disk as it then is,
 * keeping nothing between calls. stat is used throughout, so a link counts as what it leads to.
 */
#include "system/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

bool spellings(const std::string& folder, const std::string& name, std::vector<std::string>& found, int& error) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) {
    error = errno;
    return false;
  }
  while (dirent* entry = readdir(dir.get())) {
    if (std::string_view(entry->d_name).size() == name.size() && strcasecmp(entry->d_name, name.c_str()) == 0) {
      found.push_back(entry->d_name);
    }
  }
  return true;
}

bool isFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isEmpty(const std::string& path) {
  struct stat status;
  // A failed stat gives false too, so a file that cannot be examined counts as holding data.
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
}

bool sameBytes(const std::string& a, const std::string& b) {
  struct stat statusA, statusB;
  if (stat(a.c_str(), &statusA) != 0 || stat(b.c_str(), &statusB) != 0) return false;
  // Differing sizes settle the answer without opening either file.
  if (!S_ISREG(statusA.st_mode) || !S_ISREG(statusB.st_mode) || statusA.st_size != statusB.st_size) return false;
  int fdA = open(a.c_str(), O_RDONLY | O_CLOEXEC), fdB = open(b.c_str(), O_RDONLY | O_CLOEXEC);
  bool same = fdA >= 0 && fdB >= 0;
  std::vector<char> blockA(1 << 16), blockB(1 << 16);
  while (same) {
    ssize_t gotA = read(fdA, blockA.data(), blockA.size());
    // Asks b for just as many bytes as a gave, so that both blocks cover the same offsets even
    // after a short read of a.
    ssize_t gotB = gotA > 0 ? read(fdB, blockB.data(), static_cast<std::size_t>(gotA)) : 0;
    if (gotA <= 0) {
      // 0 is the end of a with no difference met; a read error counts as different.
      same = gotA == 0;
      break;
    }
    same = gotB == gotA && std::equal(blockA.begin(), blockA.begin() + gotA, blockB.begin());
  }
  if (fdA >= 0) close(fdA);
  if (fdB >= 0) close(fdB);
  return same;
}

