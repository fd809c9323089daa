// File's platform-free part; the rest is in posix/file.cc or windows/file.cc.

#include "system/file.h"

#include <algorithm>

File::~File() { close(); }

// Closes the descriptor held so far before taking the other's, and leaves the other at -1 so that
// only one File closes it.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    owned_ = other.owned_;
    other.fd_ = -1;
  }
  return *this;
}

int readWholeFile(const std::string& path, std::string& bytes, std::size_t most) {
  File file;
  if (int error = File::openExisting(path, file)) return error;
  char block[1 << 16];
  // A read may give less than asked, so only zero bytes mean the end.
  for (std::size_t read = 0; read < most;) {
    std::size_t got = 0;
    if (int error = file.read(block, std::min(sizeof block, most - read), got)) return error;
    if (got == 0) break;
    bytes.append(block, got);
    read += got;
  }
  return file.close();
}
