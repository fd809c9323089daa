#pragma once

#include <cstddef>

#include "output/byte_sink.h"
#include "system/replacement_set.h"

// A sink whose bytes go to one member of a ReplacementSet, which replaces
// the files of all its members together, or none; after a failure the
// member's temporary file is removed and the sink keeps the error (the set
// must then not be committed).
class ReplacementSink : public ByteSink {
 public:
  ReplacementSink(ReplacementSet& set, std::size_t member) : file_(set.file(member)), error_(set.error(member)) {}

  bool isOpen() const override { return error_ == 0; }
  bool write(const char* data, std::size_t size) override { return keep(error_ == 0 ? file_.write(data, size) : error_); }
  // The writing is over: the file is flushed, so that the commit only renames.
  bool close() override { return keep(error_ == 0 ? file_.finish() : error_); }
  int error() const override { return error_; }

 private:
  bool keep(int error) {
    if (error != 0 && error_ == 0) {
      error_ = error;
      file_.discard();
    }
    return error == 0;
  }
  ReplacementFile& file_;
  int error_;
};
