/*
 * Converts between 0-based column numbers and the letters a spreadsheet shows, and puts a
 * WorkbookProblem into words. A reader such as xlsx_sheet.cc names the failing cell with cellName,
 * and workbookProblemText sets that name or part, with a limit where one applies, into a text of
 * workbook_texts.h.
 */
#include "workbook/sheet_rows.h"

#include "workbook/workbook_texts.h"
#include "workbook/xml_pull_reader.h"
#include "workbook/zip_archive.h"

std::string columnName(std::size_t column) {
  std::string name;
  // The letters are digits from 1 to 26 with no zero, hence the n - 1: column 27 gives n = 28, so
  // B, then n = 1, so A: AB.
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) {
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return name;
}

std::size_t columnOfReference(std::string_view reference) {
  std::size_t column = 0, letters = 0;
  for (char c : reference) {
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
    // More than three letters name no column, and stopping here keeps the number small.
    if (++letters > 3) return std::string_view::npos;
  }
  // AB12 stops at the digit 1 with column = 28, which is 27 counted from 0.
  return letters == 0 ? std::string_view::npos : column - 1;
}

std::string cellName(std::size_t column, std::uint32_t row) { return columnName(column) + std::to_string(row); }

std::string workbookProblemText(const WorkbookProblem& problem) {
  using namespace workbook_texts;
  using Kind = WorkbookProblem::Kind;
  const std::string_view where = problem.where;
  switch (problem.kind) {
    case Kind::kNone:
      return {};
    case Kind::kExcel97:
      return tr(kExcel97);
    case Kind::kOtherZip:
      return tr(kOtherZip);
    case Kind::kDamagedZip:
      return where.empty() ? std::string(tr(kDamagedZip)) : fill(kDamagedEntry, {where});
    case Kind::kUnsupportedZip:
      return fill(kUnsupportedZip, {where});
    case Kind::kEntryTooLarge:
      return fill(kEntryTooLarge, {where, std::to_string(kLargestEntry)});
    case Kind::kEntryRatio:
      return fill(kEntryRatio, {where, std::to_string(kLargestRatio)});
    case Kind::kMissingPart:
      return fill(kMissingPart, {where});
    case Kind::kMalformedXml:
      return fill(kMalformedXml, {where, std::to_string(problem.at)});
    case Kind::kDtd:
      return fill(kDtd, {where});
    case Kind::kEntity:
      return fill(kEntity, {where});
    case Kind::kTokenTooLong:
      return fill(kTokenTooLong, {where, std::to_string(kLongestToken)});
    case Kind::kNoResult:
      return fill(kNoResult, {where});
    case Kind::kTooManyCells:
      return fill(kTooManyCells, {where});
    case Kind::kRepeatTooLarge:
      return fill(kRepeatTooLarge, {where, std::to_string(kLongestRepeat)});
  }
  // Reached by a kind that has no case above: its text is empty, as for kNone.
  return {};
}
