/*
 * Selects persons with needsManualHandling(), the same test that makes writePersonEnd() omit the
 * period line, so this list and the report complement each other.
 */
#include "output/manual_handling_list.h"

#include "output/field_groups.h"
#include "register/report_year.h"

void writeManualHandlingList(TextWriter& writer, const Register& persons) {
  for (const PersonRecord& person : persons.persons()) {
    if (!needsManualHandling(person)) continue;
    writePersonName(writer, person.name).writeText("\n");
    for (std::int32_t status : person.insuredPeriod.monthStatus) writer.writeInteger(status).writeChar(' ');
    writer.writeText("\n");
  }
}
