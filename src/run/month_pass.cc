#include "run/month_pass.h"

#include <string>

#include "input/payroll_sheet.h"
#include "output/amount_form.h"
#include "output/field_groups.h"
#include "run/input_file.h"
#include "run/input_failure.h"

namespace {

// "\zarplata\vedzar." and the month number without a leading zero.
std::string sheetPath(int month) { return "\\zarplata\\vedzar." + std::to_string(month); }

void echoCredit(TextWriter& console, const PersonRecord& person, const AccrualEntry& entry) {
  writePersonName(console, person.name).writeChar(' ').writeInteger(person.personKey).writeChar(' ');
  writeAmount(console, entry.amountA).writeChar(' ');
  writeAmount(console, entry.amountB).writeText("\n");
}

}  // namespace

void creditSheet(FieldReader& reader, int month, Register& persons, TextWriter& console) {
  // Rows are read a batch at a time and then credited in order: reading does
  // not depend on crediting, and meanwhile the persons' records are fetched.
  constexpr int kBatch = 32;
  SheetRow rows[kBatch];
  for (bool more = true; more;) {
    int count = 0;
    while (count < kBatch && (more = reader.peekChar() != -1)) {
      SheetRow& row = rows[count++];
      readSheetRow(reader, row);
      persons.prefetchKey(row.personKey);
    }
    for (int i = 0; i < count; ++i) persons.prefetchPerson(rows[i].personKey);
    for (int i = 0; i < count; ++i) {
      if (auto credit = persons.creditRow(month, rows[i])) echoCredit(console, persons.persons()[credit->slot], credit->entry);
    }
  }
}

bool runMonthPass(FieldReader& reader, Register& persons, TextWriter& console, std::FILE* errors) {
  for (int month = 1; month <= 12; ++month) {
    console.writeText("\n\n").writeInteger(month).writeText("\n");
    std::string path = sheetPath(month);
    openInput(reader, path);
    if (reader.hasFailed()) return false;
    creditSheet(reader, month, persons, console);
    if (!acceptInput(reader, path, errors)) return false;
    closeInput(reader);
  }
  return true;
}
