#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Delimited text (a spreadsheet saved as CSV) read into rows of cells, the
// way RFC 4180 describes it, over UTF-8 or any ASCII-compatible text:
//
//   table    ::= row*
//   row      ::= cell (SEP cell)* (LF | CR LF | the end of the text)
//   cell     ::= quoted | bare
//   quoted   ::= '"' (any byte but '"' | '""')* '"' bare?
//   bare     ::= (any byte but SEP, LF, and CR followed by LF)*
//
// SEP is the separator the caller names: ',' ';' or '\t'. A cell is quoted
// only when a '"' is its first byte; a '"' anywhere else in a bare cell is
// taken literally, so  a"b  and  "x" , with a blank before the quote, keep
// their quotes. Inside quotes SEP, LF and CR are the cell's own bytes and
// '""' is one '"'. Bytes after a closing quote, up to SEP or the line end,
// are kept as they stand after the quoted text (  "ab"c  reads as abc). A
// quote never closed runs to the end of the text and the row says so. A CR
// not followed by LF is an ordinary byte. An empty line is a row of one
// empty cell; a line end at the very end of the text begins no further row.
//
// Lines are counted as an editor counts them: each LF begins a line, so a
// line end inside a quoted cell moves the next row's line on by one.

// Where a row begins: its offset in the whole text and the 1-based number of
// the line its first byte lies on.
struct TextPlace {
  std::uint64_t offset = 0;
  std::uint64_t line = 1;
};

// One row. Its cells' texts lie one after another in one buffer, so that a
// row read again and again into the same Row allocates nothing once the
// buffers have grown to the longest row.
class Row {
 public:
  struct Cell {
    std::string_view text;  // quotes removed, '""' undone
    bool quoted;            // the cell began with '"'
  };

  std::size_t size() const { return cells_.size(); }
  Cell cell(std::size_t i) const {
    const Span& span = cells_[i];
    return {std::string_view(text_).substr(span.begin, span.size), span.quoted};
  }
  // The cells' texts, for tests and small tables.
  std::vector<std::string> texts() const;

  TextPlace place;                // of the row's first byte
  std::uint64_t endOffset = 0;    // past the last byte of its last cell, before the line end
  bool unclosedQuote = false;     // its last cell opened a quote the text never closed

 private:
  friend class CellReader;
  struct Span {
    std::size_t begin;
    std::size_t size;
    bool quoted;
  };
  void clear() {
    text_.clear();
    cells_.clear();
    unclosedQuote = false;
  }

  std::string text_;
  std::vector<Span> cells_;
};

// Reads the rows of a text one at a time. The text may be one block of a
// longer one: the caller says where it begins (start) and whether the text
// ends with it (textEnds). When it does not, a row that reaches the end of
// the block without its line end is not read: next returns false, and rest()
// and place() give what the caller carries over into a reader of the block
// that follows.
class CellReader {
 public:
  CellReader(std::string_view text, char separator, TextPlace start = {}, bool textEnds = true)
      : text_(text), separator_(separator), start_(start), textEnds_(textEnds) {}

  // Reads the next row into row and passes over its line end; false, with
  // nothing consumed and row holding nothing to rely on, when no whole row
  // is left.
  bool next(Row& row);

  // The unread part of the text and where it begins.
  std::string_view rest() const { return text_.substr(pos_); }
  TextPlace place() const { return {start_.offset + pos_, line_}; }

 private:
  // Moves the quoted cell beginning at pos_ (its opening quote) into row;
  // false when the text ends inside it and more text is to come.
  bool readQuoted(Row& row);
  // Moves the bytes from pos_ up to SEP or a line end into row.
  void readBare(Row& row);

  std::string_view text_;
  char separator_;
  TextPlace start_;
  bool textEnds_;
  std::size_t pos_ = 0;
  std::uint64_t line_ = start_.line;
};

// Every row of a whole text.
std::vector<Row> readCellTable(std::string_view text, char separator);

// Of ',' ';' and '\t', the separator that splits the first rows of text most
// consistently into the most cells: for each, the first kSampleRows rows
// that are not empty lines are read, and its score is how many of them have
// the cell count most of them have (of two counts equally common, the
// larger), times that count less one, so 0 when it is 1. Weighing by the
// cells keeps a comma inside cells from winning: a ';' file whose rows hold
// decimal commas splits at ',' into two or three cells a row, consistently
// enough to outnumber a data row and a total row split at ';' into fifteen
// and two. The highest score wins; a tie goes to '\t', then ';', then ',', as
// a comma is the likeliest of the three to stand inside a cell (a decimal
// comma); ',' when none splits a row. text may be the first block of a file:
// a last row without its line end counts only when no row before it has one.
inline constexpr int kSampleRows = 10;
char detectSeparator(std::string_view text);
