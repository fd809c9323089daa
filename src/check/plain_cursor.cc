#include "check/plain_cursor.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "input/payroll_sheet.h"
#include "output/cp866.h"
#include "plain/encoding.h"

const std::string& PlainRow::cell(std::size_t index) const {
  static const std::string kNone;
  return index < cells.size() ? cells[index] : kNone;
}

namespace {

// How many hand-overs a thread of the reading may be ahead: each of a
// sheet's two 4, so that they keep on while the thread that takes the rows
// waits for a core (a sheet row holds what it means, some 300 bytes; 8 each
// took 12 MB more at the peak, in no less time); a list line holds its
// cells, some 2,000 bytes, and the list's reading less far.
constexpr std::size_t kSheetHandOversAhead = 4, kListHandOversAhead = 2;

}  // namespace

PlainCursor::PlainCursor(std::unique_ptr<ByteSource> source, std::size_t cellsWanted, Threads threads, RowKind kind)
    : reader_(std::move(source), cellsWanted, kind),
      producer_(threads, kind == RowKind::kSheetRows ? kSheetHandOversAhead : kListHandOversAhead, [this](Rows& rows) {
        rows.rows.resize(kRowsAtOnce);
        rows.count = 0;
        rows.bytes.clear();
        rows.bytesOffset = reader_.offset();
        while (rows.count < kRowsAtOnce && reader_.read(rows.rows[rows.count], rows.bytes)) ++rows.count;
        rows.resolved = false;
        return rows.count > 0;
      }) {
  // A sheet row's reading and what it takes to complete it cost about the
  // same: they are done one after the other, on two threads.
  if (kind == RowKind::kSheetRows) {
    completed_.emplace(threads, kSheetHandOversAhead, [this](Rows& rows) { return complete(rows); });
  }
}

bool PlainCursor::complete(Rows& rows) {
  Rows* read = producer_.next();
  if (read == nullptr) return false;
  // The buffers go over whole, and the place's own go back to be read into.
  std::swap(rows.rows, read->rows);
  std::swap(rows.bytes, read->bytes);
  rows.count = read->count;
  rows.bytesOffset = read->bytesOffset;
  rows.resolved = false;
  // A legacy row read begins at a line's start and stops at its first line
  // feed, so it needs no byte past the plain row that begins there.
  const std::string_view bytes(rows.bytes);
  for (std::size_t i = 0; i < rows.count; ++i) {
    PlainRow& row = rows.rows[i];
    row.legacy.bytes = static_cast<std::uint32_t>(readPlainSheetRow(
        bytes.substr(row.offset - rows.bytesOffset, row.end - row.offset), row.legacy.row, row.legacy.commas));
  }
  resolve(rows, resolver_.load(std::memory_order_acquire), bytes);
  // The names compared in their bytes are decoded where a finding may tell
  // them, and every name of rows whose persons are worked out later,
  // without the bytes.
  for (std::size_t i = 0; i < rows.count; ++i) {
    PlainRow& row = rows.rows[i];
    if (row.meant.nameSize != 0 && (!rows.resolved || row.whose.namedPerson != PlainRow::Whose::kNobody)) {
      decodeName(bytes.substr(row.offset - rows.bytesOffset), row.meant);
    }
  }
  return true;
}

void PlainCursor::resolve(Rows& rows, const Resolver* resolver, std::string_view bytes) {
  if (rows.resolved || resolver == nullptr) return;
  resolver->resolve(std::span(rows.rows.data(), rows.count), bytes, rows.bytesOffset);
  rows.resolved = true;
}

void PlainCursor::resolveWith(const Resolver& resolver) {
  resolver_.store(&resolver, std::memory_order_release);
  for (Rows& rows : taken_) resolve(rows, &resolver);
}

bool PlainCursor::RowReader::read(PlainRow& row, std::string& bytes) {
  for (;;) {
    // A sheet row of the common shape is read straight from its bytes.
    if (kind_ == RowKind::kSheetRows && encoding_ == Encoding::kCp866) {
      if (const std::size_t size = meantCommonRow(std::string_view(text_).substr(read_), row.meant, false)) {
        bytes.append(text_, read_, size);
        row.offset = place_.offset;
        row.line = place_.line;
        row.end = place_.offset + size;
        row.lines = 1;
        row.cells.clear();
        row.quoted.clear();
        row.quotedComma = false;
        place_ = {row.end, place_.line + 1};
        read_ += size;
        return true;
      }
    }
    CellReader reader(std::string_view(text_).substr(read_), ',', place_, ended_);
    if (reader.next(row_)) {
      row.offset = row_.place.offset;
      row.line = row_.place.line;
      row.end = reader.place().offset;
      row.lines = reader.place().line - row.line;
      row.quotedComma = false;
      // A sheet row's cells are read into a row of the reader's own, and
      // the row keeps only what they mean, as a row of the common shape
      // does: rows many thousands at a time hold no cells' buffers.
      PlainRow& celled = kind_ == RowKind::kSheetRows ? sheetCells_ : row;
      const std::size_t cells = std::min(row_.size(), cellsWanted_);
      celled.cells.resize(cells);
      celled.quoted.resize(cells);
      for (std::size_t i = 0; i < cells; ++i) {
        const Row::Cell cell = row_.cell(i);
        celled.cells[i].clear();
        if (encoding_ == Encoding::kCp866) {
          appendUtf8FromCp866(cell.text, celled.cells[i]);
        } else {
          celled.cells[i] = utf8FromBytes(cell.text, encoding_);
        }
        celled.quoted[i] = cell.quoted;
        row.quotedComma = row.quotedComma || (cell.quoted && cell.text.find(',') != std::string_view::npos);
      }
      place_ = reader.place();
      const std::size_t start = read_;
      read_ = text_.size() - reader.rest().size();
      if (kind_ == RowKind::kSheetRows) {
        bytes.append(text_, start, read_ - start);
        // The cells past those decoded matter only to a row of more than
        // 15 commas, whose are looked at.
        bool restEmpty = true;
        for (std::size_t i = cells; i < row_.size() && restEmpty; ++i) restEmpty = row_.cell(i).text.empty();
        meantRow(sheetCells_, row.meant, row_.size(), restEmpty);
        row.cells.clear();
        row.quoted.clear();
      }
      return true;
    }
    if (ended_) {
      // The text has ended: the source is read to its end and closed.
      if (!closed_) source_->close();
      closed_ = true;
      return false;
    }
    // More of the file: translated as the legacy reading translates it.
    text_.erase(0, read_);
    read_ = 0;
    char block[1 << 16];
    const ByteSource::Result got = source_->read(block, sizeof block);
    if (got.size == 0) {
      if (!encodingTold_) tellEncoding();
      if (pendingCr_) text_ += '\r';
      pendingCr_ = false;
      ended_ = true;
      continue;
    }
    take(block, got.size);
  }
}

void PlainCursor::RowReader::take(const char* bytes, std::size_t size) {
  if (encodingTold_) {
    translate(bytes, size);
    return;
  }
  if (held_.empty()) {
    bool high = false;
    for (std::size_t i = 0; i < size && !high; ++i) high = static_cast<unsigned char>(bytes[i]) >= 0x80;
    if (!high) {
      translate(bytes, size);
      return;
    }
  }
  held_.append(bytes, size);
  if (held_.size() >= std::size_t{1} << 16) tellEncoding();
}

void PlainCursor::RowReader::tellEncoding() {
  encoding_ = encodingOfLegacyFile(held_);
  encodingTold_ = true;
  if (!held_.empty()) translate(held_.data(), held_.size());
  held_.clear();
  held_.shrink_to_fit();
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

bool PlainCursor::takeRows() {
  Rows* taken = completed_ ? completed_->next() : producer_.next();
  if (taken == nullptr) return false;
  // The rows move over whole; the reading gets the buffers of rows passed
  // before to read into. What it handed over is the caller's until it asks
  // for more.
  std::vector<PlainRow> spare;
  if (!spare_.empty()) {
    spare = std::move(spare_.back());
    spare_.pop_back();
  }
  Rows& rows = taken_.emplace_back(std::exchange(taken->rows, std::move(spare)), taken->count, taken->resolved);
  resolve(rows, resolver_.load(std::memory_order_relaxed));
  return true;
}

void PlainCursor::pass() {
  if (++at_ < taken_.front().count) return;
  if (spare_.size() < 2) spare_.push_back(std::move(taken_.front().rows));
  taken_.pop_front();
  at_ = 0;
}

const PlainRow* PlainCursor::rowAt(std::uint64_t offset, std::vector<PlainRow>* passed) {
  for (;;) {
    if (taken_.empty() && !takeRows()) return nullptr;
    PlainRow& row = taken_.front().rows[at_];
    if (row.end > offset) {
      if (row.offset > offset) return nullptr;
      asked_ = true;
      return &row;
    }
    if (passed != nullptr && !asked_) passed->push_back(std::move(row));
    asked_ = false;
    pass();
  }
}

const PlainRow* PlainCursor::ahead(std::size_t count) {
  std::size_t index = at_ + (asked_ ? count : count - 1);
  // Asked for every row a few rows on: nearly always in the first hand-over.
  if (!taken_.empty() && index < taken_.front().count) return &taken_.front().rows[index];
  for (std::size_t i = 0;; ++i) {
    if (i == taken_.size() && !takeRows()) return nullptr;
    if (index < taken_[i].count) return &taken_[i].rows[index];
    index -= taken_[i].count;
  }
}

void PlainCursor::finish() {
  while (!taken_.empty() || takeRows()) pass();
}

void PlainCursor::rest(const std::function<void(const PlainRow&)>& each) {
  if (asked_ && !taken_.empty()) pass();  // the row last asked for
  asked_ = false;
  while (!taken_.empty() || takeRows()) {
    each(taken_.front().rows[at_]);
    pass();
  }
}
