/*
 * Settles which file on disk a DOS path means, then opens it. settleInput() must come first, since
 * openInput() works on the path it leaves in input.
 */
#include "run/input_file.h"

#include <cerrno>

#include "input/file_source.h"
#include "input/memory_source.h"
#include "system/drive_path.h"
#include "system/file.h"

Failure settleInput(std::string_view dosPath, InputFile& input) {
  const DrivePath found = findDrivePath(dosPath);
  // Set before the outcome is looked at, so that input names a path after a failure too.
  input = InputFile{found.path};
  switch (found.outcome) {
    case DrivePath::Outcome::kChosen:
      return Failure{};
    case DrivePath::Outcome::kUnlistable:
      return Failure{Failure::Kind::kFolderUnlistable, found.path, found.error};
    case DrivePath::Outcome::kClash:
      return Failure{Failure::Kind::kNameClash, found.path, 0, found.other};
  }
  return Failure{};
}

Failure openInput(InputFile& input, bool create, std::unique_ptr<ByteSource>& source) {
  int error;
  if (create) {
    error = openFileSource(input.path, source, input.missing);
  } else {
    error = openExistingFileSource(input.path, source);
    // Other errors stand as they are. Here checkCreatable() replaces ENOENT with its own result: 0
    // gives an empty source and sets missing, anything else becomes the failure.
    if (error == ENOENT) {
      error = File::checkCreatable(input.path);
      input.missing = error == 0;
      if (input.missing) source = std::make_unique<MemorySource>("");
    }
  }
  if (error != 0) return Failure{Failure::Kind::kInputNotOpened, input.path, error};
  return Failure{};
}
