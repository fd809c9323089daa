/*
 * Runs the pass over the twelve monthly sheets, held in memory, and checks what comes out of it:
 * the echo on the console, the events told to an observer, and the Failure when a sheet cannot be
 * opened or read. An opener callback hands the pass each sheet by its month. Runs with several
 * threads and with one must give the same console bytes. Each run starts from a new Register with
 * the same two persons, so no run sees the credits of another.
 */
#include "run/month_pass.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "input/memory_source.h"
#include "test_support.h"

namespace {

// Sheets in memory by month; a month without one cannot be opened, and a
// month in unreadable fails to read after its bytes.
struct Sheets {
  std::map<int, std::string> bytes;
  // 0 means none, as the months begin at 1.
  int unreadable = 0;

  OpenSheet opener() const {
    // The callable keeps a pointer to this object, so the Sheets must outlive the pass that uses
    // it.
    return [this](int month, std::unique_ptr<ByteSource>& source, std::string& path) {
      // Set before the lookup, so that a month without a sheet still has a path to report.
      path = "sheet." + std::to_string(month);
      auto found = bytes.find(month);
      if (found == bytes.end()) return Failure{Failure::Kind::kInputNotOpened, path, ENOENT};
      source = std::make_unique<MemorySource>(found->second, 7, month == unreadable ? EIO : 0);
      return Failure{};
    };
  }
};

// The order of adding gives the slots seen in the events: key 17 is in slot 0, key 8 in slot 1.
void addTwoPersons(Register& persons) {
  for (auto [key, names] : {std::pair{17, "ABC"}, std::pair{8, "DEF"}}) {
    PersonRecord person;
    person.personKey = key;
    person.name.surname[0] = names[0];
    person.name.firstName[0] = names[1];
    person.name.patronymic[0] = names[2];
    persons.addPerson(person);
  }
}

std::string headers(int from, int to) {
  std::string text;
  // Both ends are included, and each month has its header even when its sheet is empty.
  for (int month = from; month <= to; ++month) text += "\r\n\r\n" + std::to_string(month) + "\r\n";
  return text;
}

// Writes every event it is told as one line.
struct EventLines {
  // There is no catch-all overload here, so an event of a new type has to be given its own line
  // before the test compiles.
  std::string lines;
  void on(const SheetBegun& e) { lines += "sheet " + std::to_string(e.month) + " " + e.path + "\n"; }
  void on(const SheetEnded& e) {
    lines += "end at " + std::to_string(e.offset) + (e.early ? " early\n" : "\n");
  }
  void on(const ColumnEndNotComma& e) {
    lines += "column " + std::to_string(e.column) + " ends at " + std::to_string(e.offset) + " on '" + e.byte + "'\n";
  }
  // No expected text holds this line, so an amount told as not read would make the comparison
  // fail.
  void on(const AmountNotRead& e) { lines += "amount of column " + std::to_string(e.column) + " not read\n"; }
  void on(const SheetRowRead& e) {
    lines += "row at " + std::to_string(e.offset) + " to " + std::to_string(e.endOffset) + ": key " +
             std::to_string(e.row.personKey) + "\n";
  }
  void on(const RowCredited& e) { lines += "credited to " + std::to_string(e.credit.slot) + "\n"; }
  void on(const RowLeftOut& e) {
    lines += e.reason == RowLeftOut::Reason::kNoPerson ? "nobody\n" : "no first amount\n";
  }
};

// One row of 15 columns: key, amountA, and amountB in column 6.
std::string row(const std::string& key, const std::string& amountA, const std::string& amountB) {
  // Each of the 15 columns ends with a comma, the last one too. A row is thus 16 bytes longer than
  // its three values: "17", "1234.5" and "13" make 26, which the offsets in the expected events
  // rely on.
  return key + "," + amountA + ",,,," + amountB + ",,,,,,,,,,\n";
}

TEST(MonthPass, CreditsAndEchoesTheSameOnEveryThreadAndObservedAndEchoesNothingThatGoesNowhere) {
  Sheets sheets;
  // A month with no entry would end the pass, so those without rows get an empty sheet.
  for (int month = 1; month <= 12; ++month) sheets.bytes[month] = "";
  // One row for each outcome: the first is credited; the second has a first amount of 0 and is
  // left out despite its 99; the third has a key that nobody in the register has. Only the first
  // is echoed.
  sheets.bytes[1] = row("17", "1234.5", "13") + row("17", "0", "99") + row("4", "5", "0.25");
  sheets.bytes[3] = row("8", "0.05", "100000") + row("17", "12.50x", "7");  // a letter shifts the row
  const std::string expected = headers(1, 1) +
                               "\"A\",\"B\",\"C\" 17 1234.5 13\r\n" +
                               headers(2, 3) +
                               "\"D\",\"E\",\"F\" 8 0.05 100000\r\n"
                               "\"A\",\"B\",\"C\" 17 12.5 0\r\n" +
                               headers(4, 12);
  for (Threads threads : {Threads::kSeveral, Threads::kOne}) {
    Register persons;
    addTwoPersons(persons);
    StringSink sink;
    TextWriter console(sink);
    Unobserved unobserved;
    EXPECT_FALSE(runMonthPass(sheets.opener(), persons, console, threads, unobserved));
    console.close();
    EXPECT_EQ(sink.bytes, expected);
  }

  Register persons;
    addTwoPersons(persons);
  StringSink sink;
  TextWriter console(sink);
  // In these small sheets all rows are told before the first crediting: sheet 1 gives three row
  // lines, then the three outcomes in the same order, then its end.
  EventLines events;
  EXPECT_FALSE(runMonthPass(sheets.opener(), persons, console, Threads::kSeveral, events));
  console.close();
  EXPECT_EQ(sink.bytes, expected);
  // Rows of 26, 21 and 22 bytes, then of 27 and 25. In month 3, the x after 12.50 is taken as
  // the end of column 2; the rest of that column is read as column 3, and
  // every later column moves one place, so the 7 of column 6 is not read.
  std::string expectedEvents = "sheet 1 sheet.1\n"
                               "row at 0 to 26: key 17\n"
                               "row at 26 to 47: key 17\n"
                               "row at 47 to 69: key 4\n"
                               "credited to 0\n"
                               "no first amount\n"
                               "nobody\n"
                               "end at 69\n"
                               "sheet 2 sheet.2\n"
                               "end at 0\n"
                               "sheet 3 sheet.3\n"
                               "row at 0 to 27: key 8\n"
                               "column 2 ends at 35 on 'x'\n"
                               "row at 27 to 52: key 17\n"
                               "credited to 1\n"
                               "credited to 0\n"
                               "end at 52\n";
  for (int month = 4; month <= 12; ++month) {
    expectedEvents += "sheet " + std::to_string(month) + " sheet." + std::to_string(month) + "\nend at 0\n";
  }
  EXPECT_EQ(events.lines, expectedEvents);

  // A console that discards what it is given is given the months' headers
  // alone: no credited row's echo is made for it. The crediting is the same.
  struct DiscardingSink : StringSink {
    // Says that it discards but still keeps the bytes, so the test can see what the pass writes to
    // such a sink.
    bool discards() const override { return true; }
  };
  // A new register, so that the run above has no part in this result.
  Register quiet;
  addTwoPersons(quiet);
  DiscardingSink discarding;
  TextWriter nowhere(discarding);
  EventLines quietEvents;
  EXPECT_FALSE(runMonthPass(sheets.opener(), quiet, nowhere, Threads::kSeveral, quietEvents));
  nowhere.close();
  EXPECT_EQ(discarding.bytes, headers(1, 12));
  EXPECT_EQ(quietEvents.lines, expectedEvents);
}

// Notes each row's key as it is read, and tells the crediting with the
// notes of the row: the crediting runs on a thread of its own.
struct NotingObserver {
  // Goes with a batch from reading to crediting. The reading side adds one key for each row, and
  // the crediting side finds it again by the row's index in the batch.
  struct BatchNotes {
    std::vector<std::int32_t> keys;
  };
  std::thread::id readOn, creditedOn;
  // Each pointer is set when its side begins a batch and is used by that side's later events, so
  // the batch event must come before those of its rows. Neither side touches the other's pointer
  // or text, so no lock is needed.
  BatchNotes* reading = nullptr;
  const BatchNotes* crediting = nullptr;
  std::string read, credited;  // each side's lines, written by its own thread
  void on(const BatchReading<BatchNotes>& e) {
    readOn = std::this_thread::get_id();
    reading = &e.notes;
    // Notes may come back from an earlier batch; keys left in them would shift the indexes that
    // crediting uses.
    reading->keys.clear();
  }
  void on(const SheetRowRead& e) {
    reading->keys.push_back(e.row.personKey);
    read += "read " + std::to_string(e.row.personKey) + "\n";
  }
  void on(const BatchCrediting<BatchNotes>& e) {
    creditedOn = std::this_thread::get_id();
    crediting = &e.notes;
    credited += "month " + std::to_string(e.month) + ", " + std::to_string(e.rows.size()) + " rows\n";
  }
  void on(const RowCredited& e) {
    credited += "key " + std::to_string(crediting->keys[e.row]) + " credited to " + std::to_string(e.credit.slot) + "\n";
  }
  void on(const RowLeftOut& e) { credited += "key " + std::to_string(crediting->keys[e.row]) + " left out\n"; }
  // Takes the events not handled above, such as the beginning and end of a sheet. For those
  // handled, the plain overloads win over the template.
  template <typename Event>
  void on(const Event&) {}
};

TEST(MonthPass, AnObserverWithBatchNotesIsToldTheCreditingOnTheCreditingThread) {
  Sheets sheets;
  for (int month = 1; month <= 12; ++month) sheets.bytes[month] = "";
  sheets.bytes[1] = row("17", "1", "2") + row("4", "5", "6");
  sheets.bytes[3] = row("8", "3", "4");
  for (Threads threads : {Threads::kSeveral, Threads::kOne}) {
    Register persons;
    addTwoPersons(persons);
    StringSink sink;
    TextWriter console(sink);
    NotingObserver observer;
    EXPECT_FALSE(runMonthPass(sheets.opener(), persons, console, threads, observer));
    console.close();
    EXPECT_EQ(sink.bytes, headers(1, 1) + "\"A\",\"B\",\"C\" 17 1 2\r\n" + headers(2, 3) +
                              "\"D\",\"E\",\"F\" 8 3 4\r\n" + headers(4, 12));
    EXPECT_EQ(observer.read, "read 17\nread 4\nread 8\n");
    // The empty months tell no crediting at all, so month 3 follows month 1 directly.
    EXPECT_EQ(observer.credited, "month 1, 2 rows\nkey 17 credited to 0\nkey 4 left out\nmonth 3, 1 rows\n"
                                 "key 8 credited to 1\n");
    EXPECT_EQ(observer.readOn, std::this_thread::get_id());
    // Compares two truths, and so checks both ways: with one thread the crediting is told on the
    // caller's thread, with several it must be on another.
    EXPECT_EQ(observer.creditedOn == std::this_thread::get_id(), threads == Threads::kOne);
  }
}

TEST(MonthPass, ASheetThatCannotBeOpenedOrReadEndsThePass) {
  struct Case {
    const char* what;
    // 13 leaves no month out, because the loop below fills the months before this one. It must be
    // at least 3, since months 1 and 2 are given rows in every case.
    int missing;     // no sheet from this month on
    int unreadable;  // this month's sheet fails after its bytes
    Failure::Kind kind;
    const char* path;
    int error;
    std::string console;
  };
  // The header comes before the opening, so the missing month 3 still shows its own. In month 2
  // the row read before the error is still credited and echoed, and no header of month 3 follows.
  const Case cases[] = {
      {"month 3 missing", 3, 0, Failure::Kind::kInputNotOpened, "sheet.3", ENOENT,
       headers(1, 1) + "\"A\",\"B\",\"C\" 17 10 0\r\n" + headers(2, 2) + "\"D\",\"E\",\"F\" 8 20 0\r\n" +
           headers(3, 3)},
      {"month 2 unreadable", 13, 2, Failure::Kind::kInputUnreadable, "sheet.2", EIO,
       headers(1, 1) + "\"A\",\"B\",\"C\" 17 10 0\r\n" + headers(2, 2) + "\"D\",\"E\",\"F\" 8 20 0\r\n"},
  };
  for (const Case& c : cases) {
    for (Threads threads : {Threads::kSeveral, Threads::kOne}) {
      SCOPED_TRACE(c.what);
      Sheets sheets;
      for (int month = 1; month < c.missing; ++month) sheets.bytes[month] = "";
      sheets.bytes[1] = row("17", "10", "");
      sheets.bytes[2] = row("8", "20", "");
      sheets.unreadable = c.unreadable;
      Register persons;
    addTwoPersons(persons);
      StringSink sink;
      TextWriter console(sink);
      Unobserved unobserved;
      Failure failure = runMonthPass(sheets.opener(), persons, console, threads, unobserved);
      console.close();
      EXPECT_EQ(failure.kind, c.kind);
      EXPECT_EQ(failure.path, c.path);
      EXPECT_EQ(failure.error, c.error);
      // The same bytes are expected for both thread settings: with several threads, too, the rows
      // read before the failure must be echoed before the pass returns.
      EXPECT_EQ(sink.bytes, c.console);
    }
  }
}

}  // namespace
