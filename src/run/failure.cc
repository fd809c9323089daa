#include "run/failure.h"

#include <cerrno>

#include "run/run_texts.h"
#include "system/drive_path.h"
#include "system/file.h"
#include "system/folder.h"

using namespace run_texts;

namespace {

// Whether the working directory is plainly no data folder: neither the
// list's folder nor the sheets' stands there (a program started by a
// double click, or in its own folder).
bool noDataFolderHere() {
  for (const char* folder : {"\\gotprog", "\\zarplata"}) {
    const DrivePath found = findDrivePath(folder);
    if (found.outcome != DrivePath::Outcome::kChosen || somethingAt(found.path)) return false;
  }
  return true;
}

}  // namespace

std::string failureText(const Failure& failure) {
  std::string reason = failure.error != 0 ? errorText(failure.error) : tr(kWriteFailed);
  const std::string& path = failure.path;
  switch (failure.kind) {
    case Failure::Kind::kNone:
      return "";
    case Failure::Kind::kFolderInUse:
      return tr(kFolderInUse);
    case Failure::Kind::kFolderUnlistable:
      return fill(kCannotList, {path, reason});
    case Failure::Kind::kNameClash:
      return fill(kNameClash, {path, failure.other});
    case Failure::Kind::kBadSettings:
      return failure.other;
    case Failure::Kind::kInputNotOpened:
      if (failure.error == ENOENT && noDataFolderHere()) return fill(kNoDataFolder, {path});
      return fill(kCannotOpen, {path, reason});
    case Failure::Kind::kInputUnreadable:
      return fill(kCannotRead, {path, reason});
    case Failure::Kind::kInterruptedSet:
      return fill(kInterruptedSetStuck, {path, reason});
    case Failure::Kind::kOutputNotWritten:
      return fill(kCannotWrite, {path, reason});
    case Failure::Kind::kAccrualsUnreadable:
      return fill(kAccrualsUnreadable, {path, reason});
  }
  return "";
}

int failureStatus(const Failure& failure) {
  switch (failure.kind) {
    case Failure::Kind::kNone:
      return 0;
    case Failure::Kind::kOutputNotWritten:
    case Failure::Kind::kAccrualsUnreadable:
      return 2;
    // Failures of the folder, the names, the settings and the inputs end here, as does a kind
    // added without its own case.
    default:
      return 1;
  }
}

std::string failureLine(const Failure& failure, const char* program) {
  // A settings problem begins with its file and line, as compilers write.
  std::string line = std::string(program) + ": ";
  if (failure.kind == Failure::Kind::kBadSettings) {
    // Appended piece by piece: g++ 12 at -O3 warns wrongly (-Wrestrict) of
    // ":" + std::to_string(...).
    line = failure.path;
    if (failure.line > 0) line.append(":").append(std::to_string(failure.line));
    line += ": ";
  }
  return line + failureText(failure) + "\n";
}
