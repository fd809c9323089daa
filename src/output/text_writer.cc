/*
 * Gathers output in a buffer and hands it to a ByteSink in blocks. Pending bytes end at cursor_,
 * and the writers flush when the space up to limit_ runs short. After a failed write, flush()
 * drops the bytes and close() returns false.
 */
#include "output/text_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

TextWriter::TextWriter(ByteSink& sink)
    : sink_(sink), buffer_(new char[kBufferSize]), cursor_(buffer_.get()),
      limit_(buffer_.get() + kBufferSize), failed_(!sink.isOpen()) {}

TextWriter::~TextWriter() { flush(); }

void TextWriter::flush() {
  std::size_t size = static_cast<std::size_t>(cursor_ - buffer_.get());
  cursor_ = buffer_.get();
  if (failed_ || closed_ || size == 0) return;
  if (!sink_.write(buffer_.get(), size)) failed_ = true;
}

bool TextWriter::close() {
  if (!closed_) {
    // Must precede setting closed_, after which flush() discards the bytes.
    flush();
    closed_ = true;
    if (!sink_.close()) failed_ = true;
  }
  return !failed_;
}

TextWriter& TextWriter::writeRaw(std::string_view bytes) {
  if (bytes.size() <= static_cast<std::size_t>(limit_ - cursor_)) {
    std::memcpy(cursor_, bytes.data(), bytes.size());
    cursor_ += bytes.size();
    return *this;
  }
  // Pending bytes go first to keep the order; the oversized piece then skips the buffer.
  flush();
  if (!failed_ && !closed_ && !sink_.write(bytes.data(), bytes.size())) failed_ = true;
  return *this;
}

TextWriter& TextWriter::writeLongText(std::string_view text) {
  // Every line feed goes out as CR LF.
  while (!text.empty()) {
    if (limit_ - cursor_ < 2) flush();
    // With 10 bytes free, at most 9 are searched; a line feed at index 8 leaves two for CR LF.
    std::size_t room = static_cast<std::size_t>(limit_ - cursor_) - 1;  // a CR LF always fits
    std::size_t take = std::min(room, text.size());
    const char* lf = static_cast<const char*>(std::memchr(text.data(), '\n', take));
    if (lf != nullptr) take = static_cast<std::size_t>(lf - text.data());
    std::memcpy(cursor_, text.data(), take);
    cursor_ += take;
    if (lf != nullptr) {
      *cursor_++ = '\r';
      *cursor_++ = '\n';
      ++take;
    }
    text.remove_prefix(take);
  }
  return *this;
}

TextWriter& TextWriter::writeInteger(std::int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters.
  if (limit_ - cursor_ < 24) flush();
  cursor_ = std::to_chars(cursor_, limit_, value).ptr;
  return *this;
}
