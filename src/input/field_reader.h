#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "input/byte_source.h"
#include "input/char_class.h"

// The input text stream: each input file is read through a FieldReader.
//
// The bytes go through a text translation: a CR LF pair reads as one LF (also
// when the two bytes arrive in different blocks), a CR followed by anything
// else is an ordinary byte, and a byte 0x1A ends the input.
//
// Two sticky flags: end-of-input, set by a read that met the end, and failed,
// set by a read that could not deliver a value and by every read attempted
// while either flag is set. While either flag is set no read consumes
// anything. They stay for the life of the reader.
//
// Every read except peekChar and the field reads begins with the opening
// step: on a reader that is not clean it sets failed and ends; then, while
// whitespace skipping is on, it passes over whitespace, and meeting the end
// there sets both flags and ends the read with its target unchanged.
//
// A source that reports an error is treated as ended, so no read misreads it;
// sourceError() keeps the errno value so the run can refuse the input.
class FieldReader {
 public:
  // Reads from source, whitespace skipping on, clean.
  explicit FieldReader(std::unique_ptr<ByteSource> source);
  ~FieldReader();
  FieldReader(const FieldReader&) = delete;
  FieldReader& operator=(const FieldReader&) = delete;

  // The errno value of a failed read of the source, else 0.
  int sourceError() const { return sourceError_; }
  // Releases the source; 0, or the errno value of a close the system refused.
  int close();
  // How many bytes of translated text lie before the read position.
  std::uint64_t offset() const { return blockOffset_ + static_cast<std::uint64_t>(pos_ - block()); }

  // --- reads
  // Gathers at most 15 bytes: an optional sign, then digits in the base the
  // text gives (1-9 decimal, 0x hexadecimal, any other leading 0 octal, so 08
  // reads as 0 and leaves the 8). Stops at the first byte that does not fit,
  // which stays unread. No digit (a lone sign, 0x alone): failed, target 0.
  // Values outside 32 bits become the nearest bound.
  void readInteger(std::int32_t& target);
  // The base the last readInteger took from its text (10, 8 or 16; 10
  // before the first), and the offset of its first byte after whitespace.
  int lastIntegerBase() const { return integerBase_; }
  std::uint64_t lastIntegerOffset() const { return integerOffset_; }
  // Consumes the next byte, whatever it is, after the opening step.
  void readChar(char& target) {
    // Fast path: a clean reader at a byte that is not whitespace.
    if (!atEnd_ && !failed_ && pos_ != end_ && !isWhitespace(static_cast<unsigned char>(*pos_))) {
      target = *pos_++;
      return;
    }
    readCharSlow(target);
  }
  // The next byte 0 to 255, left unread, or -1 at the end; on a reader that is
  // not clean, -1 and failed. Passes over nothing.
  int peekChar() {
    if (atEnd_ || failed_) {
      failed_ = true;
      return -1;
    }
    return peekByte();
  }
  // Moves bytes into field (capacity counts the NUL) until the delimiter,
  // which is consumed and not stored, or until capacity-1 bytes are moved:
  // then the rest of a longer field and its delimiter stay unread. The end of
  // input sets end-of-input, and failed too when no byte was moved. On a
  // reader that is not clean: failed, field empty, nothing consumed.
  void readFieldTo(char* field, std::size_t capacity, char delimiter);
  // readFieldTo, except that a delimiter met stays unread.
  void readFieldBefore(char* field, std::size_t capacity, char delimiter);
  // readFieldTo into a scratch area of the given capacity, dropping the bytes.
  void skipField(std::size_t capacity, char delimiter) {
    // Fast path: an empty field, the delimiter at once.
    if (!atEnd_ && !failed_ && capacity > 1 && pos_ != end_ && *pos_ == delimiter) {
      ++pos_;
      return;
    }
    moveField(nullptr, capacity, delimiter, true);
  }
  // Works whatever the flags are.
  void setSkipWhitespace(bool on) { skipWhitespace_ = on; }
  // The decimal fraction of the payroll sheets; see payroll_sheet.h.
  void readDecimal(float& target);

  // For a caller that reads a whole line at once: the bytes from the read
  // position that the current block holds (empty when the reader is not
  // clean), and consume, which passes over the first size of them.
  std::string_view buffered() const {
    return atEnd_ || failed_ ? std::string_view() : std::string_view(pos_, end_ - pos_);
  }
  void consume(std::size_t size) { pos_ += size; }

  bool atEnd() const { return atEnd_; }
  bool hasFailed() const { return failed_; }

 private:
  // The next translated byte, or -1 when the input is exhausted.
  int peekByte() {
    if (pos_ != end_ || refill()) return static_cast<unsigned char>(*pos_);
    return -1;
  }
  void readCharSlow(char& target);
  bool refill();
  bool opening(bool passWhitespace);
  void moveField(char* field, std::size_t capacity, char delimiter, bool consumeDelimiter);
  char* block() const { return storage_.get() + 1; }

  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<char[]> storage_;  // one byte of history, then the block
  char* pos_;
  char* end_;
  std::uint64_t blockOffset_ = 0;  // of the block's first byte in the translated text
  bool sourceDone_ = false;  // no more raw bytes: end, error or 0x1A
  bool pendingCr_ = false;   // a CR that ended a block, held until the next byte is known
  int sourceError_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
  bool skipWhitespace_ = true;
  int integerBase_ = 10;
  std::uint64_t integerOffset_ = 0;
};
