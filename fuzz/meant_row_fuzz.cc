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
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  MeantRow straight;
  const std::size_t taken = meantCommonRow(text, straight);
  if (taken == 0) return 0;
  // One row: up to its line end, which is where the straight reading stops,
  // and nothing a reading stops at.
  const std::size_t lineEnd = text.find('\n');
  if (taken != lineEnd + 1) __builtin_trap();
  const std::string_view bytes = text.substr(0, lineEnd);
  if (bytes.find('\x1A') != std::string_view::npos || bytes.find('\r') != std::string_view::npos) return 0;
  PlainCursor plain(std::make_unique<MemorySource>(std::string(bytes)), 15);
  const PlainRow* row = plain.rowAt(0);
  if (row == nullptr || !(meantRow(*row) == straight)) __builtin_trap();
  return 0;
}
