#include "output/report_file.h"

#include "output/cp866.h"
#include "output/field_groups.h"
#include "register/report_year.h"

namespace {

// The employer's header data are fixed in the program.
constexpr Cp866Text kHeader(
    "\"ЗГЛВ\",\"02.50\"\n"
    "\"РБТД\",\"РБТД\",\"012-345-678901\",\"ООО ЛУНДАР\"\n"
    "\"ПАЧК\",1,\"20/01/2001\",1\n"
    "\"ТИПД\",\"ИНДС\",");
constexpr Cp866Text kPersonTag("\"ИНДС\",");
constexpr Cp866Text kOrigin(",\"ИСХД\",");
// Field 10 is the fixed number 2000, not the reporting year.
constexpr Cp866Text kPersonTail(",0,2000,\"\",\"\",\"\",\"НР\",\"РУБ\"\n");

}  // namespace

void writeReportHeader(TextWriter& writer, std::size_t personCount) {
  writer.writeText(kHeader).writeInteger(static_cast<std::int64_t>(personCount)).writeText("\n");
}

void writePersonHead(TextWriter& writer, std::size_t ordinal, const PersonRecord& person) {
  writer.writeText(kPersonTag).writeInteger(static_cast<std::int64_t>(ordinal)).writeText(kOrigin);
  writeInsuranceNumber(writer, person.insuranceNumber).writeText(",\"\",");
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
