#include "run/failure.h"

#include "system/file.h"

std::string failureText(const Failure& failure) {
  std::string reason = failure.error != 0 ? errorText(failure.error) : "write failed";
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
  std::string line = std::string(program) + ": ";
  if (failure.kind == Failure::Kind::kBadSettings) {
    line = failure.path + (failure.line > 0 ? ":" + std::to_string(failure.line) : std::string()) + ": ";
  }
  return line + failureText(failure) + "\n";
}
