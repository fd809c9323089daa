#include "check/check_texts.h"
#include "check/observed_reading.h"
#include "check/value_text.h"
#include "system/language.h"

using namespace check_texts;

void CheckObserver::on(const SheetBegun& e) {
  // The files read before are read whole by now: where they stopped is
  // told, and their plain rows, and a sheet's line ends, are needed no
  // more.
  finish();
  if (file_ != 0) lines_[file_] = LineIndex();
  if (plain_[file_]) plain_[file_]->finish();  // for the file's facts
  plain_[file_].reset();
  file_ = static_cast<std::size_t>(e.month);
  month_ = e.month;
  shifts_.clear();
  if (plain_[file_]) plain_[file_]->resolveWith(*this);
}

void CheckObserver::on(const SheetEnded& e) {
  readSide_.stage = Finding::Stage::kAtEnd;
  // A row with more commas than the sheet's other rows has most likely a
  // decimal comma (12,50), which the reading takes for two columns; one
  // with fewer has lost a column. Either way its later columns moved.
  // Only the rows whose findings are kept keep their values.
  commaCounts_.eachUnusual([&](int usual, const CommaCounts::Row* row) {
    if (row == nullptr) return findings_.count(file_, Rule::kCommaCount);
    add(file_, row->line, Rule::kCommaCount,
        fill(kCommaCount, {counted(static_cast<std::uint64_t>(row->commas), kCommas), std::to_string(usual),
                           std::to_string(row->read.personKey), money(row->read.amountA), money(row->read.amountB)}));
  });
  commaCounts_.clear();
  // The lines after the last row read: what they meant to pay is lost.
  bool lost = false;
  if (plain_[file_]) {
    plain_[file_]->rest([&](const PlainRow& row) {
      const MeantRow& meant = row.meant;
      lost = lost || (row.whose.meantReported && (meant.amountA != 0 || meant.amountB != 0));
      // A line before where reading stopped was taken by the row before it.
      lostRow(row, row.end <= e.offset);
    });
    // The sheet's plain rows are all taken: its reading ends now, before
    // the next sheet's begins.
    plain_[file_]->finish();  // for the file's facts
    plain_[file_].reset();
  }
  if (e.early) {
    ended_.push_back({file_, e.offset, readMonths_[month_].rowsRead == 1 && e.offset == firstRowOffset_, lost});
  } else {
    lines_[file_] = LineIndex();  // read to its end: where it stopped need not be told
  }
}

void CheckObserver::finish() {
  readSide_.stage = Finding::Stage::kAtEnd;
  for (const Ended& end : ended_) {
    const LineIndex& lines = lines_[end.file];
    const std::uint64_t line = lines.lineOf(end.offset);
    const std::uint64_t unread = lines.linesFrom(end.offset);
    const std::string never =
        fill(kNeverRead, {std::to_string(unread), nounFor(unread, kLines), unread == 1 ? "is" : "are"});
    if (end.file == 0 && end.inLine) {
      const std::uint64_t after = unread - 1;
      add(0, line, Rule::kListEndedEarly,
          fill(kListEndsInLine, {after == 0 ? std::string()
                                            : fill(kNeverReadAfter, {std::to_string(after), nounFor(after, kLines),
                                                                     after == 1 ? "is" : "are"})}));
    } else if (end.file == 0) {
      add(0, line, Rule::kListEndedEarly,
          fill(kListEnds, {never}));
    } else if (!end.lost) {
      add(end.file, line, Rule::kTotalLine,
          tr(kTotalLine));
    } else if (end.heading) {
      add(end.file, line, Rule::kSheetHeading,
          fill(kSheetHeading, {counted(unread, kLines)}));
    } else {
      add(end.file, line, Rule::kSheetEndedEarly,
          fill(kSheetEnded, {never}));
    }
  }
  ended_.clear();
}
