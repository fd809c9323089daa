#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "import/row_source.h"
#include "plain/cell_table.h"
#include "plain/encoding.h"
#include "system/file.h"

// The rows of delimited text (a spreadsheet saved as CSV) read as they come,
// a block of the file at a time: the rows of cell_table.h over the text
// encoding.h brings to UTF-8. Memory holds one block and the row being read,
// never the file.
//
// The encoding is decided by detectEncoding from the kSample bytes that begin
// at the file's first byte above 0x7F (the rest of the file when shorter; a
// byte-order mark counts at the file's start alone): until then the text is
// ASCII, which every encoding reads alike. The separator is detectSeparator's
// over the first kBlock bytes of text. Both are so the same whatever the size
// of the blocks the bytes come in. A row whose text grows past
// kLongestRow bytes without its end (a one-line export of a gigabyte, a quote
// never closed) is not read, nor a row of more than kMostCells cells, nor one
// whose quote the file never closes (the rest of the file one cell): next()
// gives false and failure() says so, so that the import refuses the file and
// names it rather than run out of memory. A row's cells cost their text and
// a few words each, so a row within both bounds costs some tens of MB at
// most, and an ordinary one a few KB.
class CsvSource : public RowSource {
 public:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  // How many bytes from the first above 0x7F on the encoding is told by.
  static constexpr std::size_t kSample = std::size_t{1} << 16;
  static constexpr std::size_t kLongestRow = std::size_t{1} << 20;
  // The most columns a spreadsheet has (XFD in either program).
  static constexpr std::size_t kMostCells = 16384;

  // Opens path and reads its first block; 0 or the errno value of the
  // failure. name is the file as the user gave it, for rowPlace.
  int open(const std::string& path, const std::string& name);
  // The same over bytes in memory, for tests; block is the size of the
  // pieces they are handed over in, to try every cut.
  void openBytes(std::string_view bytes, const std::string& name, std::size_t block = kBlock);

  bool next(SourceRow& row) override;
  const std::string& failure() const override { return failure_; }
  std::string form() const override;
  std::string rowPlace(std::uint64_t row) const override;
  std::string fileName() const override { return name_; }
  std::string cellPlace(std::uint64_t row, std::size_t column) const override;

  Encoding encoding() const { return encoding_.value_or(Encoding::kUtf8); }
  char separator() const { return separator_; }

 private:
  // Reads the next block of bytes into text_, decoded (more while the
  // encoding is being told); false on a failure (failure_ set), atEnd_ at the
  // end of the file.
  bool readBlock();
  // Appends the next block of bytes to raw_; got 0 at the end of the file.
  bool readRaw(std::size_t& got);
  void start();

  File file_;
  std::string name_;
  std::string_view memory_;  // openBytes's bytes not yet handed over
  std::size_t memoryBlock_ = kBlock;
  bool fromMemory_ = false;
  bool atEnd_ = false;       // every byte has been read into text_
  bool firstBlock_ = true;
  std::optional<Encoding> encoding_;
  char separator_ = ',';
  std::string raw_;   // the block just read
  std::string text_;  // decoded text not yet read into rows
  std::optional<CellReader> reader_;
  Row row_;
  std::string failure_;
};
