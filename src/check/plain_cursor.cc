#include "check/plain_cursor.h"

#include <algorithm>
#include <cstring>

#include "output/cp866.h"

const std::string& PlainRow::cell(std::size_t index) const {
  static const std::string kNone;
  return index < cells.size() ? cells[index] : kNone;
}

namespace {

// Rows handed over at once, and how many such hand-overs a thread of the
// reading may be ahead.
constexpr std::size_t kRowsAtOnce = 512;
constexpr std::size_t kHandOversAhead = 4;

}  // namespace

PlainCursor::PlainCursor(std::unique_ptr<ByteSource> source, std::size_t cellsWanted, Threads threads, RowKind kind)
    : reader_(std::move(source), cellsWanted, kind), producer_(threads, kHandOversAhead, [this](Rows& rows) {
        rows.rows.resize(kRowsAtOnce);
        rows.count = 0;
        while (rows.count < kRowsAtOnce && reader_.read(rows.rows[rows.count])) ++rows.count;
        return rows.count > 0;
      }) {}

bool PlainCursor::RowReader::read(PlainRow& row) {
  for (;;) {
    CellReader reader(std::string_view(text_).substr(read_), ',', place_, ended_);
    if (reader.next(row_)) {
      row.offset = row_.place.offset;
      row.line = row_.place.line;
      row.end = reader.place().offset;
      row.lines = reader.place().line - row.line;
      row.quotedComma = false;
      const std::size_t cells = std::min(row_.size(), cellsWanted_);
      row.cells.resize(cells);
      row.quoted.resize(cells);
      for (std::size_t i = 0; i < cells; ++i) {
        const Row::Cell cell = row_.cell(i);
        row.cells[i].clear();
        appendUtf8FromCp866(cell.text, row.cells[i]);
        row.quoted[i] = cell.quoted;
        row.quotedComma = row.quotedComma || (cell.quoted && cell.text.find(',') != std::string_view::npos);
      }
      place_ = reader.place();
      read_ = text_.size() - reader.rest().size();
      if (kind_ == RowKind::kSheetRows) meantRow(row, row.meant);
      return true;
    }
    if (ended_) return false;
    // More of the file: translated as the legacy reading translates it.
    text_.erase(0, read_);
    read_ = 0;
    char block[1 << 16];
    const ByteSource::Result got = source_->read(block, sizeof block);
    if (got.size == 0) {
      if (pendingCr_) text_ += '\r';
      pendingCr_ = false;
      ended_ = true;
      continue;
    }
    translate(block, got.size);
  }
}

void PlainCursor::RowReader::translate(const char* bytes, std::size_t size) {
  const char* at = bytes;
  const char* end = bytes + size;
  if (pendingCr_) {
    pendingCr_ = false;
    if (*at != '\n') text_ += '\r';
  }
  // Nothing after a 0x1A is text.
  const char* stop = static_cast<const char*>(std::memchr(at, 0x1A, size));
  if (stop != nullptr) end = stop;
  while (at < end) {
    const char* cr = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)));
    if (cr == nullptr) {
      text_.append(at, end);
      break;
    }
    text_.append(at, cr);
    at = cr + 1;
    if (at == end) {
      // The byte after the CR is the 0x1A, or in the next block.
      if (stop != nullptr) {
        text_ += '\r';
      } else {
        pendingCr_ = true;
      }
    } else if (*at != '\n') {
      text_ += '\r';
    }
  }
  if (stop != nullptr) ended_ = true;
}

bool PlainCursor::readRow() {
  if (taking_ == nullptr || taken_ == taking_->count) {
    taking_ = producer_.next();
    taken_ = 0;
    if (taking_ == nullptr) return false;
  }
  PlainRow row;
  if (!spare_.empty()) {
    row = std::move(spare_.back());
    spare_.pop_back();
  }
  // The taken row's buffers for the spare's: the rows taken are the
  // caller's until it asks for the next ones.
  std::swap(row, taking_->rows[taken_++]);
  rows_.push_back(std::move(row));
  return true;
}

const PlainRow* PlainCursor::rowAt(std::uint64_t offset, std::vector<PlainRow>* passed) {
  for (;;) {
    while (!rows_.empty() && rows_.front().end <= offset) {
      if (passed != nullptr && !asked_) {
        passed->push_back(std::move(rows_.front()));
      } else if (spare_.size() < 4) {
        spare_.push_back(std::move(rows_.front()));
      }
      rows_.pop_front();
      asked_ = false;
    }
    if (!rows_.empty()) {
      if (rows_.front().offset > offset) return nullptr;
      asked_ = true;
      return &rows_.front();
    }
    if (!readRow()) return nullptr;
  }
}

const PlainRow* PlainCursor::ahead(std::size_t count) {
  const std::size_t index = asked_ ? count : count - 1;
  while (rows_.size() <= index) {
    if (!readRow()) return nullptr;
  }
  return &rows_[index];
}

void PlainCursor::rest(std::vector<PlainRow>& rows) {
  if (asked_ && !rows_.empty()) rows_.pop_front();  // the row last asked for
  asked_ = false;
  do {
    for (PlainRow& row : rows_) rows.push_back(std::move(row));
    rows_.clear();
  } while (readRow());
}
