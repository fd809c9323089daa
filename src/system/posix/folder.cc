#include "system/folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// 0 when path is a folder, ENOTDIR when it is something else, else the
// errno value of the look.
int folderAt(const std::string& path) {
  struct stat facts;
  if (stat(path.c_str(), &facts) != 0) return errno;
  return S_ISDIR(facts.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

int createFolders(const std::string& path) {
  // Each prefix that ends before a '/', then path itself.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    if (end == std::string::npos) break;
  }
  return folderAt(path);
}

int changeFolder(const std::string& path) { return chdir(path.c_str()) == 0 ? 0 : errno; }

bool somethingAt(const std::string& path) {
  struct stat facts;
  return lstat(path.c_str(), &facts) == 0;
}

std::string canonicalPath(const std::string& path) {
  std::string resolved;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    resolved = real;
    std::free(real);
    return resolved;
  }
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  char* realFolder = ::realpath(folder.c_str(), nullptr);
  if (realFolder == nullptr) return "";
  resolved = std::string(realFolder) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
  std::free(realFolder);
  return resolved;
}
