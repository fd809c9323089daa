#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "output/amount_form.h"
#include "register/person_record.h"
#include "output/text_writer.h"

// The line the month pass prints for each credited row: the person's three
// names, each in double quotes and joined by commas, a blank, the key, a
// blank, the entry's two amounts with a blank between, and a line end. The
// part that depends on the person alone is made once, at the person's first
// credited row, and then copied.
class CreditedRowLines {
 public:
  // For a register of that many persons.
  explicit CreditedRowLines(std::size_t persons);

  // The two amounts of a line with the blank between, made apart from the
  // rest, so that they can be made on the thread that reads the rows.
  struct Amounts {
    Amounts() = default;
    Amounts(float amountA, float amountB);
    char text[2 * kAmountFormMaxSize + 1];
    std::uint8_t size = 0;
  };

  void write(TextWriter& console, std::size_t slot, const PersonRecord& person, const Amounts& amounts);

  // Brings what write() reads for a person towards the cache: where its
  // part is kept (from further ahead, runsAhead 1), then the part (0).
  // Inlined by force, or g++ drops the call (see Register::creditRows).
  [[gnu::always_inline]] void prefetch(std::size_t slot, int runsAhead) const {
    const Part& part = parts_[slot];
    if (runsAhead > 0) return __builtin_prefetch(&part);
    if (part.size == 0) return;
    const char* text = made_.bytes.data() + part.offset;
    __builtin_prefetch(text);
    __builtin_prefetch(text + part.size - 1);
  }

 private:
  std::string_view personPart(std::size_t slot, const PersonRecord& person);

  struct Part {
    std::size_t offset = 0;
    std::size_t size = 0;  // 0 while not made
  };
  std::vector<Part> parts_;  // by slot
  StringSink made_;          // every person part made so far, as written out
  TextWriter maker_;
};
