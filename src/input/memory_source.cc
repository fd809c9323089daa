/*
 * Copies its own bytes out in pieces, with offset_ marking the next unread one.
 */
#include "input/memory_source.h"

#include <algorithm>
#include <cstring>

// A chunk size of 0 becomes 1, or the first read would already look like the end.
MemorySource::MemorySource(std::string_view bytes, std::size_t chunkSize, int failAfterError)
    : bytes_(bytes), chunkSize_(chunkSize == 0 ? 1 : chunkSize), failAfterError_(failAfterError) {}

ByteSource::Result MemorySource::read(char* into, std::size_t capacity) {
  std::size_t size = std::min({capacity, chunkSize_, bytes_.size() - offset_});
  if (size == 0) return {0, failAfterError_};
  std::memcpy(into, bytes_.data() + offset_, size);
  offset_ += size;
  return {size, 0};
}
