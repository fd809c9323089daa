#include "check/file_facts.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "check/byte_classes.h"
#include "input/file_source.h"

void FileFactsGatherer::add(std::string_view raw) {
  hash_.add(raw);
  size_ += raw.size();
  const auto* const bytes = reinterpret_cast<const unsigned char*>(raw.data());
  std::size_t at = 0;
  for (; at + 64 <= raw.size(); at += 64) count(byteClasses(bytes + at), 64);
  if (at < raw.size()) count(byteClassesPortable(bytes + at, raw.size() - at), raw.size() - at);
}

void FileFactsGatherer::count(const ByteClasses& classes, std::size_t size) {
  high_ += bitCount(classes.high);
  windowsLetters_ += bitCount(classes.letter1251);
  boxDrawing_ += bitCount(classes.boxDrawing);
  // UTF-8's Cyrillic pairs: a lead byte, then a following byte; the first
  // byte may follow the last lead byte of the bytes before.
  utf8Cyrillic_ += bitCount(classes.cyrillicLead & (classes.follower >> 1));
  if (afterCyrillicLead_ && (classes.follower & 1) != 0) ++utf8Cyrillic_;
  afterCyrillicLead_ = ((classes.cyrillicLead >> (size - 1)) & 1) != 0;
  // Each line feed closes a line, which holds a comma when one stands
  // between it and the line feed before.
  std::uint64_t line = ~std::uint64_t{0};  // the bytes of the line still open
  for (std::uint64_t feeds = classes.lineFeed; feeds != 0; feeds &= feeds - 1) {
    const std::uint64_t feed = feeds & -feeds;
    const std::uint64_t closed = line & (feed - 1);
    linesWithComma_ += comma_ || (classes.comma & closed) != 0;
    linesWithSemicolon_ += semicolon_ || (classes.semicolon & closed) != 0;
    comma_ = semicolon_ = false;
    line = ~((feed << 1) - 1);
  }
  comma_ = comma_ || (classes.comma & line) != 0;
  semicolon_ = semicolon_ || (classes.semicolon & line) != 0;
}

void FileFactsGatherer::finish() {
  FileFacts& facts = facts_;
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

void readToEnd(ByteSource& source) {
  std::vector<char> block(1 << 16);
  for (;;) {
    const ByteSource::Result got = source.read(block.data(), block.size());
    if (got.size == 0) break;
  }
}

int readFileFacts(const std::string& path, FileFacts& facts) {
  facts = FileFacts{};
  std::unique_ptr<ByteSource> source;
  if (int error = openExistingFileSource(path, source)) return error == ENOENT ? 0 : error;
  FileFactsGatherer gatherer(facts);
  std::vector<char> block(1 << 16);
  for (;;) {
    const ByteSource::Result got = source->read(block.data(), block.size());
    if (got.error != 0) return got.error;
    if (got.size == 0) break;
    gatherer.add({block.data(), got.size});
  }
  gatherer.finish();
  source->close();
  facts.exists = true;
  return 0;
}
