/*
 * Buffers text in TextWriter and passes it to a ByteSink, of which FileSink is the kind over a
 * file descriptor. Bytes reach the sink when the buffer would overflow, on flush(), on close() or
 * in the destructor. After the first failure the writer drops further text, so callers may chain
 * writes and learn the outcome from close().
 */
#include "run/text_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

FileSink::FileSink(const std::string& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) error_ = errno;
}

// Not owned: neither close() nor the destructor closes descriptor 1.
FileSink FileSink::standardOutput() { return FileSink(STDOUT_FILENO, false); }

FileSink::FileSink(FileSink&& other) noexcept
    : fd_(other.fd_), owned_(other.owned_), error_(other.error_) {
  // Keeps the moved-from sink's destructor from closing the descriptor.
  other.fd_ = -1;
}

FileSink::~FileSink() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

bool FileSink::write(const char* data, std::size_t size) {
  if (fd_ < 0) return false;
  while (size > 0) {
    ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (error_ == 0) error_ = errno;
      return false;
    }
    // A short write is no failure: with 3 of 10 bytes taken, the loop offers the other 7.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool FileSink::close() {
  if (fd_ < 0) return false;
  int fd = fd_;
  // Cleared first, so the destructor cannot close the number again.
  fd_ = -1;
  if (!owned_) return true;
  if (::close(fd) != 0 && errno != EINTR) {
    if (error_ == 0) error_ = errno;
    return false;
  }
  return true;
}

TextWriter::TextWriter(ByteSink& sink) : sink_(sink), failed_(!sink.isOpen()) {
  buffer_.reserve(kBufferSize);
}

TextWriter::~TextWriter() { flush(); }

void TextWriter::flush() {
  if (!failed_ && !buffer_.empty() && !sink_.write(buffer_.data(), buffer_.size())) {
    failed_ = true;
  }
  buffer_.clear();
}

bool TextWriter::close() {
  if (!closed_) {
    flush();
    if (!sink_.close()) failed_ = true;
  }
  return !failed_;
}

void TextWriter::append(const char* data, std::size_t size) {
  if (failed_ || closed_) return;
  if (buffer_.size() + size > kBufferSize) flush();
  buffer_.append(data, size);
}

TextWriter& TextWriter::writeText(std::string_view text) {
  // Every line feed goes out as CR LF.
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      append(text.data(), text.size());
      break;
    }
    append(text.data(), lf);
    append("\r\n", 2);
    // An existing CR is kept, so CR LF in text goes out as CR CR LF.
    text.remove_prefix(lf + 1);
  }
  return *this;
}

TextWriter& TextWriter::writeChar(char c) {
  if (c == '\n') return writeText("\n");
  append(&c, 1);
  return *this;
}

TextWriter& TextWriter::writeInteger(std::int64_t value) {
  // The longest value, the minimum, takes 20 characters, so ec needs no check.
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  append(digits, static_cast<std::size_t>(end - digits));
  return *this;
}
