#pragma once

#include <string>

// What ends the run early, or keeps an output from being written: the one
// value that phases hand up. Only the conversion run turns it into the stderr
// line and the exit status.
struct Failure {
  enum class Kind {
    kNone,
    // The list or a sheet can be neither opened nor created (its folder is
    // missing, or a folder stands in its place): the run ends, status 1.
    kInputNotOpened,
    // Reading (or closing) the list or a sheet failed after it opened; a
    // partly read file must not make a report: the run ends, status 1.
    kInputUnreadable,
    // out.txt or hand.txt could not be created or written completely; the
    // run goes on to the other file, status 2.
    kOutputNotWritten,
    // The temporary file of accrual entries could not be read back, so
    // out.txt lacks entries; status 2.
    kAccrualsUnreadable,
  };

  Kind kind = Kind::kNone;
  std::string path;  // the file, as found on the file system
  int error = 0;     // the system's errno value, 0 when it gave none

  explicit operator bool() const { return kind != Kind::kNone; }
};
