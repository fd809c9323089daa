#pragma once

#include <cstddef>
#include <string>

// Where a TextWriter's bytes go: a file or a memory buffer.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all of the bytes, or returns false.
  virtual bool write(const char* data, std::size_t size) = 0;
  virtual bool close() { return true; }
  // False when the destination could not be created or opened.
  virtual bool isOpen() const { return true; }
  // The errno value of the first failure, 0 while there was none.
  virtual int error() const { return 0; }
  // True when what is written goes nowhere, so that a writer may spare the
  // making of it.
  virtual bool discards() const { return false; }
};

// Collects the bytes in memory.
class StringSink : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    bytes.append(data, size);
    return true;
  }
  std::string bytes;
};
