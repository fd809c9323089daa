#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "input/byte_source.h"
#include "input/field_reader.h"
#include "input/payroll_sheet.h"
#include "output/credited_row_line.h"
#include "output/text_writer.h"
#include "register/observer.h"
#include "register/register.h"
#include "register/sheet_row.h"
#include "run/failure.h"
#include "system/worker.h"

// Opens the sheet of a month (1 to 12) into source, and names it in path;
// a Failure when it can be neither opened nor created.
using OpenSheet = std::function<Failure(int month, std::unique_ptr<ByteSource>& source, std::string& path)>;

// Events of the month pass, for an observer (see observer.h): the events of a
// month's rows come between these two.
struct SheetBegun {
  int month;
  const std::string& path;
};
struct SheetEnded {
  int month;
  std::uint64_t offset;  // where reading stopped
  bool early;            // a failed read ended the sheet before its end
};

// Events of an observer that keeps notes on each batch of rows (below):
// BatchReading before the batch's rows are read, on the reading thread, and
// BatchCrediting before its rows are credited, on the crediting thread, with
// the notes taken while it was read.
template <typename Notes>
struct BatchReading {
  int month;
  Notes& notes;
};
template <typename Notes>
struct BatchCrediting {
  int month;
  std::span<const SheetRow> rows;
  Notes& notes;
};

// Phase 2: the twelve payroll sheets in month order. Prints each month's
// header, credits every row to the first person with its key, and echoes
// every row that added an accrual entry. A failed read ends its sheet after
// the row it happened in. Ends the pass, after that month's header and the
// rows read before, when a sheet cannot be opened, read or closed.
//
// The sheets are read on this thread and the rows credited and echoed by a
// worker, a few batches behind (with Threads::kOne, or without a thread,
// each batch is credited as soon as it is read: the same result). An
// observer sees its events on one thread, so an observed pass keeps to this
// one, unless the observer keeps notes on each batch (a type BatchNotes, its
// own): then the crediting and its events run on the worker, as in a pass
// nobody watches, and each batch carries the notes from its reading to its
// crediting.
template <typename Observer = Unobserved>
Failure runMonthPass(const OpenSheet& open, Register& persons, TextWriter& console, Threads threads,
                     Observer& observer);

namespace month_pass {

// Rows read from a month's sheet, as the worker credits them.
struct Batch {
  static constexpr std::size_t kRows = 8192;
  int month = 0;
  std::vector<SheetRow> rows;  // kRows of them once first used
  std::size_t count = 0;       // of rows read into rows
  // The two amounts of each credited row's echo line, made by the reading
  // side while the crediting is behind; empty when the crediting makes them.
  std::vector<CreditedRowLines::Amounts> amounts;

  std::span<const SheetRow> read() const { return std::span(rows).first(count); }
};

void makeEchoAmounts(Batch& batch);

// The notes an observer keeps on each batch, or none.
struct NoNotes {};
template <typename Observer, typename = void>
struct NotesOf {
  using Type = NoNotes;
};
template <typename Observer>
struct NotesOf<Observer, std::void_t<typename Observer::BatchNotes>> {
  using Type = typename Observer::BatchNotes;
};
template <typename Notes>
struct NotedBatch : Batch {
  Notes notes;
};

}  // namespace month_pass

template <typename Observer>
Failure runMonthPass(const OpenSheet& open, Register& persons, TextWriter& console, Threads threads,
                     Observer& observer) {
  using month_pass::Batch;
  constexpr bool kObserved = !std::is_same_v<Observer, Unobserved>;
  using Notes = typename month_pass::NotesOf<Observer>::Type;
  constexpr bool kNoted = !std::is_same_v<Notes, month_pass::NoNotes>;
  using Job = std::conditional_t<kNoted, month_pass::NotedBatch<Notes>, Batch>;
  CreditedRowLines echo(persons.personCount());
  int shownMonth = 0;
  // Echoes each credited row of a batch, unless the console discards it.
  const bool echoed = !console.discards();
  struct Echo {
    CreditedRowLines& lines;
    TextWriter& console;
    const Register& persons;
    const Batch& batch;
    bool echoed;
    void operator()(std::size_t row, const AccrualCredit& credit) {
      if (!echoed) return;
      lines.write(console, credit.slot, persons.persons()[credit.slot],
                  batch.amounts.empty() ? CreditedRowLines::Amounts(credit.entry.amountA, credit.entry.amountB)
                                        : batch.amounts[row]);
    }
    [[gnu::always_inline]] void prefetch(std::size_t slot, int runsAhead) const {
      if (echoed) lines.prefetch(slot, runsAhead);
    }
  };
  auto credit = [&](Job& batch) {
    // A month's header comes before its first row, and also for a sheet
    // without rows.
    for (; shownMonth < batch.month; ++shownMonth) console.writeText("\n\n").writeInteger(shownMonth + 1).writeText("\n");
    if constexpr (kNoted) {
      if (batch.count == 0) return;
      observer.on(BatchCrediting<Notes>{batch.month, batch.read(), batch.notes});
    }
    persons.creditRows(batch.month, batch.read(), Echo{echo, console, persons, batch, echoed}, observer);
  };
  // Batches in flight: a noted batch carries its notes too, so fewer.
  Worker<Job> crediting(kObserved && !kNoted ? Threads::kOne : threads, kNoted ? 4 : 16, credit);

  for (int month = 1; month <= 12; ++month) {
    std::unique_ptr<ByteSource> source;
    std::string path;
    if (Failure failure = open(month, source, path)) {
      Job& header = crediting.next();  // no rows: the month's header alone
      header.month = month;
      header.count = 0;
      header.amounts.clear();
      crediting.submit();
      return failure;
    }
    observer.on(SheetBegun{month, path});
    FieldReader reader(std::move(source));
    for (SheetRowsRead read{0, false}; !read.ended;) {
      Job& batch = crediting.next();
      batch.month = month;
      batch.rows.resize(Batch::kRows);
      if constexpr (kNoted) observer.on(BatchReading<Notes>{month, batch.notes});
      read = readSheetRows(reader, batch.rows, observer);
      batch.count = read.rows;
      // The echo's amounts are made here while the crediting is behind, and
      // left to it while it keeps up, so that neither side waits long.
      batch.amounts.clear();
      if (echoed && crediting.behind() >= crediting.places() / 2) month_pass::makeEchoAmounts(batch);
      crediting.submit();
    }
    // Unless the observer keeps notes on batches, an observed pass keeps to
    // this thread, so the sheet's rows are all credited by now.
    observer.on(SheetEnded{month, reader.offset(), reader.hasFailed() && !reader.atEnd()});
    int error = reader.sourceError();
    if (error == 0) error = reader.close();
    if (error != 0) return Failure{Failure::Kind::kInputUnreadable, path, error};
  }
  return Failure{};
}
