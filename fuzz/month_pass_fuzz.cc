// Arbitrary bytes as one payroll sheet against a small register.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/memory_source.h"
#include "run/month_pass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t chunk = size > 0 ? data[0] % 17 + 1 : 1;
  Register persons(/*accrualsInMemory=*/4);  // exercise the temporary file too
  for (std::int32_t key : {0, 1, 7, 8, 7}) {
    PersonRecord person;
    person.personKey = key;
    person.insuranceNumber.present = 1;
    persons.addPerson(person);
  }
  FieldReader reader;
  reader.attach(std::make_unique<MemorySource>(bytes, chunk));
  StringSink sink;
  TextWriter console(sink);
  creditSheet(reader, 1 + size % 12, persons, console);
  console.close();
  AccrualGroups groups = persons.accrualGroups();
  for (std::size_t slot = 0; slot < persons.personCount(); ++slot) {
    groups.forEach(slot, [](std::span<const AccrualEntry> entries) {
      for (const AccrualEntry& entry : entries) {
        if (entry.amountA == 0.0f) __builtin_trap();  // only non-zero first amounts are credited
      }
    });
  }
  return 0;
}
