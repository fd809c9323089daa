/*
 * Reads the list line by line into one reused record and registers those that qualify.
 */
#include "run/list_phase.h"

#include "input/employee_list.h"
#include "register/report_year.h"

void runListPhase(FieldReader& reader, PersonRecord& workingRecord, Register& persons, TextWriter& console) {
  for (;;) {
    reader.readInteger(workingRecord.personKey);
    console.writeInteger(workingRecord.personKey).writeText("\n");
    // Tested before the fields are read, so that a failed key adds no person.
    if (reader.atEnd() || reader.hasFailed()) break;
    readListFields(reader, workingRecord);
    if (qualifiesForYear(workingRecord)) persons.addPerson(workingRecord);
  }
}
