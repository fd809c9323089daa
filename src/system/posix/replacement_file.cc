// What a ReplacementFile asks of POSIX (system/replacement_platform.h).

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "system/replacement_platform.h"

namespace {

// The mode a newly created file gets: 0666 less the process's umask.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

const char* const kFolderSeparators = "/";

int replaceable(const std::string& path, LinkAtPath link) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISREG(status.st_mode)) return 0;
  if (S_ISLNK(status.st_mode)) return link == LinkAtPath::kReplaced ? 0 : kIsLink;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (S_ISFIFO(status.st_mode)) return kIsFifo;
  if (S_ISSOCK(status.st_mode)) return kIsSocket;
  return kIsDevice;
}

void startWriteBack(const File& file, std::uint64_t offset, std::uint64_t length) {
  ::sync_file_range(file.descriptor(), static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

int settleReplacement(const File& file, const std::string& path, int forcedMode, bool flush) {
  const int fd = file.descriptor();
  struct stat old;
  if (forcedMode >= 0) {
    if (::fchmod(fd, static_cast<mode_t>(forcedMode)) != 0) return errno;
  } else if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    // Another owner can be kept only with the right to give files away;
    // without it the file stays the run's own.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) return errno;
    if (::fchmod(fd, old.st_mode & 07777) != 0) return errno;
  } else if (::fchmod(fd, newFileMode()) != 0) {
    return errno;
  }
  return !flush || ::fsync(fd) == 0 ? 0 : errno;
}

int keepAside(const std::string& path, const std::string& aside) {
  ::unlink(aside.c_str());
  // A second name of the same file (of the link itself, never what it
  // points to); where the file system has none, the file is moved.
  if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), 0) == 0) return 0;
  if (errno != EPERM && errno != ENOTSUP && errno != EMLINK) return errno;
  return ::rename(path.c_str(), aside.c_str()) == 0 ? 0 : errno;
}

int syncFolder(const std::string& folder) {
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  const int error = ::fsync(dir) == 0 ? 0 : errno;
  ::close(dir);
  // A file system whose folders take no flush (EINVAL) keeps its entries
  // as it may.
  return error == EINVAL ? 0 : error;
}

void removeEmptyFolder(const std::string& path) { ::rmdir(path.c_str()); }

int renameOver(const std::string& temporary, const std::string& path, bool flushFolder) {
  if (::rename(temporary.c_str(), path.c_str()) != 0) return errno;
  if (!flushFolder) return 0;
  // The new name lasts through a power cut once the folder is flushed too.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) return names;
  while (dirent* entry = readdir(dir.get())) {
    if (std::string_view(entry->d_name).starts_with(prefix)) names.push_back(entry->d_name);
  }
  return names;
}
