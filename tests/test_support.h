#pragma once

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "input/field_reader.h"
#include "input/memory_source.h"
#include "output/cp866.h"
#include "output/byte_sink.h"

// A reader over bytes in memory, handed out chunkSize bytes at a time.
inline std::unique_ptr<FieldReader> readerOver(std::string_view bytes, std::size_t chunkSize = 1 << 20) {
  return std::make_unique<FieldReader>(std::make_unique<MemorySource>(bytes, chunkSize));
}

// Everything the reader still holds, byte by byte, without passing over
// anything; empty once the reader is not clean.
inline std::string restOf(FieldReader& reader) {
  std::string rest;
  reader.setSkipWhitespace(false);
  for (int c; !reader.hasFailed() && !reader.atEnd() && (c = reader.peekChar()) != -1;) {
    char byte;
    reader.readChar(byte);
    rest += byte;
  }
  reader.setSkipWhitespace(true);
  return rest;
}

// UTF-8 test text as CP866 bytes with CR LF line ends.
inline std::string dosText(std::string_view utf8) {
  std::string bytes;
  for (char c : cp866(utf8)) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

// Accepts the first write and refuses every later one, as a full disk does.
class FullAfterFirstWrite : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    if (writes_++ > 0) return false;
    bytes.append(data, size);
    return true;
  }
  int error() const override { return writes_ > 1 ? ENOSPC : 0; }
  std::string bytes;

 private:
  int writes_ = 0;
};
