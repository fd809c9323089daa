#include "system/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// O_NONBLOCK makes opening a FIFO that has no writer return at once instead
// of waiting for one; the type is then known from fstat, before any read.
constexpr int kReadingFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// The error for a file of mode that is not regular, or 0 for a regular one.
int notRegular(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  if (S_ISDIR(mode)) return EISDIR;
  if (S_ISFIFO(mode)) return kIsFifo;
  if (S_ISSOCK(mode)) return kIsSocket;
  return kIsDevice;
}

// Why path could not be opened for reading, given the open's error: what
// stands there says more than ENOENT or EEXIST (a link to nothing) or ENXIO
// (a socket).
int openFailure(int error, const std::string& path) {
  struct stat status;
  if ((error == ENOENT || error == EEXIST) && ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) return kLinkToNothing;
  if (error == ENXIO && ::stat(path.c_str(), &status) == 0 && notRegular(status.st_mode) != 0) {
    return notRegular(status.st_mode);
  }
  return error;
}

}  // namespace

int File::adoptForReading(int fd, const std::string& path, File& into) {
  if (fd < 0) return openFailure(errno, path);
  File file(fd, true);
  struct stat status;
  if (::fstat(fd, &status) != 0) return errno;
  if (int error = notRegular(status.st_mode)) return error;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  into = std::move(file);
  return 0;
}

int File::openForReading(const std::string& path, File& into, bool& created) {
  int fd = ::open(path.c_str(), kReadingFlags);
  created = fd < 0 && errno == ENOENT;
  if (created) {
    // O_EXCL meets a link to nothing with EEXIST: no file is created through it.
    fd = ::open(path.c_str(), kReadingFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  }
  const int error = adoptForReading(fd, path, into);
  if (error != 0) created = false;
  return error;
}

int File::openExisting(const std::string& path, File& into) {
  return adoptForReading(::open(path.c_str(), kReadingFlags), path, into);
}

int File::checkCreatable(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) == 0) return ::stat(path.c_str(), &status) == 0 ? EEXIST : kLinkToNothing;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (::stat(folder.c_str(), &status) != 0) return errno;
  if (!S_ISDIR(status.st_mode)) return ENOTDIR;
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

int File::createUnique(std::string& pattern, File& into) {
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  into = File(fd, true);
  return 0;
}

int File::lockFolder(const std::string& path, File& into) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  into = File(fd, true);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

File File::standardOutput() { return File(STDOUT_FILENO, false); }

int File::read(char* into, std::size_t capacity, std::size_t& got) {
  for (;;) {
    ssize_t size = ::read(fd_, into, capacity);
    if (size >= 0) {
      got = static_cast<std::size_t>(size);
      return 0;
    }
    if (errno != EINTR) {
      got = 0;
      return errno;
    }
  }
}

int File::write(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int File::close() {
  if (fd_ < 0) return 0;
  int fd = fd_;
  fd_ = -1;
  if (!owned_) return 0;
  // After EINTR the descriptor is gone all the same on Linux.
  return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}
