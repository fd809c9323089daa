/*
 * Keeps what is known of each rule in one constant table, which serves both lookups by rule and
 * the Markdown listing. A rule's numeric value is its row index, so a lookup needs no search; a
 * check at compile time holds the table to that order. The severity names here are shared: the
 * listing prints them, and the review page uses them as class names. To add a rule, give it an
 * enumerator and a row at the same position, and keep the check's last rule up to date.
 */
#include "check/rules.h"

#include <array>
#include <cstddef>

namespace {

using enum Severity;

// clang-format off
constexpr RuleRow kRules[] = {
  {Rule::kFolderInUse, "folder-in-use", kError,
   "another run is using the data folder: pfreport stops with status 1",
   "pfreport still running in the same folder",
   "wait for the other run to end"},
  {Rule::kFolderUnlistable, "folder-unlistable", kError,
   "a folder on the way to an input cannot be listed: pfreport stops with status 1",
   "`zarplata` without read permission",
   "give the user read and search permission on the folder"},
  {Rule::kNameClash, "name-clash", kError,
   "two spellings of one name both hold data and differ: pfreport stops with status 1",
   "`cpisok` and `CPISOK`",
   "keep the one that is meant and remove the other"},
  {Rule::kBadSettings, "bad-settings", kError,
   "`pfreport.toml` is not as it must be: pfreport stops with status 1",
   "`pfreport.toml:7: unknown key 'signature' in [pack]`",
   "mend the line named; every key is required and no other is allowed"},
  {Rule::kInputNotOpened, "input-not-opened", kError,
   "the list or a sheet can be neither opened nor created: pfreport stops with status 1",
   "the `zarplata` folder is missing, or `vedzar.3` is a link to nothing",
   "create the folder, or put the file in place of the link"},
  {Rule::kInputUnreadable, "input-unreadable", kError,
   "reading the list or a sheet failed: pfreport stops with status 1",
   "a disk read error",
   "copy the file again from its source"},
  {Rule::kListEndedEarly, "list-ended-early", kError,
   "the list ends where a key belongs: no later line is read, and those persons are left out",
   "a heading, a letter or a shifted line where a key belongs",
   "remove the heading, or mend the line before so that it has 25 fields"},
  {Rule::kNoInsuranceNumber, "no-insurance-number", kError,
   "a person without an insurance number is left out of the report",
   "`104,Орлов,...,1,,...` (field 6 empty)",
   "write the person's insurance number in field 6"},
  {Rule::kLineEndInName, "line-end-in-name", kError,
   "a line with too few fields: the next line is read into this one's name",
   "a line of 3 fields",
   "give the line all 25 fields (commas for the empty ones)"},
  {Rule::kLineTookNextLine, "line-took-next-line", kError,
   "a line of fewer than 25 fields takes its last field from the next line, which is lost",
   "a line of 24 fields",
   "give the line all 25 fields (commas for the empty ones)"},
  {Rule::kLongSurname, "long-surname", kError,
   "a surname of 39 bytes or more is cut, and its rest shifts the fields",
   "a double surname of 40 letters",
   "shorten the surname to 38 letters"},
  {Rule::kDuplicateKey, "duplicate-key", kError,
   "two reported persons share a key: every row with it goes to the first",
   "two lines with key 15",
   "give each person a key of their own, in the list and in the sheets"},
  {Rule::kTwoDigitYear, "two-digit-year", kError,
   "a date with a two-digit year is read in the 1900s, which changes the insured period",
   "`1.3.01` reads as 01.03.1901",
   "write the year in full: `01.03.2001`"},
  {Rule::kNotADate, "not-a-date", kError,
   "an employment date that is no calendar date",
   "`31.02.2001`, or month 13",
   "write the real date"},
  {Rule::kDuplicateInsuranceNumber, "duplicate-insurance-number", kWarning,
   "two persons with one insurance number",
   "`112-233-445 95` on two lines",
   "look up each person's own number"},
  {Rule::kOctalKey, "octal-key", kWarning,
   "a key with a leading 0 is read as octal",
   "key `010` reads as 8",
   "write the key without the leading 0, in the list and in the sheets"},
  {Rule::kHexadecimalKey, "hexadecimal-key", kWarning,
   "a key with a leading 0x is read as hexadecimal",
   "key `0x1F` reads as 31",
   "write the key in decimal, in the list and in the sheets"},
  {Rule::kInsuranceNumberForm, "insurance-number-form", kWarning,
   "an insurance number not in the form NNN-NNN-NNN NN",
   "`11223344595`",
   "write it as `112-233-445 95`"},
  {Rule::kCheckNumber, "check-number", kWarning,
   "an insurance number whose check number does not match its digits",
   "`123-456-789 01`: its digits give 64",
   "look up the number: a digit is wrong"},
  {Rule::kLeftBeforeYear, "left-before-year", kNote,
   "employment ended on or before 31.12.2000: not reported",
   "field 24 `30.06.2000`",
   "nothing, if that is right"},
  {Rule::kHiredAfterYear, "hired-after-year", kNote,
   "employment began after 31.12.2001: not reported",
   "field 25 `10.01.2002`",
   "nothing, if that is right"},
  {Rule::kRowOfUnreportedPerson, "row-of-unreported-person", kError,
   "a sheet row of a person who is not reported: its amounts are left out",
   "a row for a person who left in 2000",
   "check the person's employment dates and insurance number, or the row's key"},
  {Rule::kUnmatchedKey, "unmatched-key", kError,
   "a sheet row whose key matches nobody in the list: its amounts are left out",
   "a row with key 999",
   "write the key the person has in the list"},
  {Rule::kNoFirstAmount, "no-first-amount", kError,
   "a row with first amount 0: its second amount is left out",
   "`15,0,,,,120.50,...`",
   "put the pay in columns 2 to 4"},
  {Rule::kColumnShift, "column-shift", kError,
   "an amount column that does not end at its comma moves the later columns",
   "`12.50 руб` or `1 234` in an amount column",
   "write amounts as plain numbers with a decimal point: `1234.50`"},
  {Rule::kAmountNotRead, "amount-not-read", kError,
   "an amount column that begins with a blank, a sign or a point is skipped",
   "` 500` or `.50`",
   "write the amount with a digit first: `500`, `0.50`"},
  {Rule::kCommaCount, "comma-count", kError,
   "a row with another number of commas than the sheet's others: its later columns moved",
   "a decimal comma, `2000,50`",
   "write amounts with a decimal point: `2000.50`"},
  {Rule::kRowTookNextLine, "row-took-next-line", kError,
   "a row with fewer than 15 commas takes columns from the next line, which is lost",
   "a row of 10 columns",
   "give every row its 15 comma-terminated columns"},
  {Rule::kSheetHeading, "sheet-heading", kError,
   "a sheet whose first line is a heading: nothing of it is read",
   "`Таб.номер,Оклад,...` on the first line",
   "remove the heading line"},
  {Rule::kSheetEndedEarly, "sheet-ended-early", kError,
   "reading the sheet stops at a line whose key is not a number: no later row is read",
   "a key of 20 digits, or a line of text between rows",
   "remove the line, or mend its key"},
  {Rule::kAmountRounded, "amount-rounded", kNote,
   "an amount is written with six significant digits in the report",
   "1234567.89 is written `1.23457e+006`",
   "nothing: the exchange format writes amounts so"},
  {Rule::kNotCp866, "not-cp866", kError,
   "a file in UTF-8 or Windows-1251: its names are written garbled",
   "a list saved by a spreadsheet",
   "convert the file with pfimport"},
  {Rule::kSemicolons, "semicolons", kError,
   "fields separated by semicolons, which the reading does not separate",
   "a spreadsheet export with `;`",
   "convert the file with pfimport"},
  {Rule::kMissingList, "missing-list", kWarning,
   "the list does not exist: pfreport creates it empty and reports nobody",
   "`gotprog/ok/cpisok` missing, or saved as `cpisok.csv`",
   "put the list at `gotprog/ok/cpisok`"},
  {Rule::kMissingSheet, "missing-sheet", kWarning,
   "a month's sheet does not exist: pfreport creates it empty, and the month has no rows",
   "`zarplata/vedzar.7` missing",
   "put the month's sheet in place"},
  {Rule::kLeadingZeroSheet, "leading-zero-sheet", kWarning,
   "a sheet named with a leading zero is never read",
   "`vedzar.05`",
   "rename it `vedzar.5`"},
  {Rule::kEmptySheet, "empty-sheet", kWarning,
   "a month's sheet is empty: no rows for the month",
   "`zarplata/vedzar.12` of 0 bytes",
   "put the month's rows in it"},
  {Rule::kNoSettings, "no-settings", kWarning,
   "there is no `pfreport.toml`: out.txt carries the built-in employer",
   "a data folder without `pfreport.toml`",
   "name your employer in `pfreport.toml` (see Settings)"},
};
// clang-format on

constexpr bool inRuleOrder() {
  // Goes through the table by position and compares each row's rule with its index. This catches
  // rows that are swapped, repeated or left out in the middle: with the first two rows exchanged,
  // index 0 would hold a rule of another value, and the check fails there at once.
  for (std::size_t i = 0; i < std::size(kRules); ++i) {
    // The cast is needed because an enum class does not convert to a number by itself. The
    // comparison also fails if the enumerators do not start at 0 or have a gap, since ruleRow
    // relies on neither being so.
    if (static_cast<std::size_t>(kRules[i].rule) != i) return false;
  }
  // The loop alone cannot see rows missing at the end: without the last row, all the others would
  // still be in place, and only the count would be one short. kNoSettings stands here for the last
  // rule, so when a rule is added after it, that rule's name has to take its place in this line.
  return std::size(kRules) == static_cast<std::size_t>(Rule::kNoSettings) + 1;
}
// Evaluated while compiling, so a table out of order stops the build and nothing is checked at run
// time. ruleRow depends on this: with two rows exchanged it would quietly return the text and
// severity of the wrong rule.
static_assert(inRuleOrder(), "one row a rule, in the order of Rule");

}  // namespace

// The words are more than display text: the review page writes them as the class of a finding's
// list item, and its style sheet colours .error, .warning and .note. Renaming one here means
// renaming the selector there. The result is a string literal, so callers may keep the pointer and
// need not free it.
const char* severityName(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      return "note";
  }
  // Reached only with a value that is none of the enumerators, such as a number cast to Severity.
  // It then gets the mildest name, so the function returns a valid string on every path.
  return "note";
}

// The span refers to the table itself and copies nothing. The table lasts as long as the program,
// so the span may be kept, and its rows come in the order of Rule.
std::span<const RuleRow> ruleTable() { return kRules; }

// A direct index, in constant time, which is right only because the assertion above ties position
// to value. The argument must be a real enumerator: there is no range check, and a number cast
// from elsewhere could read past the table. The reference stays valid for the whole run.
const RuleRow& ruleRow(Rule rule) { return kRules[static_cast<std::size_t>(rule)]; }

// Builds the listing from the same rows the lookups use, so the text cannot drift from the table.
// The output depends on nothing but the table and is the same on each call.
std::string ruleTableMarkdown() {
  // The heading has five columns, and the loop below must write its five cells in the same order:
  // code, severity, summary, example, fix. The second line is the separator Markdown needs to take
  // the lines as a table.
  std::string table = "| code | severity | what it means | example | how to fix it |\n|---|---|---|---|---|\n";
  for (const RuleRow& row : kRules) {
    // Starting from a std::string makes each + join text, as two character arrays cannot be added.
    // The row's texts go in unchanged, so their own backticks become code in the listing; a
    // vertical bar in one of them would begin a new cell, so the texts have to do without it.
    table += std::string("| `") + row.code + "` | " + severityName(row.severity) + " | " + row.summary + " | " +
             row.example + " | " + row.fix + " |\n";
  }
  return table;
}
