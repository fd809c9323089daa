/*
 * Wraps the system calls behind random bytes, the browser, folder listings and private or scratch
 * files. The functions share no state and need no order among themselves. Those returning int give
 * 0 or the errno value, and results come back through reference parameters.
 */
#include "system/desk_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

int randomBytes(unsigned char* into, std::size_t size) {
  while (size > 0) {
    // getrandom may give fewer bytes than asked, so the loop moves on by what came until size is
    // 0.
    const ssize_t got = getrandom(into, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    into += got;
    size -= static_cast<std::size_t>(got);
  }
  return 0;
}

// Only a failed first fork is reported; whether xdg-open started stays unknown to the caller.
int openBrowser(const std::string& url) {
  // A child that starts xdg-open in a grandchild and ends at once, so that
  // nothing is left to wait for and the browser outlives nothing of ours.
  const pid_t child = fork();
  if (child < 0) return errno;
  if (child == 0) {
    setsid();
    if (fork() == 0) {
      const int nowhere = open("/dev/null", O_RDWR);
      if (nowhere >= 0) {
        dup2(nowhere, 0), dup2(nowhere, 1), dup2(nowhere, 2);
      }
      execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
      // _exit skips the exit handlers and stdio buffers copied from the parent, whose pending
      // output would otherwise be written twice.
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return 0;
}

int listFolder(const std::string& path, std::vector<FolderEntry>& entries) {
  const std::string folder = path.empty() ? "." : path;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return errno;
  while (dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry found;
    found.name = name;
    struct stat status;
    // stat follows links, so a link to a folder counts as a folder; an entry it cannot look at is
    // still listed, by name alone.
    if (stat((folder + "/" + name).c_str(), &status) == 0) {
      found.folder = S_ISDIR(status.st_mode);
      found.size = S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
      found.modified = status.st_mtime;
    }
    entries.push_back(std::move(found));
  }
  return 0;
}

std::string workingFolder() {
  std::unique_ptr<char, void (*)(void*)> path(getcwd(nullptr, 0), std::free);
  return path ? std::string(path.get()) : std::string();
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// mkdtemp fills in the X's within pattern, and path changes only on success.
int makePrivateFolder(std::string& path) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pfdesk-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return errno;  // mode 0700
  path = pattern;
  return 0;
}

// Removes a file or an empty folder; a folder with entries fails.
int removePath(const std::string& path) {
  if (::remove(path.c_str()) != 0) return errno;
  return 0;
}

std::FILE* scratchStream() { return std::tmpfile(); }

int pathFacts(const std::string& path, FolderEntry& entry) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return errno;
  entry.folder = S_ISDIR(status.st_mode);
  entry.size = S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
  entry.modified = status.st_mtime;
  return 0;
}
