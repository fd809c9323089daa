#pragma once

#include <span>
#include <string>
#include <string_view>

#include "system/language.h"

// One rule for all: an error when the report differs from what the files
// plainly mean (a person or money left out, a value written differently,
// money credited to another person); a warning when nothing in the report
// differs but something is very likely wrong; a note for what is lawful and
// worth knowing.
enum class Severity { kError, kWarning, kNote };
const char* severityName(Severity severity);  // "error", "warning", "note", for JSON and the page's classes
Text severityWords(Severity severity);        // the word in both languages: "error", "ошибка"
const char* severityWord(Severity severity);  // the word in the run's language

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
  kListKeyMissesRows,
  kListKeyTakesOther,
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
  kWholeNameInSurname,
  kEndBeforeStart,
  kPeriodLeavesOutPay,
  kPaidOutsidePeriod,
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
  kNoAmountInCell,
  kTotalLine,
  // Whole files.
  kNotCp866,
  kSheetNotCp866,
  kSemicolons,
  kMissingList,
  kMissingSheet,
  kLeadingZeroSheet,
  kEmptySheet,
  kNoSettings,
  kEarlyPackDate,
};

struct RuleRow {
  Rule rule;
  const char* code;  // stable, for scripts and the README
  Severity severity;
  // In both languages:
  Text summary;  // what the finding is about
  Text example;  // a line or file that gives it
  Text fix;      // how to mend the files
};

// The table, in the order of Rule.
std::span<const RuleRow> ruleTable();
const RuleRow& ruleRow(Rule rule);

// A table text as a console shows it: each `code` of Markdown in quotes,
// «code» (or „code“ around a text that holds «»), no backtick left.
std::string plainText(std::string_view markdown);

// The table as Markdown, one row a rule: the README's code table in
// English, README.ru.md's in Russian.
std::string ruleTableMarkdown(Language language = Language::kEnglish);
