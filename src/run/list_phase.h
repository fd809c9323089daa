#pragma once

#include <cstdint>

#include "input/employee_list.h"
#include "input/field_reader.h"
#include "output/text_writer.h"
#include "register/observer.h"
#include "register/person_record.h"
#include "register/register.h"
#include "register/report_year.h"

// Events of the list phase, for an observer (see observer.h). Offsets count
// bytes of the translated list.
struct ListLineRead {
  std::uint64_t offset;        // of the key's first byte
  std::uint64_t endOffset;     // where the line's read ended
  int keyBase;                 // 10, or 8 or 16 for a key written 0… or 0x…
  const PersonRecord& record;  // the workingRecord after the line
  Selection selection;         // whether it is reported, and if not why
  ListLineNotes notes;
  bool failed;                 // a read of the line failed: the fields after it are empty
};
struct ListEnded {
  std::uint64_t offset;    // where the read that ended the list began
  std::int32_t echoedKey;  // what the read left in personKey, echoed once more
  bool atEnd;              // the list was exhausted
  bool failed;             // the reader had failed (a key, or the line before, unreadable)
};

// Phase 1, on a reader over the personnel list: for each line, read the key
// into workingRecord and echo it, stop once the reader has ended or failed,
// read the rest of the line on top of what the previous line left, and
// register a copy when the record qualifies for the year. The key is echoed
// before the end test, so the read that finds the list exhausted echoes the
// previous key once more.
template <typename Observer = Unobserved>
void runListPhase(FieldReader& reader, PersonRecord& workingRecord, Register& persons, TextWriter& console,
                  Observer& observer) {
  for (;;) {
    const std::uint64_t offset = reader.offset();
    reader.readInteger(workingRecord.personKey);
    console.writeInteger(workingRecord.personKey).writeText("\n");
    if (reader.atEnd() || reader.hasFailed()) {
      return observer.on(ListEnded{offset, workingRecord.personKey, reader.atEnd(), reader.hasFailed()});
    }
    const std::uint64_t keyOffset = reader.lastIntegerOffset();
    const int keyBase = reader.lastIntegerBase();
    ListLineNotes notes;
    readListFields(reader, workingRecord, &notes);
    const Selection selection = selectForYear(workingRecord);
    if (selection == Selection::kReported) persons.addPerson(workingRecord);
    observer.on(ListLineRead{keyOffset, reader.offset(), keyBase, workingRecord, selection, notes, reader.hasFailed()});
  }
}
