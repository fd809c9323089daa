#pragma once

#include <cstdint>
#include <string>
#include <utility>

// What ends the run early, or keeps an output from being replaced: the one
// value that phases hand up. Only the conversion run turns it into the
// stderr line and the exit status.
struct Failure {
  enum class Kind {
    kNone,
    // Another run holds the data folder: this one ends at once, status 1.
    kFolderInUse,
    // A folder on the way to an input or output cannot be listed, so no
    // spelling of the name can be chosen: status 1.
    kFolderUnlistable,
    // Two spellings of one name both hold data and differ (path and
    // other): nothing says which is meant, status 1.
    kNameClash,
    // The list, a sheet or the settings can be neither opened nor created
    // (its folder is missing; a folder, a FIFO, a device, a socket or a link
    // to nothing stands in its place): the run ends, status 1.
    kInputNotOpened,
    // The settings file pfreport.toml is not as it must be: path and line
    // say where, other what is wrong; status 1, before anything else.
    kBadSettings,
    // The files an earlier run was replacing when it was killed can be
    // neither all replaced nor all put back (path, error say why): status 1.
    kInterruptedSet,
    // Reading (or closing) the list or a sheet failed after it opened; a
    // partly read file must not make a report: the run ends, status 1.
    kInputUnreadable,
    // out.txt or hand.txt could not be written completely or replaced:
    // neither is replaced, status 2.
    kOutputNotWritten,
    // The temporary file of accrual entries could not be read back, so
    // out.txt would lack entries and is not replaced: status 2.
    kAccrualsUnreadable,
  };

  Failure() = default;
  Failure(Kind kind, std::string path, int error = 0, std::string other = "", std::uint64_t line = 0)
      : kind(kind), path(std::move(path)), error(error), other(std::move(other)), line(line) {}

  Kind kind = Kind::kNone;
  std::string path;   // the file, as found on the file system
  int error = 0;      // the system's errno value or a SystemError (system/file.h), 0 when it gave none
  std::string other;  // for kNameClash, the other spelling; for kBadSettings, what is wrong
  std::uint64_t line = 0;  // for kBadSettings, the line of the settings file

  explicit operator bool() const { return kind != Kind::kNone; }
};

// What a failure says, the same for every program that meets it: "cannot
// open zarplata/vedzar.3: a link to a file that does not exist"; for a
// settings problem what is wrong at its file and line ("unknown key
// 'signature' in [pack]").
std::string failureText(const Failure& failure);

// The exit status pfreport ends with after the failure: 1 when the run could
// not read its inputs (nothing was touched), 2 when an output was not
// replaced; 0 for no failure.
int failureStatus(const Failure& failure);

// The stderr line of program ("pfreport") for the failure, with its line
// end; a settings problem begins with its file and line instead, as
// compilers write ("pfreport.toml:7: unknown key 'signature' in [pack]").
std::string failureLine(const Failure& failure, const char* program);
