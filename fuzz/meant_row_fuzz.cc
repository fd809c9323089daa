// A sheet row on arbitrary bytes: where the straight reading of the common
// shape takes it, it must mean what the plain reading of its cells means.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "check/meaning.h"
#include "check/plain_cursor.h"
#include "input/memory_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // One row: up to its line end, and nothing a reading stops at.
  bytes = bytes.substr(0, bytes.find('\n'));
  if (bytes.find('\x1A') != std::string_view::npos || bytes.find('\r') != std::string_view::npos) return 0;
  MeantRow straight;
  if (!meantCommonRow(bytes, straight)) return 0;
  PlainCursor plain(std::make_unique<MemorySource>(std::string(bytes)), 15);
  const PlainRow* row = plain.rowAt(0);
  if (row == nullptr || !(meantRow(*row) == straight)) __builtin_trap();
  return 0;
}
