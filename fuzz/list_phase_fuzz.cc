// Arbitrary bytes as a personnel list, read and registered exactly as the run
// does; the console goes to memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/memory_source.h"
#include "run/list_phase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte picks the block size, so that boundaries fall anywhere.
  std::size_t chunk = size > 0 ? data[0] % 17 + 1 : 1;
  FieldReader reader(std::make_unique<MemorySource>(bytes, chunk));
  PersonRecord workingRecord;
  Register persons;
  StringSink sink;
  TextWriter console(sink);
  Unobserved unobserved;
  runListPhase(reader, workingRecord, persons, console, unobserved);
  console.close();
  if (sink.bytes.empty()) __builtin_trap();  // at least one key is echoed
  return 0;
}
