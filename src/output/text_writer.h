#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "output/byte_sink.h"

// The output text stream. Every line feed goes out as CR LF; no other byte is
// translated and no code page is converted. Output is buffered, and a sticky
// failed flag, set by a failed open or write, turns every later write into a
// no-op (bytes still collect in the buffer, and are dropped at the next
// flush). Each write returns the writer so that writes chain.
class TextWriter {
 public:
  // A sink that could not be opened gives a writer that starts failed.
  explicit TextWriter(ByteSink& sink);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  TextWriter& writeText(std::string_view text) {
    if (text.size() > kShortText || limit_ - cursor_ < static_cast<std::ptrdiff_t>(2 * kShortText)) {
      return writeLongText(text);
    }
    for (char c : text) {
      if (c == '\n') *cursor_++ = '\r';
      *cursor_++ = c;
    }
    return *this;
  }
  // A NUL-terminated text, such as a text field of a record, copied in one
  // pass without measuring it first.
  TextWriter& writeText(const char* text) {
    for (;;) {
      if (limit_ - cursor_ < static_cast<std::ptrdiff_t>(2 * kShortText)) flush();
      for (char* stop = limit_ - 2; cursor_ < stop; ++text) {
        char c = *text;
        if (c == 0) return *this;
        if (c == '\n') *cursor_++ = '\r';
        *cursor_++ = c;
      }
    }
  }
  TextWriter& writeChar(char c) { return writeText(std::string_view(&c, 1)); }
  TextWriter& writeInteger(std::int64_t value);
  // Bytes already in their final form, such as another writer's output, go
  // out as they are, without the line end translation.
  TextWriter& writeRaw(std::string_view bytes);

  // For many short pieces: room for size bytes (at most kRoomMax) at the
  // returned place. The bytes written there go out exactly as they are,
  // without the line end translation, once commit is told where they end;
  // a line end written there is kLineEnd.
  static constexpr std::string_view kLineEnd = "\r\n";
  static constexpr std::size_t kRoomMax = 4096;
  char* room(std::size_t size) {
    if (limit_ - cursor_ < static_cast<std::ptrdiff_t>(size)) flush();
    return cursor_;
  }
  void commit(char* end) { cursor_ = end; }

  // Passes the buffered bytes to the sink.
  void flush();
  // Flushes and closes the sink; false when anything written was lost.
  bool close();
  bool hasFailed() const { return failed_; }
  // The system's reason for the failure (an errno value), 0 if unknown.
  int error() const { return sink_.error(); }
  // What is written goes nowhere (see ByteSink::discards).
  bool discards() const { return sink_.discards(); }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  static constexpr std::size_t kShortText = 64;

  TextWriter& writeLongText(std::string_view text);

  ByteSink& sink_;
  std::unique_ptr<char[]> buffer_;
  char* cursor_;
  char* limit_;
  bool failed_ = false;
  bool closed_ = false;
};
