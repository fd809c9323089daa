#pragma once

#include <cstddef>

// Where a FieldReader's bytes come from: a file or a memory buffer.
class ByteSource {
 public:
  struct Result {
    std::size_t size;  // bytes delivered; 0 at the end or on an error
    int error;         // an errno value when the read failed, else 0
  };

  virtual ~ByteSource() = default;

  // Delivers up to capacity raw (untranslated) bytes.
  virtual Result read(char* into, std::size_t capacity) = 0;

  // Releases the source: 0, or the errno value of a close the system refused.
  virtual int close() { return 0; }
};
