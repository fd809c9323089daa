#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "input/byte_source.h"

// The lines of a text as the FieldReader sees it (CR LF as one LF, nothing
// after a 0x1A), so that an offset an observer was told turns into a line
// number. It counts line ends and nothing else.
class LineIndex {
 public:
  // Reads the whole source; 0, or the errno value of a failed read.
  int build(std::unique_ptr<ByteSource> source);

  // The 1-based line that holds offset.
  std::uint64_t lineOf(std::uint64_t offset) const;
  // How many lines the text has (a last line without a line end counts).
  std::uint64_t lineCount() const;
  // How many lines start at offset or after it, the one offset is in included.
  std::uint64_t linesFrom(std::uint64_t offset) const;

 private:
  std::vector<std::uint64_t> lineEnds_;  // offsets of the LFs
  std::uint64_t size_ = 0;
};
