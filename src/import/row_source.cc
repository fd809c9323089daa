/*
 * Opens an input as a workbook or else as delimited text, and spells column numbers as letters.
 */
#include "import/row_source.h"

#include "import/csv_source.h"
#include "import/workbook_source.h"

std::vector<std::string> SourceRow::texts() const {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < size(); ++i) texts.emplace_back(cell(i).text);
  return texts;
}

std::string columnLetters(std::size_t column) {
  std::string letters;
  // No letter stands for zero, hence n - 1: column 27 starts n at 28, giving B, then A: AB.
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letters;
}

std::unique_ptr<RowSource> openRowSource(const std::string& path, const std::string& name, std::string& failure) {
  if (std::unique_ptr<RowSource> sheet = openWorkbookSource(path, name, failure)) return sheet;
  // An empty failure means the input is no workbook; the caller must pass failure in empty, or no
  // CSV is tried.
  if (!failure.empty()) return nullptr;
  auto source = std::make_unique<CsvSource>();
  if (int error = source->open(path, name)) {
    failure = errorText(error);
    return nullptr;
  }
  return source;
}
