#include "input/line_index.h"

#include <algorithm>

#include "input/field_reader.h"

int LineIndex::build(std::unique_ptr<ByteSource> source) {
  FieldReader reader(std::move(source));
  lineEnds_.clear();
  for (;;) {
    const std::string_view block = reader.buffered();
    if (block.empty()) {
      if (reader.peekChar() == -1) break;
      continue;
    }
    for (std::size_t i = 0; i < block.size(); ++i) {
      if (block[i] == '\n') lineEnds_.push_back(reader.offset() + i);
    }
    reader.consume(block.size());
  }
  size_ = reader.offset();
  return reader.sourceError();
}

std::uint64_t LineIndex::lineOf(std::uint64_t offset) const {
  return 1 + static_cast<std::uint64_t>(std::lower_bound(lineEnds_.begin(), lineEnds_.end(), offset) -
                                        lineEnds_.begin());
}

std::uint64_t LineIndex::lineCount() const {
  const bool open = size_ > 0 && (lineEnds_.empty() || lineEnds_.back() + 1 < size_);
  return lineEnds_.size() + (open ? 1 : 0);
}

std::uint64_t LineIndex::linesFrom(std::uint64_t offset) const {
  if (offset >= size_) return 0;
  return lineCount() - lineOf(offset) + 1;
}
