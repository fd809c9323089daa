#pragma once

#include <string>

#include "output/byte_sink.h"
#include "system/replacement_file.h"

// A sink whose bytes replace the file at path whole, on commit(), and only
// when every write went through; until then, and after a failure, the old
// file stays as it was (see ReplacementFile).
class ReplacementSink : public ByteSink {
 public:
  explicit ReplacementSink(const std::string& path) : error_(file_.create(path)) {}

  bool isOpen() const override { return error_ == 0; }
  bool write(const char* data, std::size_t size) override { return keep(error_ == 0 ? file_.write(data, size) : error_); }
  // The writing is over: the file is flushed, so that commit() only renames.
  bool close() override { return keep(error_ == 0 ? file_.finish() : error_); }
  int error() const override { return error_; }

  // Replaces the old file; false, with the old file kept, when a write
  // failed or the replacing does.
  bool commit() {
    if (error_ != 0) return false;
    return keep(file_.commit());
  }

 private:
  bool keep(int error) {
    if (error != 0 && error_ == 0) {
      error_ = error;
      file_.discard();
    }
    return error == 0;
  }
  ReplacementFile file_;
  int error_;
};
