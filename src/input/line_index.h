#pragma once

#include <cstdint>
#include <string_view>
#include <deque>

// The lines of a text as the FieldReader sees it (CR LF as one LF, nothing
// after a 0x1A), so that an offset an observer was told turns into a line
// number. It is fed the raw bytes as they are read, and counts line ends and
// nothing else.
class LineIndex {
 public:
  // The next raw bytes of the file.
  void add(std::string_view raw);
  // The file has ended.
  void finish();

  // The 1-based line that holds offset.
  std::uint64_t lineOf(std::uint64_t offset) const;
  // How many line ends were seen so far: the lines read whole.
  std::uint64_t endsSoFar() const { return lineEnds_.size(); }
  // How many lines the text has (a last line without a line end counts);
  // once finished.
  std::uint64_t lineCount() const;
  // How many lines start at offset or after it, the one offset is in
  // included; once finished.
  std::uint64_t linesFrom(std::uint64_t offset) const;

 private:
  std::deque<std::uint64_t> lineEnds_;  // offsets of the LFs (no vector, whose growth would copy them all)
  std::uint64_t size_ = 0;               // of the translated text so far
  bool pendingCr_ = false;               // the last raw byte was a CR
  bool cut_ = false;                     // a 0x1A ended the text
};
