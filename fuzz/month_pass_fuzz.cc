// Arbitrary bytes as one payroll sheet of the real month pass, against a
// small register whose entries go through the temporary file too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/memory_source.h"
#include "run/month_pass.h"

namespace {

// Checks each event against what the pass may do.
struct Checks {
  void on(const RowCredited& e) {
    if (e.credit.entry.amountA == 0.0f) __builtin_trap();  // only non-zero first amounts are credited
  }
  template <typename Event>
  void on(const Event&) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t chunk = size > 0 ? data[0] % 17 + 1 : 1;
  const int sheetMonth = 1 + static_cast<int>(size % 12);
  Register persons(/*accrualsInMemory=*/4);
  for (std::int32_t key : {0, 1, 7, 8, 7}) {
    PersonRecord person;
    person.personKey = key;
    person.insuranceNumber.present = 1;
    persons.addPerson(person);
  }
  OpenSheet open = [&](int month, std::unique_ptr<ByteSource>& source, std::string& path) {
    path = "sheet";
    source = std::make_unique<MemorySource>(month == sheetMonth ? bytes : std::string_view(), chunk);
    return Failure{};
  };
  StringSink sink;
  TextWriter console(sink);
  Checks checks;
  if (runMonthPass(open, persons, console, Threads::kOne, checks)) __builtin_trap();
  console.close();
  // Every credited entry comes back, whole.
  AccrualReader accruals = persons.accrualReader();
  std::size_t entries = 0, credited = 0;
  while (accruals.next()) {
    for (std::size_t slot = accruals.firstSlot(); slot < accruals.endSlot(); ++slot) {
      entries += accruals.entries(slot).size();
    }
  }
  for (const PersonRecord& person : persons.persons()) credited += person.accrualCount;
  if (entries != credited || accruals.error() != 0) __builtin_trap();
  return 0;
}
