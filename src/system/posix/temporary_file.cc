#include "system/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "system/signal_cleanup.h"

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
}

int TemporaryFile::create() {
  const std::string dir = "/tmp";
  // O_TMPFILE gives a file without a name; where the file system lacks it,
  // a named one is unlinked at once.
  fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return 0;
  std::string pattern = dir + "/pfreport-XXXXXX";
  // A signal between the two would leave the named file behind.
  SignalHold hold;
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return errno;
  ::unlink(pattern.c_str());
  return 0;
}

int TemporaryFile::writeAt(std::uint64_t offset, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t written = ::pwrite(fd_, bytes, size, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    bytes += written;
    size -= static_cast<std::size_t>(written);
    offset += static_cast<std::uint64_t>(written);
  }
  return 0;
}

int TemporaryFile::readAt(std::uint64_t offset, void* into, std::size_t size) const {
  char* bytes = static_cast<char*>(into);
  while (size > 0) {
    ssize_t got = ::pread(fd_, bytes, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return 0;
}
