/*
 * Passes each record by reference to setInsuredPeriod, then prints the count, 0 for an empty
 * register.
 */
#include "run/period_phase.h"

#include "register/report_year.h"

void runPeriodPhase(Register& persons, TextWriter& console) {
  for (PersonRecord& person : persons.persons()) setInsuredPeriod(person);
  console.writeText("\nAll people: ").writeInteger(static_cast<std::int64_t>(persons.personCount())).writeText("\n\n");
}
