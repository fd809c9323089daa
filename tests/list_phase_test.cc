#include "run/list_phase.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

// Writes every event it is told as one line.
struct EventLines {
  std::string lines;
  void on(const ListLineRead& e) {
    lines += "line at " + std::to_string(e.offset) + ": key " + std::to_string(e.record.personKey) +
             (e.selection == Selection::kReported ? " registered" : " not registered") + ", read to " +
             std::to_string(e.endOffset) + "\n";
  }
  void on(const ListEnded& e) {
    lines += "ended at " + std::to_string(e.offset) + ": key " + std::to_string(e.echoedKey) +
             (e.atEnd ? " at the end" : "") + (e.failed ? " failed" : "") + "\n";
  }
};

TEST(ListPhase, TellsEachLineAndTheReadThatEndedTheList) {
  // Lines of 69 and 55 bytes; the second has no insurance number; the third
  // begins with a letter, so its key read fails and echoes 0.
  const std::string list =
      "15,A,B,C,1,112-233-445 95,21,45 04,123456,,X,05.03.1999,,,,,,,,,,,,,\n"
      "27,D,E,F,1,,21,45 04,123456,,X,05.03.1999,,,,,,,,,,,,,\n"
      "Heading,,\n";
  auto reader = readerOver(list);
  PersonRecord workingRecord;
  Register persons;
  StringSink sink;
  TextWriter console(sink);
  EventLines events;
  runListPhase(*reader, workingRecord, persons, console, events);
  console.close();
  EXPECT_EQ(sink.bytes, "15\r\n27\r\n0\r\n");
  EXPECT_EQ(persons.personCount(), 1u);
  EXPECT_EQ(events.lines,
            "line at 0: key 15 registered, read to 69\n"
            "line at 69: key 27 not registered, read to 124\n"
            "ended at 124: key 0 failed\n");
}

}  // namespace
