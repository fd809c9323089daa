// Arbitrary bytes as a personnel list, read and registered exactly as the run
// does, twice: once in blocks of 1 to 17 bytes (the first byte picks the
// size, so that boundaries fall anywhere) and once whole. Where the blocks
// end must change nothing: the same keys echoed, the same persons
// registered with the same fields, the same lines told to an observer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "input/memory_source.h"
#include "run/list_phase.h"

namespace {

// What the list phase told, line by line.
struct Told {
  std::vector<std::uint64_t> lines;  // offset, end offset and base of each line read
  std::uint64_t endedAt = ~std::uint64_t{0};
  void on(const ListLineRead& e) { lines.insert(lines.end(), {e.offset, e.endOffset, std::uint64_t(e.keyBase)}); }
  void on(const ListEnded& e) { endedAt = e.offset; }
};

struct Read {
  std::string console;
  Register persons;
  Told told;
};

void readList(std::string_view bytes, std::size_t chunk, Read& read) {
  FieldReader reader(std::make_unique<MemorySource>(bytes, chunk));
  PersonRecord workingRecord;
  StringSink sink;
  TextWriter console(sink);
  runListPhase(reader, workingRecord, read.persons, console, read.told);
  console.close();
  read.console = sink.bytes;
}

bool sameText(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool samePerson(const PersonRecord& a, const PersonRecord& b) {
  return a.personKey == b.personKey && sameText(a.name.surname, b.name.surname) &&
         sameText(a.name.firstName, b.name.firstName) && sameText(a.name.patronymic, b.name.patronymic) &&
         a.insuranceNumber.present == b.insuranceNumber.present &&
         sameText(a.insuranceNumber.group1, b.insuranceNumber.group1) &&
         sameText(a.insuranceNumber.group2, b.insuranceNumber.group2) &&
         sameText(a.insuranceNumber.group3, b.insuranceNumber.group3) &&
         sameText(a.insuranceNumber.checkGroup, b.insuranceNumber.checkGroup) &&
         a.employedFromPresent == b.employedFromPresent && a.employedFrom == b.employedFrom &&
         a.employedUntilPresent == b.employedUntilPresent && a.employedUntil == b.employedUntil;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t chunk = size > 0 ? data[0] % 17 + 1 : 1;
  Read inBlocks, whole;
  readList(bytes, chunk, inBlocks);
  readList(bytes, 1 << 20, whole);
  if (inBlocks.console != whole.console || inBlocks.told.lines != whole.told.lines ||
      inBlocks.told.endedAt != whole.told.endedAt) {
    __builtin_trap();
  }
  if (inBlocks.persons.personCount() != whole.persons.personCount()) __builtin_trap();
  for (std::size_t i = 0; i < whole.persons.personCount(); ++i) {
    if (!samePerson(inBlocks.persons.persons()[i], whole.persons.persons()[i])) __builtin_trap();
  }
  // Every line read echoes its key, and the read that ends the list once more.
  std::size_t echoed = 0;
  for (char c : whole.console) echoed += c == '\n';
  if (echoed != whole.told.lines.size() / 3 + 1) __builtin_trap();
  return 0;
}
