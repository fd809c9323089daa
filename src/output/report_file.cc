/*
 * Lays out the report as CP866 text on a TextWriter: the header first, then for each person a head
 * line, the accrual lines and a closing line. Fixed words are converted at compile time, but
 * employer and person texts go out byte for byte, so they must already be CP866. Write failures
 * stay in the writer, as nothing here returns them.
 */
#include "output/report_file.h"

#include "output/cp866.h"
#include "output/field_groups.h"
#include "register/report_year.h"

namespace {

constexpr Cp866Text kFormatLine("\"ЗГЛВ\",\"02.50\"\n");
constexpr Cp866Text kEmployerTag("\"РБТД\",\"РБТД\",\"");
constexpr Cp866Text kPackTag("\"ПАЧК\",");
constexpr Cp866Text kCountTag("\"ТИПД\",\"ИНДС\",");
constexpr Cp866Text kBuiltInName("ООО ЛУНДАР");
constexpr Cp866Text kPersonTag("\"ИНДС\",");
constexpr Cp866Text kOrigin(",\"ИСХД\",");
// Field 10 is the fixed number 2000, not the reporting year.
constexpr Cp866Text kPersonTail(",0,2000,\"\",\"\",\"\",\"НР\",\"РУБ\"\n");

}  // namespace

EmployerHeader builtInEmployer() {
  return EmployerHeader{"012-345-678901", std::string(kBuiltInName.view()), 1, CalendarDate(20, 1, 2002)};
}

// The count goes out before any person block, so it must be known beforehand. With
// builtInEmployer() the pack line ends in 1,20/01/2002,1.
void writeReportHeader(TextWriter& writer, const EmployerHeader& employer, std::size_t personCount) {
  writer.writeText(kFormatLine).writeText(kEmployerTag).writeText(employer.registration).writeText("\",\"");
  writer.writeText(employer.name).writeText("\"\n").writeText(kPackTag).writeInteger(employer.packNumber).writeChar(',');
  writeDate(writer, employer.packDate).writeText(",1\n");
  writer.writeText(kCountTag).writeInteger(static_cast<std::int64_t>(personCount)).writeText("\n");
}

void writePersonHead(TextWriter& writer, std::size_t ordinal, const PersonRecord& person) {
  writer.writeText(kPersonTag).writeInteger(static_cast<std::int64_t>(ordinal)).writeText(kOrigin);
  writeInsuranceNumber(writer, person.insuranceNumber).writeText(",\"\",");
  // The number is field 4, the empty text 5 and the names 6 to 8, so the tail's 0 and 2000 land in
  // fields 9 and 10.
  writePersonName(writer, person.name).writeText(kPersonTail);
}

void writePersonEnd(TextWriter& writer, const PersonRecord& person) {
  if (!needsManualHandling(person)) writeInsuredPeriodLine(writer, person.insuredPeriod);
}

void writePersonBlock(TextWriter& writer, std::size_t ordinal, const PersonRecord& person,
                      std::span<const AccrualEntry> entries) {
  writePersonHead(writer, ordinal, person);
  writeAccrualLines(writer, entries);
  writePersonEnd(writer, person);
}
