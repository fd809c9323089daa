#include "run/failure.h"

#include <cerrno>
#include <cstring>

std::string failureText(const Failure& failure) {
  std::string reason = failure.error != 0 ? std::strerror(failure.error) : "write failed";
  const std::string& path = failure.path;
  switch (failure.kind) {
    case Failure::Kind::kNone:
      return "";
    case Failure::Kind::kFolderInUse:
      return "another run is using this folder";
    case Failure::Kind::kFolderUnlistable:
      return "cannot list " + path + ": " + reason;
    case Failure::Kind::kNameClash:
      return path + " and " + failure.other + " are spellings of one name and hold different data; keep one";
    case Failure::Kind::kBadSettings:
      return failure.other;
    case Failure::Kind::kInputNotOpened:
      // O_EXCL met a link whose target does not exist: no file is created
      // through it.
      if (failure.error == EEXIST) reason = "a link to a file that does not exist";
      return "cannot open " + path + ": " + reason;
    case Failure::Kind::kInputUnreadable:
      return "cannot read " + path + ": " + reason;
    case Failure::Kind::kOutputNotWritten:
      return "cannot write " + path + ": " + reason;
    case Failure::Kind::kAccrualsUnreadable:
      return "cannot write " + path + ": the temporary file of accruals could not be read back: " + reason;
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
    default:
      return 1;
  }
}

std::string failureLine(const Failure& failure, const char* program) {
  // A settings problem begins with its file and line, as compilers write.
  std::string line = failure.kind == Failure::Kind::kBadSettings
                         ? failure.path + ":" + std::to_string(failure.line) + ": "
                         : std::string(program) + ": ";
  return line + failureText(failure) + "\n";
}
