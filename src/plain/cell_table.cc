#include "plain/cell_table.h"

#include <algorithm>
#include <map>

std::vector<std::string> Row::texts() const {
  std::vector<std::string> texts;
  texts.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) texts.emplace_back(cell(i).text);
  return texts;
}

void CellReader::readBare(Row& row) {
  const std::size_t begin = pos_, size = text_.size();
  while (pos_ < size) {
    const char c = text_[pos_];
    if (c == separator_ || c == '\n' || (c == '\r' && pos_ + 1 < size && text_[pos_ + 1] == '\n')) break;
    ++pos_;
  }
  row.text_.append(text_.data() + begin, pos_ - begin);
}

bool CellReader::readQuoted(Row& row) {
  const std::size_t size = text_.size();
  ++pos_;  // the opening quote
  for (;;) {
    const std::size_t quote = text_.find('"', pos_);
    const std::size_t stop = quote == std::string_view::npos ? size : quote;
    const std::string_view part = text_.substr(pos_, stop - pos_);
    line_ += static_cast<std::uint64_t>(std::count(part.begin(), part.end(), '\n'));
    if (quote == std::string_view::npos) {
      if (!textEnds_) return false;
      row.text_.append(part);
      pos_ = size;
      row.unclosedQuote = true;
      return true;
    }
    // A quote that ends the block may be the first of a doubled pair.
    if (quote + 1 == size && !textEnds_) return false;
    row.text_.append(part);
    if (quote + 1 < size && text_[quote + 1] == '"') {
      row.text_ += '"';
      pos_ = quote + 2;
      continue;
    }
    pos_ = quote + 1;
    readBare(row);  // whatever stands between the closing quote and SEP
    return true;
  }
}

bool CellReader::next(Row& row) {
  const std::size_t size = text_.size();
  if (pos_ >= size) return false;
  const std::size_t begin = pos_;
  const std::uint64_t beginLine = line_;
  auto giveBack = [&] {
    pos_ = begin;
    line_ = beginLine;
    return false;
  };
  row.clear();
  row.place = {start_.offset + begin, line_};
  for (;;) {
    const std::size_t cellBegin = row.text_.size();
    const bool quoted = pos_ < size && text_[pos_] == '"';
    if (quoted) {
      if (!readQuoted(row)) return giveBack();
    } else {
      readBare(row);
    }
    row.cells_.push_back({cellBegin, row.text_.size() - cellBegin, quoted});
    if (pos_ == size) {
      if (!textEnds_) return giveBack();
      row.endOffset = start_.offset + pos_;
      return true;
    }
    if (text_[pos_] == separator_) {
      ++pos_;
      continue;
    }
    // A line end: LF, or CR LF (readBare stops at no other CR).
    row.endOffset = start_.offset + pos_;
    pos_ += text_[pos_] == '\r' ? 2 : 1;
    ++line_;
    return true;
  }
}

std::vector<Row> readCellTable(std::string_view text, char separator) {
  std::vector<Row> rows;
  CellReader reader(text, separator);
  Row row;
  while (reader.next(row)) rows.push_back(row);
  return rows;
}

namespace {

// How many of the first rows of text have the cell count most of them have,
// times the separators in each of those rows (that count less one).
std::uint64_t splitScore(std::string_view text, char separator) {
  std::map<std::size_t, int> rowsWithCount;
  auto sample = [&](bool textEnds) {
    CellReader reader(text, separator, {}, textEnds);
    Row row;
    int sampled = 0;
    while (sampled < kSampleRows && reader.next(row)) {
      if (row.size() == 1 && row.cell(0).text.empty() && !row.cell(0).quoted) continue;  // an empty line
      ++rowsWithCount[row.size()];
      ++sampled;
    }
  };
  sample(false);
  if (rowsWithCount.empty()) sample(true);
  std::size_t commonCount = 0;
  int score = 0;
  for (const auto& [count, rows] : rowsWithCount) {
    if (rows >= score) {  // of two counts equally common, the larger
      commonCount = count;
      score = rows;
    }
  }
  return static_cast<std::uint64_t>(score) * (commonCount - 1);
}

}  // namespace

char detectSeparator(std::string_view text) {
  char best = ',';
  std::uint64_t bestScore = 0;
  for (char separator : {'\t', ';', ','}) {
    const std::uint64_t score = splitScore(text, separator);
    if (score > bestScore) {
      best = separator;
      bestScore = score;
    }
  }
  return best;
}
