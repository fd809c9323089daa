#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "input/byte_source.h"

// Bytes from memory, handed out at most chunkSize at a time, so that tests
// can put any block boundary anywhere. A non-zero failAfterError makes the
// read that comes after the last byte fail with that errno value.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes, std::size_t chunkSize = 1 << 20,
                        int failAfterError = 0);

  Result read(char* into, std::size_t capacity) override;

 private:
  std::string bytes_;
  std::size_t offset_ = 0;
  std::size_t chunkSize_;
  int failAfterError_;
};
