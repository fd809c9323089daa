#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check/meaning.h"
#include "input/byte_source.h"
#include "register/sheet_row.h"
#include "plain/cell_table.h"
#include "plain/encoding.h"
#include "system/producer.h"

// A row of an input as a person reads it: comma-separated cells, quotes
// honoured, decoded from CP866 into UTF-8.
struct PlainRow {
  std::uint64_t offset = 0;  // of its first byte, in the text as the legacy reading sees it
  std::uint64_t end = 0;     // where the next row begins
  std::uint64_t line = 1;    // as an editor counts lines
  std::uint64_t lines = 1;   // it spans: more than 1 when a quoted cell holds a line end
  std::vector<std::string> cells;  // of a list line; a sheet row keeps only what it means
  std::vector<bool> quoted;        // of each cell: it began with a quote
  bool quotedComma = false;  // a quoted cell holds a comma, which the legacy reading takes as a separator
  MeantRow meant;            // what it plainly means, of a cursor over sheet rows
  // Whose it plainly is, of a cursor over sheet rows told how to work it out
  // (PlainCursor::resolveWith).
  struct Whose {
    static constexpr std::size_t kNobody = ~std::size_t{0};
    std::size_t meantPerson = kNobody;  // the list line its key names
    std::size_t namedPerson = kNobody;  // another reported person its name column names
    std::uint32_t meantSlotPlusOne = 0; // the meant person's slot in the register + 1; 0 when not reported
    bool meantReported = false;         // the meant person's line, plainly read, names a person to report
  };
  Whose whose;
  // Of a cursor over sheet rows: what the legacy reading's plain read makes
  // of the row's bytes (readPlainSheetRow), made on the reading's thread.
  // bytes is 0 when it does not read them as a plain row, or the text held
  // ended before the row did.
  struct LegacyRead {
    SheetRow row;
    std::uint32_t bytes = 0;
    int commas = 0;
  };
  LegacyRead legacy;

  // The cell at index, or "" when the row has fewer.
  const std::string& cell(std::size_t index) const;
};

// The CP866 bytes of the name column of row, whose name is not decoded yet
// (MeantRow::nameSize), in bytes, the text from bytesOffset it was read from.
inline std::string_view rowNameBytes(const PlainRow& row, std::string_view bytes, std::uint64_t bytesOffset) {
  return bytes.substr(static_cast<std::size_t>(row.offset - bytesOffset) + row.meant.nameAt, row.meant.nameSize);
}

// The rows of one input, read by the plain reading of cells from a source
// of its own over the same file, as far as they are asked for. Offsets count
// the text as the legacy reading translates it (CR LF as LF, nothing after
// a 0x1A), so that a row and what the legacy reading made of the same bytes
// meet at the same offset. With Threads::kSeveral the rows are read on a
// thread of their own, a few thousand ahead of those asked for, and, of a
// cursor over sheet rows, what they mean made there too; what the legacy
// reading reads of them, and whose they are, on a second thread after it.
class PlainCursor {
 public:
  enum class RowKind { kListLines, kSheetRows };
  // Only the first cellsWanted cells of a row are decoded (the list's 25,
  // a sheet's 15 columns): the rest of a line means nothing to the report.
  explicit PlainCursor(std::unique_ptr<ByteSource> source, std::size_t cellsWanted = 25,
                       Threads threads = Threads::kOne, RowKind kind = RowKind::kListLines);

  // The row that holds offset; the rows before it that were not asked for
  // go to passed. nullptr past the end of the text.
  const PlainRow* rowAt(std::uint64_t offset, std::vector<PlainRow>* passed = nullptr);
  // The row count rows after the one last asked for (rowAt), read ahead;
  // nullptr past the end of the text. For fetching what later rows need
  // while this one is handled.
  const PlainRow* ahead(std::size_t count);
  // The rows after the last one asked for, to the end of the text, each
  // given to each in turn.
  void rest(const std::function<void(const PlainRow&)>& each);
  // Works out whose each row is (PlainRow::whose), for every row of the
  // cursor not yet worked out: on the reading's thread, where it has one,
  // for the rows it reads from now on. The resolver is called on that
  // thread and on the caller's, and must not change while the cursor lives.
  // A row's name column may be in its bytes still (MeantRow::nameSize),
  // which the resolver compares as they are: bytes holds the rows' text from
  // bytesOffset (rowNameBytes). A row whose name column names another person
  // (whose.namedPerson) has it decoded after.
  class Resolver {
   public:
    virtual void resolve(std::span<PlainRow> rows, std::string_view bytes, std::uint64_t bytesOffset) const = 0;

   protected:
    ~Resolver() = default;
  };
  void resolveWith(const Resolver& resolver);
  // Reads to the end of the text, whose rows go unasked. The source is
  // closed then: its close has been called, on the reading's thread, and
  // whatever it did is seen by the caller.
  void finish();

 private:
  // Reads a file's rows one after another.
  class RowReader {
   public:
    RowReader(std::unique_ptr<ByteSource> source, std::size_t cellsWanted, RowKind kind)
        : source_(std::move(source)), cellsWanted_(cellsWanted), kind_(kind), encodingTold_(kind != RowKind::kSheetRows) {}
    // Reads the next row into row, whose buffers it reuses; false when the
    // text has ended. A failed read ends the text. Of a sheet row, its bytes
    // are appended to bytes.
    bool read(PlainRow& row, std::string& bytes);
    // Of the next byte to read.
    std::uint64_t offset() const { return place_.offset; }

   private:
    // Appends bytes to text_ as the legacy reading translates them: CR LF
    // as LF, nothing from a 0x1A on.
    void translate(const char* bytes, std::size_t size);
    // A block read: translated, or held until the sheet's encoding is told
    // (at its end, the rest held); see encoding_.
    void take(const char* bytes, std::size_t size);
    void tellEncoding();

    std::unique_ptr<ByteSource> source_;
    std::size_t cellsWanted_;
    RowKind kind_;
    std::string text_;        // translated bytes, read into rows up to read_
    std::size_t read_ = 0;
    TextPlace place_;         // of the byte at read_
    bool ended_ = false;      // the source has given its last byte
    bool pendingCr_ = false;  // the last raw byte was a CR
    bool closed_ = false;     // the source is closed: the text has ended
    Row row_;
    PlainRow sheetCells_;  // the cells of a sheet row not of the common shape
    // A sheet's cells are read as a person sees them: in the encoding its
    // bytes are in (encodingOfLegacyFile), told from the first 64 KB from
    // its first block that holds a byte above 0x7F, which are held back
    // until then (the rows before hold only ASCII). A sheet not in CP866
    // reads no row straight from its bytes. The list is read as CP866: its
    // names are what the report writes, and its code page is told once.
    Encoding encoding_ = Encoding::kCp866;
    bool encodingTold_;
    std::string held_;
  };
  // Rows read together, handed over at once.
  static constexpr std::size_t kRowsAtOnce = 2048;  // rows handed over at once
  struct Rows {
    // The reading's places are made on the caller's thread with their rows,
    // which pass from place to place and come back as spares: their memory
    // is not held by the memory pool of a reading's short-lived thread.
    Rows() : rows(kRowsAtOnce) {}
    Rows(std::vector<PlainRow> taken, std::size_t count, bool resolved)
        : rows(std::move(taken)), count(count), resolved(resolved) {}
    std::vector<PlainRow> rows;
    std::size_t count = 0;
    bool resolved = false;  // whose each row is has been worked out
    std::string bytes;      // of sheet rows: the text they were read from
    std::uint64_t bytesOffset = 0;  // of its first byte
  };
  void resolve(Rows& rows, const Resolver* resolver, std::string_view bytes = {});
  // Of sheet rows read: the legacy reading's read of each, and whose each
  // is, on a thread of their own after the reading's.
  bool complete(Rows& rows);
  // Takes the next rows the reading handed over; false when the text has
  // ended.
  bool takeRows();
  // Passes the row at at_.
  void pass();

  RowReader reader_;
  std::atomic<const Resolver*> resolver_{nullptr};
  Producer<Rows> producer_;
  // Of a cursor over sheet rows: the rows of producer_ completed (see
  // complete); it takes from producer_, so it ends before it.
  std::optional<Producer<Rows>> completed_;
  std::deque<Rows> taken_;                   // taken, in order; at_ indexes the first
  std::size_t at_ = 0;                       // the first row of taken_ not passed
  std::vector<std::vector<PlainRow>> spare_; // rows passed, whose buffers the reading reuses
  bool asked_ = false;                       // the row at at_ was the last row asked for
};
