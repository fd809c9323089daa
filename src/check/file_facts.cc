#include "check/file_facts.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "input/file_source.h"

void FileFactsGatherer::add(std::string_view raw) {
  hash_.add(raw);
  size_ += raw.size();
  for (const char c : raw) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      ++high_;
      if (afterCyrillicLead_ && byte <= 0xBF) ++utf8Cyrillic_;
      afterCyrillicLead_ = byte == 0xD0 || byte == 0xD1;
      if (byte >= 0xC0) ++windowsLetters_;
      if (byte >= 0xB0 && byte <= 0xDF) ++boxDrawing_;
      continue;
    }
    afterCyrillicLead_ = false;
    if (byte == ',') comma_ = true;
    if (byte == ';') semicolon_ = true;
    if (byte == '\n') {
      linesWithComma_ += comma_;
      linesWithSemicolon_ += semicolon_;
      comma_ = semicolon_ = false;
    }
  }
}

void FileFactsGatherer::finish(FileFacts& facts) {
  facts.size = size_;
  facts.sha256.clear();
  for (std::uint8_t byte : hash_.digest()) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    facts.sha256 += hex;
  }
  // A pair counts two high bytes.
  facts.looksUtf8 = high_ >= 4 && 2 * utf8Cyrillic_ * 10 >= high_ * 8;
  facts.looksWindows1251 =
      !facts.looksUtf8 && high_ >= 4 && windowsLetters_ * 10 >= high_ * 8 && boxDrawing_ * 4 >= high_;
  facts.semicolonSeparated = linesWithSemicolon_ + semicolon_ > linesWithComma_ + comma_;
}

namespace {

// Reads source to its end, as far as it reads.
void readToEnd(ByteSource& source) {
  std::vector<char> block(1 << 16);
  for (;;) {
    const ByteSource::Result got = source.read(block.data(), block.size());
    if (got.size == 0) break;
  }
}

}  // namespace

ByteSource::Result FactsSource::read(char* into, std::size_t capacity) {
  const Result got = source_->read(into, capacity);
  gatherer_.add({into, got.size});
  return got;
}

int FactsSource::close() {
  readToEnd(*this);
  gatherer_.finish(facts_);
  return source_->close();
}

ByteSource::Result WatchedSource::read(char* into, std::size_t capacity) {
  const Result got = source_->read(into, capacity);
  lines_.add({into, got.size});
  return got;
}

int WatchedSource::close() {
  readToEnd(*this);
  lines_.finish();
  return source_->close();
}

int readFileFacts(const std::string& path, FileFacts& facts) {
  facts = FileFacts{};
  std::unique_ptr<ByteSource> source;
  if (int error = openExistingFileSource(path, source)) return error == ENOENT ? 0 : error;
  FactsSource watched(std::move(source), facts);
  std::vector<char> block(1 << 16);
  for (;;) {
    const ByteSource::Result got = watched.read(block.data(), block.size());
    if (got.error != 0) return got.error;
    if (got.size == 0) break;
  }
  watched.close();
  facts.exists = true;
  return 0;
}
