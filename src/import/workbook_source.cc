/*
 * Reads a workbook's sheet as a RowSource. openWorkbookSource splits FILE:SHEET, gets the workbook
 * from openWorkbook and settles the sheet's index; the WorkbookSource it makes then copies the
 * sheet's rows one by one into the caller's SourceRow. Workbooks are shared by path through one
 * map under a mutex, so several sheets of a file can be read from a single opening while someone
 * holds it.
 */
#include "import/workbook_source.h"

#include <map>
#include <mutex>

#include "import/import_texts.h"
#include "system/file.h"
#include "system/folder.h"

namespace {

// A boolean goes on as text, since CellKind has no kind for it.
CellKind kindOf(SheetCellKind kind) {
  switch (kind) {
    case SheetCellKind::kEmpty:
      return CellKind::kEmpty;
    case SheetCellKind::kNumber:
      return CellKind::kNumber;
    case SheetCellKind::kDate:
      return CellKind::kDate;
    case SheetCellKind::kError:
      return CellKind::kError;
    case SheetCellKind::kText:
    case SheetCellKind::kBoolean:
      break;
  }
  return CellKind::kText;
}

}  // namespace

std::size_t OpenWorkbook::sheetNamed(const std::string& sheet) const {
  const std::vector<std::string>& names = book.sheetNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == sheet) return i;
  }
  return std::string::npos;
}

// The workbooks opened and still held by someone, by path.
std::mutex heldMutex;
// Weak, so the map keeps no workbook in memory: an entry expires once the last holder lets go.
std::map<std::string, std::weak_ptr<const OpenWorkbook>> held;

// A workbook still held keeps the name of its first opening, and name is then unused. The lock is
// not held while the file is read, so two threads may both open one path; the later replaces the
// entry, and the earlier stays valid for its holders. A failure records nothing.
std::shared_ptr<const OpenWorkbook> openWorkbook(const std::string& path, const std::string& name,
                                                 std::string& failure) {
  {
    const std::lock_guard<std::mutex> lock(heldMutex);
    const auto found = held.find(path);
    if (found != held.end()) {
      if (std::shared_ptr<const OpenWorkbook> workbook = found->second.lock()) return workbook;
    }
  }
  auto workbook = std::make_shared<OpenWorkbook>();
  workbook->name = name;
  if (int error = readWholeFile(path, workbook->bytes)) {
    failure = errorText(error);
    return nullptr;
  }
  if (WorkbookProblem problem = workbook->book.open(workbook->bytes)) {
    failure = workbookProblemText(problem);
    return nullptr;
  }
  const std::lock_guard<std::mutex> lock(heldMutex);
  // Expired entries are dropped before one is added, so they do not pile up.
  for (auto it = held.begin(); it != held.end();) it = it->second.expired() ? held.erase(it) : std::next(it);
  held[path] = workbook;
  return workbook;
}

std::unique_ptr<RowSource> openWorkbookSource(const std::string& path, const std::string& name,
                                              std::string& failure) {
  // FILE:SHEET, where the whole is no file.
  std::string file = path, fileName = name, sheet;
  const std::size_t colon = path.rfind(':'), nameColon = name.rfind(':');
  // The last colon splits, unless it stands at index 1 as a drive's does: C:\pay.xlsx stays whole,
  // while C:\pay.xlsx:Март splits at 11.
  if (colon != std::string::npos && colon > 1 && nameColon != std::string::npos && !somethingAt(path)) {
    sheet = path.substr(colon + 1);
    file.resize(colon);
    fileName.resize(nameColon);
  }
  // failure is left untouched here, which tells openRowSource to try delimited text.
  if (!looksLikeWorkbook(file)) return nullptr;
  std::shared_ptr<const OpenWorkbook> workbook = openWorkbook(file, fileName, failure);
  if (!workbook) return nullptr;
  std::size_t index = 0;
  if (!sheet.empty()) {
    index = workbook->sheetNamed(sheet);
    if (index == std::string::npos) {
      failure = fill(import_texts::kNoSheetNamed, {sheet});
      return nullptr;
    }
  } else if (workbook->book.sheetNames().size() != 1) {
    failure = fill(import_texts::kNameTheSheet, {std::to_string(workbook->book.sheetNames().size()),
                                               counted(workbook->book.sheetNames().size(), import_texts::kSheetsOf)});
    return nullptr;
  }
  return std::make_unique<WorkbookSource>(workbook, index);
}

bool looksLikeWorkbook(const std::string& path) {
  // The content decides, not the extension. A file that cannot be read counts as no workbook, so
  // openRowSource goes on to CsvSource, and an error its open returns becomes the failure.
  std::string head;
  if (readWholeFile(path, head, 8) != 0) return false;
  return detectFileKind(head) != FileKind::kText;
}

// The sheet's name and rows are taken from workbook_, as the parameter has been moved from;
// workbook_ must therefore be declared before them. sheet must be a valid index, which is not
// checked here.
WorkbookSource::WorkbookSource(std::shared_ptr<const OpenWorkbook> workbook, std::size_t sheet)
    : workbook_(std::move(workbook)),
      sheetName_(workbook_->book.sheetNames()[sheet]),
      rows_(workbook_->book.sheet(sheet)) {}

bool WorkbookSource::next(SourceRow& row) {
  if (!rows_->next(row_)) {
    if (rows_->problem()) {
      // A cell named as the spreadsheet shows it: Январь!C3.
      WorkbookProblem problem = rows_->problem();
      if (problem.kind == WorkbookProblem::Kind::kNoResult || problem.kind == WorkbookProblem::Kind::kTooManyCells) {
        problem.where = sheetName_ + "!" + problem.where;
      }
      failure_ = workbookProblemText(problem);
    }
    return false;
  }
  // clear() also zeroes the number, so it must come before the number is set.
  row.clear();
  row.number = row_.number;
  for (std::size_t i = 0; i < row_.size(); ++i) row.add(row_.cell(i).text, kindOf(row_.cell(i).kind));
  return true;
}

std::string WorkbookSource::form() const {
  return fill(workbook_->book.kind() == FileKind::kOds ? import_texts::kOdsForm : import_texts::kXlsxForm,
              {sheetName_});
}

std::string WorkbookSource::fileName() const { return workbook_->name; }

std::string WorkbookSource::rowPlace(std::uint64_t row) const {
  return fill(import_texts::kSheetRow, {workbook_->name, sheetName_, std::to_string(row)});
}

// Columns count from 0 but rows come as the sheet numbers them: row 8, column 3 gives D8.
std::string WorkbookSource::cellPlace(std::uint64_t row, std::size_t column) const {
  return fill(import_texts::kSheetCell, {workbook_->name, sheetName_, columnLetters(column) + std::to_string(row)});
}
