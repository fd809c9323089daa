#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "input/byte_source.h"
#include "run/failure.h"

// One input of the run (the list or a sheet): the spelling chosen on disk,
// and, once opened, whether the file was missing.
struct InputFile {
  std::string path;
  bool missing = false;  // it did not exist: created empty, or would have been
};

// Settles the input at a DOS path ("\zarplata\vedzar.3"); a Failure when no
// spelling can be chosen (a folder cannot be listed, two spellings differ).
Failure settleInput(std::string_view dosPath, InputFile& input);

// Opens a settled input. A missing one is created empty when create is set,
// as the conversion does; otherwise (a run that changes nothing) it is read
// as empty once its creation is known to succeed. Either way a file that
// could not be created fails alike: kInputNotOpened with the same errno.
Failure openInput(InputFile& input, bool create, std::unique_ptr<ByteSource>& source);
