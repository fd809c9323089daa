#include "input/line_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "input/delimiter_scan.h"

void LineIndex::add(std::string_view raw) {
  if (cut_) return;
  const char* const begin = raw.data();
  const char* end = begin + raw.size();
  bool cut = false;
  if (const void* mark = std::memchr(begin, 0x1A, raw.size())) {
    end = static_cast<const char*>(mark);
    cut = true;
  }
  std::uint64_t next = size_;  // where the block's first byte lands in the text
  if (pendingCr_ && end > begin) {
    // The CR that ended the last block is dropped before an LF, kept
    // before anything else.
    pendingCr_ = false;
    if (*begin != '\n') ++next;
  }
  // Only the CR just before an LF is dropped, so the line feeds alone need
  // finding, each looking one byte back.
  std::uint64_t dropped = 0;
  auto lineFeedAt = [&](const char* feed) {
    if (feed > begin && feed[-1] == '\r') ++dropped;
    lineEnds_.push_back(next + static_cast<std::uint64_t>(feed - begin) - dropped);
  };
  // Lines are short, so one search a line feed cost more than a mask of
  // 64 bytes at a time; the last bytes, fewer than 64, are searched.
  const char* at = begin;
  for (; end - at >= 64; at += 64) {
    for (std::uint64_t feeds = lineFeedMask(at); feeds != 0; feeds &= feeds - 1) {
      lineFeedAt(at + std::countr_zero(feeds));
    }
  }
  for (; const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));) {
    lineFeedAt(static_cast<const char*>(found));
    at = static_cast<const char*>(found) + 1;
  }
  next += static_cast<std::uint64_t>(end - begin) - dropped;
  if (cut) {
    // A CR before the 0x1A is a byte of the text.
    if (pendingCr_) ++next;
    pendingCr_ = false;
    cut_ = true;
  } else if (end > begin && end[-1] == '\r') {
    // A CR that ends the block waits for what follows it.
    pendingCr_ = true;
    --next;
  }
  size_ = next;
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
