#include "input/line_index.h"

#include <algorithm>

void LineIndex::add(std::string_view raw) {
  for (const char byte : raw) {
    if (cut_) return;
    if (pendingCr_) {
      // The CR of a CR LF is dropped; any other CR is a byte of the text.
      pendingCr_ = false;
      if (byte != '\n') ++size_;
    }
    switch (byte) {
      case 0x1A:
        cut_ = true;
        return;
      case '\r':
        pendingCr_ = true;
        continue;
      case '\n':
        lineEnds_.push_back(size_);
        break;
    }
    ++size_;
  }
}

void LineIndex::finish() {
  if (pendingCr_ && !cut_) ++size_;
  pendingCr_ = false;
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
