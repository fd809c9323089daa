/*
 * Prints a finished CheckReport to a stdio stream as plain text and changes nothing in it. The
 * findings come first, then the facts on files, employer and persons, then a table of months, and
 * a second table of reasons only where some month's money was not carried. Both tables are built
 * by row helpers that share one set of column widths, so a width changed in one must change in the
 * other and in the headings. Single writes are not checked as they happen; the stream's state is
 * read once at the end.
 */
#include "check/text_report.h"

#include <string>

#include "check/check_texts.h"
#include "system/console_text.h"

namespace {

using namespace check_texts;

// A sum of money padded to 13 characters (a Russian sum's no-break spaces
// take two bytes each, so printf's widths would pad it short).
std::string sum(std::int64_t kopecks) { return padLeft(moneyText(kopecks), 13); }

// A month's not carried money by why.
void whyLine(std::FILE* out, const std::string& label, const MonthLine& m) {
  // The empty 19-character field stands where monthLine prints its two counts (9 + 2 blanks + 8 =
  // 19), so the sums of both tables fall in the same columns.
  writeFormatted(out, "%s  %19s  %s %s  %s %s  %s %s\n", padLeft(label, 5).c_str(), "",
                 sum(m.notReported.first).c_str(), sum(m.notReported.second).c_str(), sum(m.matchedNobody.first).c_str(),
                 sum(m.matchedNobody.second).c_str(), sum(m.readOtherwise.first).c_str(),
                 sum(m.readOtherwise.second).c_str());
}

void monthLine(std::FILE* out, const std::string& label, const MonthLine& m) {
  const Money notCarried = m.notCarried();
  // Two sums of 13 with a blank between them take 27 characters, the width writeTextReport pads
  // each column heading to.
  writeFormatted(out, "%s  %9llu  %8llu  %s %s  %s %s  %s %s\n", padLeft(label, 5).c_str(),
                 static_cast<unsigned long long>(m.rowsRead), static_cast<unsigned long long>(m.rowsCredited),
                 sum(m.meant.first).c_str(), sum(m.meant.second).c_str(), sum(m.credited.first).c_str(),
                 sum(m.credited.second).c_str(), sum(notCarried.first).c_str(), sum(notCarried.second).c_str());
}

}  // namespace

bool writeTextReport(const CheckReport& report, std::FILE* out) {
  // The lambda holds report by reference and turns a finding's file and line into its place in the
  // source.
  printFindings(report.findings, report.paths, report.every, out,
                [&](const Finding& finding) { return report.sourcePlace(finding.file, finding.line); });
  for (const std::string& stale : report.staleSources) {
    writeText(out, fill(kSourcesStale, {kSourceRecordFile, stale}));
  }
  writeText(out, tr(kFilesHeading));
  for (const CheckReport::File& file : report.files) {
    // There is no default case, so a state added to the enum prints nothing here until it gets its
    // own.
    switch (file.state) {
      case CheckReport::File::State::kNotReached:
        writeFormatted(out, tr(kFileNotRead), file.path.c_str());
        break;
      case CheckReport::File::State::kRead:
        writeFormatted(out, tr(kFileFacts), file.path.c_str(), static_cast<unsigned long long>(file.size),
                       nounFor(file.size, kBytes), file.sha256.c_str());
        break;
      case CheckReport::File::State::kNotOpened:
        writeFormatted(out, tr(kFileNotOpened), file.path.c_str());
        break;
      case CheckReport::File::State::kMissing:
        writeFormatted(out, tr(kFileMissing), file.path.c_str());
        break;
    }
  }
  if (report.employer) {
    // An empty origin means the built-in employer header, which is named in words instead of by a
    // file.
    const std::string from =
        report.employer->from.empty() ? std::string(tr(kEmployerBuiltIn)) : fill(kEmployerFrom, {report.employer->from});
    writeFormatted(out, tr(kEmployer), from.c_str(), report.employer->lines[0].c_str(), report.employer->lines[1].c_str());
  } else if (report.stop) {
    writeText(out, fill(kNoEmployer, {report.stop->message, std::to_string(report.stop->status)}));
  }
  const CheckReport::Persons& persons = report.persons;
  // The third number is derived: 120 listed and 117 reported give 3 not reported.
  writeFormatted(out, tr(kPersons), persons.listed, persons.reported, persons.listed - persons.reported,
                 persons.withoutInsuranceNumber, persons.hiredAfterYear, persons.leftBeforeYear);
  writeText(out, fill(kMonthHeading, {padLeft(tr(kMeantColumns), 27), padLeft(tr(kCreditedColumns), 27),
                                      padLeft(tr(kNotCarriedColumns), 27)}));
  // Months are numbered from 1 but stored from 0, so December's row reads months[11].
  for (int month = 1; month <= 12; ++month) monthLine(out, std::to_string(month), report.months[month - 1]);
  monthLine(out, tr(kYear), report.year);
  // Why, where anything is not carried.
  bool anyNotCarried = false;
  // Each month is looked at by itself, since in a sum 500 kopecks short in one month and 500 over
  // in another would cancel out.
  for (const MonthLine& month : report.months) anyNotCarried = anyNotCarried || month.notCarried() != Money{};
  if (anyNotCarried) {
    writeText(out, fill(kWhyHeading, {padLeft(tr(kNotReportedColumns), 27), padLeft(tr(kMatchedNobodyColumns), 27),
                                      padLeft(tr(kReadOtherwiseColumns), 27)}));
    for (int month = 1; month <= 12; ++month) whyLine(out, std::to_string(month), report.months[month - 1]);
    whyLine(out, tr(kYear), report.year);
  }
  const std::int64_t notCarried = report.year.notCarried().both();
  if (notCarried > 0 && !report.shortfalls.empty()) {
    writeFormatted(out, tr(kNotCarried), moneyText(notCarried).c_str(), moneyText(report.year.meant.both()).c_str());
    for (std::size_t i = 0; i < report.shortfalls.size(); ++i) {
      const Shortfall& shortfall = report.shortfalls[i];
      if (shortfall.line > 0) {
        writeFormatted(out, tr(kShortPerson), i == 0 ? ":" : ";", shortfall.who.c_str(),
                       static_cast<unsigned long long>(shortfall.line), moneyText(shortfall.kopecks).c_str());
      } else {
        writeFormatted(out, tr(kShortKey), i == 0 ? ":" : ";", shortfall.who.c_str(), moneyText(shortfall.kopecks).c_str());
      }
    }
    // The list may hold fewer entries than were counted: with 25 counted and 10 listed, 15 are
    // told as more. The test also keeps the subtraction above zero.
    if (report.shortCount > report.shortfalls.size()) {
      writeFormatted(out, tr(kAndMore), report.shortCount - report.shortfalls.size());
    }
    writeText(out, "\n");
  }
  writeFormatted(out, "\n%s, %s, %s\n", counted(report.errors, kErrors).c_str(), counted(report.warnings, kWarnings).c_str(),
                 counted(report.notes, kNotes).c_str());
  // The flush comes first because buffered bytes may fail only when they are written out; ferror
  // then also tells of an earlier failed write, as the stream keeps its error flag.
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}
