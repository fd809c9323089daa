#include "run/month_pass.h"

#include <string>
#include <thread>
#include <vector>

#include "input/payroll_sheet.h"
#include "run/credited_row_line.h"
#include "run/handoff.h"
#include "run/input_failure.h"
#include "run/input_file.h"

namespace {

// "\zarplata\vedzar." and the month number without a leading zero.
std::string sheetPath(int month) { return "\\zarplata\\vedzar." + std::to_string(month); }

constexpr std::size_t kRowsAtOnce = 8192;

// Rows read from one sheet, handed from the reading thread to the crediting
// one, and what follows them.
struct SheetRows {
  enum class Then {
    kMoreRows,    // further rows of the same sheet come
    kSheetEnd,    // the sheet was read to its end and closed
    kNotOpened,   // the sheet could be neither opened nor created: the pass ends
    kUnreadable,  // the sheet could not be read to its end: the pass ends
  };
  int month = 0;
  std::vector<SheetRow> rows;  // kRowsAtOnce of them once first used
  std::size_t count = 0;  // of rows read into rows
  std::vector<CreditedRowLines::Amounts> amounts;  // of each row, or none: the crediting makes them
  Then then = Then::kMoreRows;
  int readError = 0;  // for kUnreadable, the errno value

  std::span<const SheetRow> read() const { return std::span(rows).first(count); }
};

// Hands over the rows of one month's sheet and then what follows them,
// through a handoff: a Handoff to another thread, or a DirectHandoff.
template <typename Passing>
SheetRows::Then passOnSheet(FieldReader& reader, int month, Passing& handoff) {
  using Then = SheetRows::Then;
  openInput(reader, sheetPath(month));
  const bool opened = !reader.hasFailed();
  for (bool more = opened;;) {
    SheetRows& batch = handoff.acquire();
    batch.month = month;
    batch.count = 0;
    batch.rows.resize(kRowsAtOnce);
    if (more) {
      SheetRowsRead read = readSheetRows(reader, batch.rows);
      batch.count = read.rows;
      more = !read.ended;
    }
    // The echo's amounts are made here while the crediting is behind, and
    // left to it while it keeps up, so that neither thread waits long.
    batch.amounts.clear();
    if (handoff.waiting() >= handoff.places() / 2) formatEchoAmounts(batch.read(), batch.amounts);
    batch.readError = opened ? reader.sourceError() : 0;
    batch.then = more ? Then::kMoreRows
                 : !opened ? Then::kNotOpened
                 : batch.readError != 0 ? Then::kUnreadable
                 : Then::kSheetEnd;
    const Then then = batch.then;
    if (then == Then::kSheetEnd) closeInput(reader);
    handoff.publish();
    if (then != Then::kMoreRows) return then;
  }
}

// Reads the twelve sheets in month order, as far as the pass goes.
template <typename Passing>
void readSheets(FieldReader& reader, Passing& handoff) {
  for (int month = 1; month <= 12; ++month) {
    if (passOnSheet(reader, month, handoff) != SheetRows::Then::kSheetEnd) return;
  }
}

// The crediting side: takes the batches in the order they were read.
class Crediting {
 public:
  Crediting(Register& persons, TextWriter& console, std::FILE* errors)
      : persons_(persons), console_(console), errors_(errors), echo_(persons.personCount()) {}

  // Credits and echoes a batch; false once the pass is over.
  bool take(const SheetRows& batch) {
    for (; shownMonth_ < batch.month; ++shownMonth_) {
      console_.writeText("\n\n").writeInteger(shownMonth_ + 1).writeText("\n");
    }
    creditRows(batch.read(), batch.amounts, batch.month, persons_, echo_, console_);
    switch (batch.then) {
      case SheetRows::Then::kMoreRows:
        return true;
      case SheetRows::Then::kSheetEnd:
        completed_ = batch.month == 12;
        return !completed_;
      case SheetRows::Then::kNotOpened:
        return false;
      case SheetRows::Then::kUnreadable:
        reportUnreadable(sheetPath(batch.month), batch.readError, errors_);
        return false;
    }
    return false;
  }
  // Whether all twelve sheets were credited.
  bool completed() const { return completed_; }

 private:
  Register& persons_;
  TextWriter& console_;
  std::FILE* errors_;
  CreditedRowLines echo_;
  int shownMonth_ = 0;
  bool completed_ = false;
};

// Passes each batch straight to the crediting, on the same thread.
class DirectHandoff {
 public:
  explicit DirectHandoff(Crediting& crediting) : crediting_(crediting) {}
  SheetRows& acquire() { return batch_; }
  void publish() { crediting_.take(batch_); }
  std::size_t waiting() const { return 0; }
  std::size_t places() const { return 1; }

 private:
  Crediting& crediting_;
  SheetRows batch_;
};

}  // namespace

void formatEchoAmounts(std::span<const SheetRow> rows, std::vector<CreditedRowLines::Amounts>& amounts) {
  amounts.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].amountA != 0.0f) amounts[i] = CreditedRowLines::Amounts(rows[i].amountA, rows[i].amountB);
  }
}

void creditRows(std::span<const SheetRow> rows, std::span<const CreditedRowLines::Amounts> amounts, int month,
                Register& persons, CreditedRowLines& echo, TextWriter& console) {
  // Rows go through in runs of kRun, and what a row needs is brought towards
  // the cache in steps, a run apart: the key's index place and the row's
  // echo amounts (made on the other thread), then the record and where its
  // echo part is kept, then that part; by the time the row is credited it is
  // all at hand.
  constexpr std::size_t kRun = 32;
  std::size_t slots[2][kRun];  // of the current run and of the next one
  auto fetchFirst = [&](std::size_t i) {
    persons.prefetchKey(rows[i].personKey);
    if (amounts.empty()) return;
    const char* made = reinterpret_cast<const char*>(&amounts[i]);
    __builtin_prefetch(made);
    __builtin_prefetch(made + sizeof amounts[i] - 1);
  };
  auto locate = [&](std::size_t start, std::size_t* into) {
    for (std::size_t i = start; i < rows.size() && i < start + kRun; ++i) {
      std::size_t slot = persons.slotOf(rows[i].personKey);
      into[i - start] = slot;
      if (slot == Register::kNoSlot) continue;
      persons.prefetchPerson(slot);
      echo.prefetchPlace(slot);
    }
  };
  for (std::size_t i = 0; i < rows.size() && i < 2 * kRun; ++i) fetchFirst(i);
  locate(0, slots[0]);
  for (std::size_t start = 0, run = 0; start < rows.size(); start += kRun, run ^= 1) {
    std::size_t stop = std::min(rows.size(), start + kRun);
    for (std::size_t i = start + 2 * kRun; i < rows.size() && i < stop + 2 * kRun; ++i) fetchFirst(i);
    locate(stop, slots[run ^ 1]);
    for (std::size_t i = start; i < stop; ++i) {
      if (slots[run][i - start] != Register::kNoSlot) echo.prefetchPart(slots[run][i - start]);
    }
    for (std::size_t i = start; i < stop; ++i) {
      if (auto credit = persons.creditRow(month, rows[i])) {
        const PersonRecord& person = persons.persons()[credit->slot];
        const AccrualEntry& entry = credit->entry;
        if (amounts.empty()) {
          echo.write(console, credit->slot, person, CreditedRowLines::Amounts(entry.amountA, entry.amountB));
        } else {
          echo.write(console, credit->slot, person, amounts[i]);
        }
      }
    }
  }
}

void creditSheet(FieldReader& reader, int month, Register& persons, TextWriter& console) {
  CreditedRowLines echo(persons.personCount());
  std::vector<SheetRow> rows(kRowsAtOnce);
  for (SheetRowsRead read{0, false}; !read.ended;) {
    read = readSheetRows(reader, rows);
    creditRows(std::span(rows).first(read.rows), {}, month, persons, echo, console);
  }
}

bool runMonthPass(FieldReader& reader, Register& persons, TextWriter& console, std::FILE* errors, Threads threads) {
  Crediting crediting(persons, console, errors);
  // The sheets are read on a thread of their own, a few thousand rows ahead
  // of the crediting, which takes the rows in the order they were read. When
  // no thread can be started, the same steps take turns on this one.
  Handoff<SheetRows> handoff(16);
  if (std::jthread reading = startThread(threads, [&] { readSheets(reader, handoff); }); reading.joinable()) {
    for (bool more = true; more;) {
      more = crediting.take(handoff.next());
      handoff.release();
    }
    return crediting.completed();
  }
  DirectHandoff direct(crediting);
  readSheets(reader, direct);
  return crediting.completed();
}
