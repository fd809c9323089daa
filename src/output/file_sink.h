#pragma once

#include <cerrno>
#include <utility>

#include "output/byte_sink.h"
#include "system/file.h"

// An open file as a sink: standard output, for the console. (The outputs
// out.txt and hand.txt are ReplacementSinks.)
class FileSink : public ByteSink {
 public:
  explicit FileSink(File file) : file_(std::move(file)) {}
  static FileSink standardOutput() { return FileSink(File::standardOutput()); }

  bool isOpen() const override { return file_.isOpen(); }
  bool write(const char* data, std::size_t size) override { return keep(file_.isOpen() ? file_.write(data, size) : EBADF); }
  bool close() override { return keep(file_.isOpen() ? file_.close() : EBADF); }
  int error() const override { return error_; }

 private:
  // Keeps the first failure; true when there was none now.
  bool keep(int error) {
    if (error != 0 && error_ == 0) error_ = error;
    return error == 0;
  }
  File file_;
  int error_ = 0;
};
