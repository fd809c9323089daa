#include "system/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

File::~File() { close(); }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    owned_ = other.owned_;
    other.fd_ = -1;
  }
  return *this;
}

int File::adoptForReading(int fd, File& into) {
  if (fd < 0) return errno;
  into = File(fd, true);
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    into.close();
    return EISDIR;
  }
  return 0;
}

int File::openForReading(const std::string& path, File& into, bool& created) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  created = fd < 0 && errno == ENOENT;
  if (created) fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  const int error = adoptForReading(fd, into);
  if (error != 0) created = false;
  return error;
}

int File::openExisting(const std::string& path, File& into) {
  return adoptForReading(::open(path.c_str(), O_RDONLY | O_CLOEXEC), into);
}

int File::checkCreatable(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) == 0) return EEXIST;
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
