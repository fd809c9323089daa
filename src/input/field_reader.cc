#include "input/field_reader.h"

#include <algorithm>
#include <cstring>

#include "input/char_class.h"
#include "input/decimal_text.h"

namespace {

constexpr std::size_t kBlockSize = 256 * 1024;

// Translates raw bytes in place: drops the CR of every CR LF pair and cuts
// the block at a 0x1A. Returns the new end; sets cut when a 0x1A was met.
char* translate(char* begin, char* end, bool& cut) {
  if (char* mark = static_cast<char*>(std::memchr(begin, 0x1A, end - begin))) {
    end = mark;
    cut = true;
  }
  char* cr = static_cast<char*>(std::memchr(begin, '\r', end - begin));
  if (cr == nullptr) return end;
  char* write = cr;
  char* read = cr;
  while (read < end) {
    // read points at a CR
    if (read + 1 < end && read[1] == '\n') {
      ++read;  // drop the CR; the LF is copied with the run after it
    } else {
      *write++ = *read++;
    }
    char* next = static_cast<char*>(std::memchr(read, '\r', end - read));
    char* stop = next ? next : end;
    std::size_t run = stop - read;
    if (write != read) std::memmove(write, read, run);
    write += run;
    read = stop;
  }
  return write;
}

}  // namespace

FieldReader::FieldReader(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), storage_(new char[kBlockSize + 1]) {
  storage_[0] = 0;
  pos_ = end_ = block();
}

FieldReader::~FieldReader() = default;

int FieldReader::close() {
  if (source_ == nullptr) return 0;
  int error = source_->close();
  source_.reset();
  return error;
}

bool FieldReader::refill() {
  // pos_ == end_. Keep the last byte delivered in front of the block, so that
  // readDecimal can give back one byte across a refill.
  char* block = this->block();
  storage_[0] = pos_[-1];
  blockOffset_ += static_cast<std::uint64_t>(end_ - block);
  pos_ = end_ = block;
  while (!sourceDone_ && source_ != nullptr) {
    std::size_t have = 0;
    if (pendingCr_) {
      block[have++] = '\r';
      pendingCr_ = false;
    }
    ByteSource::Result got = source_->read(block + have, kBlockSize - have);
    if (got.size == 0) {
      sourceDone_ = true;
      sourceError_ = got.error;
    }
    char* last = translate(block, block + have + got.size, sourceDone_);
    if (!sourceDone_ && last > block && last[-1] == '\r') {
      --last;  // a CR LF pair may be split across two blocks
      pendingCr_ = true;
    }
    end_ = last;
    if (pos_ != end_) {
      return true;
    }
  }
  return false;
}

bool FieldReader::opening(bool passWhitespace) {
  if (atEnd_ || failed_) {
    failed_ = true;
    return false;
  }
  if (passWhitespace && skipWhitespace_) {
    for (;;) {
      int c = peekByte();
      if (c < 0) {
        atEnd_ = failed_ = true;
        return false;
      }
      if (!isWhitespace(c)) break;
      ++pos_;
    }
  }
  return true;
}

void FieldReader::readInteger(std::int32_t& target) {
  if (!opening(true)) return;
  integerOffset_ = offset();
  constexpr int kLimit = 15;
  int gathered = 0;
  bool negative = false;
  int c = peekByte();
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++pos_;
    ++gathered;
    c = peekByte();
  }
  // The first digit decides the base; a leading 0 selects octal unless an x
  // follows, and the 0 is part of the number.
  int base = 10;
  bool hasDigit = false;
  std::int64_t value = 0;
  if (c == '0') {
    ++pos_;
    ++gathered;
    base = 8;
    hasDigit = true;
    if (gathered < kLimit) {
      c = peekByte();
      if (c == 'x' || c == 'X') {
        ++pos_;
        ++gathered;
        base = 16;
        hasDigit = false;  // 0x needs a hexadecimal digit after it
      }
    }
  }
  while (gathered < kLimit) {
    c = peekByte();
    if (c < 0) {
      atEnd_ = true;
      break;
    }
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && isHexDigit(c)) {
      digit = (c | 0x20) - 'a' + 10;
    } else {
      break;
    }
    if (digit >= base) break;
    // At most 15 bytes: 15 decimal digits or 13 hexadecimal ones fit easily.
    value = value * base + digit;
    hasDigit = true;
    ++pos_;
    ++gathered;
  }
  integerBase_ = base;
  if (!hasDigit) {
    failed_ = true;
    target = 0;
    return;
  }
  if (negative) value = -value;
  value = std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX);
  target = static_cast<std::int32_t>(value);
}

void FieldReader::readCharSlow(char& target) {
  if (!opening(true)) return;
  int c = peekByte();
  if (c < 0) {
    atEnd_ = failed_ = true;
    return;
  }
  target = static_cast<char>(c);
  ++pos_;
}

void FieldReader::moveField(char* field, std::size_t capacity, char delimiter,
                            bool consumeDelimiter) {
  if (atEnd_ || failed_) {
    failed_ = true;
    if (field) field[0] = 0;
    return;
  }
  std::size_t room = capacity > 0 ? capacity - 1 : 0;
  std::size_t moved = 0;
  while (moved < room) {
    if (pos_ == end_ && !refill()) {
      atEnd_ = true;
      if (moved == 0) failed_ = true;
      break;
    }
    std::size_t span = std::min<std::size_t>(room - moved, end_ - pos_);
    // Most fields are short: look at a few bytes before calling memchr.
    const char* found = nullptr;
    std::size_t near = std::min<std::size_t>(span, 16);
    for (std::size_t i = 0; i < near; ++i) {
      if (pos_[i] == delimiter) {
        found = pos_ + i;
        break;
      }
    }
    if (found == nullptr && span > near) {
      found = static_cast<const char*>(std::memchr(pos_ + near, delimiter, span - near));
    }
    std::size_t take = found ? found - pos_ : span;
    if (field) std::memcpy(field + moved, pos_, take);
    moved += take;
    pos_ += take;
    if (found) {
      if (consumeDelimiter) ++pos_;
      break;
    }
  }
  if (field) field[moved] = 0;
}

void FieldReader::readFieldTo(char* field, std::size_t capacity, char delimiter) {
  moveField(field, capacity, delimiter, true);
}

void FieldReader::readFieldBefore(char* field, std::size_t capacity, char delimiter) {
  moveField(field, capacity, delimiter, false);
}

void FieldReader::readDecimal(float& target) {
  if (!opening(true)) return;
  constexpr int kLimit = 20;
  if (const char* stop = readPlainDecimal(pos_, end_, target)) {
    pos_ = const_cast<char*>(stop);
    return;
  }
  char text[kLimit + 1];
  int gathered = 0;
  bool point = false, exponent = false, exponentDigit = false, mantissaDigit = false;
  while (gathered < kLimit) {
    int c = peekByte();
    if (c < 0) {
      atEnd_ = true;
      break;
    }
    if (c >= '0' && c <= '9') {
      (exponent ? exponentDigit : mantissaDigit) = true;
    } else if (c == '+' || c == '-') {
      // a sign opens the number, or follows the exponent letter (and other
      // signs after it) until an exponent digit comes
      if (gathered != 0 && !(exponent && !exponentDigit)) break;
    } else if (c == '.') {
      if (point || exponent) break;
      point = true;
    } else if (c == 'E' || c == 'e') {
      if (exponent) break;
      exponent = true;
    } else {
      break;
    }
    text[gathered++] = static_cast<char>(c);
    ++pos_;
  }
  // An exponent without a digit gives its last byte back to the input.
  if (exponent && !exponentDigit) {
    --pos_;
    --gathered;
    atEnd_ = false;
  }
  if (!mantissaDigit || gathered == kLimit) failed_ = true;
  if (gathered == 0) return;
  target = toSinglePrecision(decimalTextToDouble(text, gathered));
}
