#pragma once

#include <cstddef>
#include <cstdint>

// An unlinked temporary file, gone with its last descriptor: the run keeps
// records there that do not fit in memory. Every operation gives 0 or the
// errno value of its failure.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int create();
  bool isOpen() const { return fd_ >= 0; }
  // All of size bytes at offset; a short write is a failure (ENOSPC).
  int writeAt(std::uint64_t offset, const void* data, std::size_t size);
  // Exactly size bytes from offset; a file that ends before is a failure (EIO).
  int readAt(std::uint64_t offset, void* into, std::size_t size) const;

 private:
  int fd_ = -1;
};
