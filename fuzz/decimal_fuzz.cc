// The decimal read on arbitrary bytes, once with the whole input in one block
// (where plain amounts are read straight from the buffer) and once a byte at
// a time: values, flags and what stays unread must agree.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/field_reader.h"
#include "input/memory_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FieldReader whole(std::make_unique<MemorySource>(bytes));
  FieldReader bytewise(std::make_unique<MemorySource>(bytes, 1));
  for (int read = 0; read < 64; ++read) {
    float a = -1.0f, b = -1.0f;
    whole.readDecimal(a);
    bytewise.readDecimal(b);
    if (std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(b)) __builtin_trap();
    if (whole.atEnd() != bytewise.atEnd() || whole.hasFailed() != bytewise.hasFailed()) __builtin_trap();
    if (whole.hasFailed()) break;
    char x = 0, y = 0;
    whole.readChar(x);  // step over what ended the number
    bytewise.readChar(y);
    if (x != y || whole.hasFailed() != bytewise.hasFailed()) __builtin_trap();
    if (whole.hasFailed()) break;
  }
  return 0;
}
