#pragma once

#include <span>
#include <string>

// One rule for all: an error when the report differs from what the files
// plainly mean (a person or money left out, a value written differently,
// money credited to another person); a warning when nothing in the report
// differs but something is very likely wrong; a note for what is lawful and
// worth knowing.
enum class Severity { kError, kWarning, kNote };
const char* severityName(Severity severity);  // "error", "warning", "note"

// Every kind of finding pfcheck makes. A finding is made from its rule's row
// of the table and nothing else: its code and severity come from there, so
// that neither is chosen in two places.
enum class Rule {
  // The run itself stops, as pfreport would.
  kFolderInUse,
  kFolderUnlistable,
  kNameClash,
  kBadSettings,
  kInputNotOpened,
  kInputUnreadable,
  // The list.
  kListEndedEarly,
  kNoInsuranceNumber,
  kLineEndInName,
  kLineTookNextLine,
  kLongSurname,
  kDuplicateKey,
  kTwoDigitYear,
  kNotADate,
  kDuplicateInsuranceNumber,
  kOctalKey,
  kHexadecimalKey,
  kCheckNumber,
  kLeftBeforeYear,
  kHiredAfterYear,
  kQuotedCell,
  kNameHasQuotes,
  kNameHasBlanks,
  kInsuranceNumberDiffers,
  kBlankInDate,
  kDateForm,
  kMixedScriptName,
  // The sheets.
  kRowOfUnreportedPerson,
  kUnmatchedKey,
  kNoFirstAmount,
  kColumnShift,
  kAmountNotRead,
  kCommaCount,
  kRowTookNextLine,
  kSheetHeading,
  kSheetEndedEarly,
  kAmountRounded,
  kDecimalComma,
  kThousandsBlank,
  kCurrencyWord,
  kAmountDiffers,
  kRowNotRead,
  kCreditedToAnotherPerson,
  kKeyNamesOtherPerson,
  kShapeReadAsMeant,
  kTotalLine,
  // Whole files.
  kNotCp866,
  kSemicolons,
  kMissingList,
  kMissingSheet,
  kLeadingZeroSheet,
  kEmptySheet,
  kNoSettings,
};

struct RuleRow {
  Rule rule;
  const char* code;  // stable, for scripts and the README
  Severity severity;
  const char* summary;  // what the finding is about
  const char* example;  // a line or file that gives it
  const char* fix;      // how to mend the files
};

// The table, in the order of Rule.
std::span<const RuleRow> ruleTable();
const RuleRow& ruleRow(Rule rule);

// The table as Markdown, one row a rule: the README's code table.
std::string ruleTableMarkdown();
