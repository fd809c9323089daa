#include "import/csv_source.h"

#include <algorithm>

#include "import/import_texts.h"
#include "plain/text_class.h"

namespace {

using namespace import_texts;

const char* separatorName(char separator) {
  return tr(separator == ';' ? kSemicolons : separator == '\t' ? kTabs : kCommas);
}

}  // namespace

int CsvSource::open(const std::string& path, const std::string& name) {
  name_ = name;
  if (int error = File::openExisting(path, file_)) return error;
  start();
  return 0;
}

void CsvSource::openBytes(std::string_view bytes, const std::string& name, std::size_t block) {
  name_ = name;
  memory_ = bytes;
  memoryBlock_ = std::max<std::size_t>(block, 1);
  fromMemory_ = true;
  start();
}

void CsvSource::start() {
  // The separator from the first block of text, whatever the size of the
  // blocks read (the whole text when it is shorter).
  do {
    if (!readBlock()) return;
  } while (!atEnd_ && text_.size() < kBlock);
  separator_ = detectSeparator(text_);
  reader_.emplace(text_, separator_, TextPlace{}, atEnd_);
}

bool CsvSource::readRaw(std::size_t& got) {
  got = 0;
  if (fromMemory_) {
    got = std::min(memory_.size(), memoryBlock_);
    raw_.append(memory_.substr(0, got));
    memory_.remove_prefix(got);
    return true;
  }
  const std::size_t start = raw_.size();
  raw_.resize(start + kBlock);
  std::size_t filled = 0;
  while (filled < kBlock) {
    std::size_t part = 0;
    if (int error = file_.read(raw_.data() + start + filled, kBlock - filled, part)) {
      failure_ = errorText(error);
      return false;
    }
    if (part == 0) break;
    filled += part;
  }
  raw_.resize(start + filled);
  got = filled;
  return true;
}

bool CsvSource::readBlock() {
  raw_.clear();
  std::size_t got = 0;
  if (!readRaw(got)) return false;
  if (got == 0) {
    atEnd_ = true;
    return true;
  }
  if (!encoding_) {
    const auto first = std::find_if(raw_.begin(), raw_.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (first != raw_.end()) {
      // The encoding from kSample bytes past the first that shows one (the
      // rest of the text, when shorter), however small the blocks.
      const std::size_t from = static_cast<std::size_t>(first - raw_.begin());
      while (raw_.size() - from < kSample) {
        if (!readRaw(got)) return false;
        if (got == 0) break;
      }
      // The same bytes however the file came in blocks: kSample of them
      // from the first above 0x7F; a byte-order mark counts at the file's
      // start alone.
      const bool atStart = firstBlock_ && from == 0;
      const Encoding found = detectEncoding(std::string_view(raw_).substr(from, kSample));
      encoding_ = found == Encoding::kUtf8WithBom && !atStart ? Encoding::kUtf8 : found;
    }
  }
  Encoding decoding = encoding_.value_or(Encoding::kUtf8);
  if (decoding == Encoding::kUtf8WithBom && !firstBlock_) decoding = Encoding::kUtf8;
  text_ += utf8FromBytes(raw_, decoding);
  firstBlock_ = false;
  return true;
}

bool CsvSource::next(SourceRow& row) {
  if (!reader_) return false;
  for (;;) {
    if (reader_->next(row_)) break;
    if (atEnd_) return false;
    const TextPlace place = reader_->place();
    text_.erase(0, text_.size() - reader_->rest().size());
    if (text_.size() > kLongestRow) {
      failure_ = fill(kRowTooLong, {std::to_string(place.line), std::to_string(kLongestRow >> 20)});
      reader_.reset();
      return false;
    }
    if (!readBlock()) {
      reader_.reset();
      return false;
    }
    reader_.emplace(text_, separator_, place, atEnd_);
  }
  if (row_.unclosedQuote) {
    // The rest of the file would be one cell: its rows lost without a word.
    failure_ = fill(kQuoteNeverClosed, {std::to_string(row_.place.line)});
    reader_.reset();
    return false;
  }
  if (row_.size() > kMostCells) {
    failure_ = fill(kTooManyCells, {std::to_string(row_.place.line), std::to_string(kMostCells)});
    reader_.reset();
    return false;
  }
  row.clear();
  row.number = row_.place.line;
  for (std::size_t i = 0; i < row_.size(); ++i) {
    const std::string_view text = row_.cell(i).text;
    row.add(text, text_class::trimBlanks(text).empty() ? CellKind::kEmpty : CellKind::kText);
  }
  return true;
}

std::string CsvSource::form() const {
  return fill(kCsvForm, {encodingName(encoding()), separatorName(separator_)});
}

std::string CsvSource::rowPlace(std::uint64_t row) const { return name_ + ":" + std::to_string(row); }

std::string CsvSource::cellPlace(std::uint64_t row, std::size_t column) const {
  return fill(kCsvCell, {name_, std::to_string(row), columnLetters(column)});
}
