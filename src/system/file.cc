// File's platform-free part; the rest is in posix/file.cc or windows/file.cc.

#include "system/file.h"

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
