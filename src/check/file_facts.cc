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
  for (; at + 64 <= raw.size(); at += 64) {
    const ByteClasses classes = byteClasses(bytes + at);
    count(classes, 64);
    if (voting_) vote(classes, bytes + at, 64);
  }
  if (at < raw.size()) {
    const ByteClasses classes = byteClassesPortable(bytes + at, raw.size() - at);
    count(classes, raw.size() - at);
    if (voting_) vote(classes, bytes + at, raw.size() - at);
  }
}

void FileFactsGatherer::vote(const ByteClasses& classes, const unsigned char* bytes, std::size_t size) {
  if (classes.high == 0) {
    votes_.endWord();
    return;
  }
  votes_.add({reinterpret_cast<const char*>(bytes), size});
  votedBytes_ += size;
  const std::uint64_t cp866 = votes_.cp866(), windows1251 = votes_.windows1251();
  voting_ = votedBytes_ < kCodePageBytes && (cp866 > windows1251 ? cp866 - windows1251 : windows1251 - cp866) < kCodePageLead;
}

void FileFactsGatherer::count(const ByteClasses& classes, std::size_t size) {
  high_ += bitCount(classes.high);
  const std::uint64_t follower = classes.follower;
  const std::uint64_t lead2 = classes.letter1251 & classes.boxDrawing;   // C0 to DF
  const std::uint64_t lead3 = classes.letter1251 & ~classes.boxDrawing;  // E0 to FF
  // UTF-8's sequences within these bytes, and the one the bytes before left
  // open, which the first bytes may close.
  utf8Bytes_ += 2 * bitCount(lead2 & (follower >> 1)) + 3 * bitCount(lead3 & (follower >> 1) & (follower >> 2));
  const bool first = (follower & 1) != 0, second = size > 1 && (follower & 2) != 0;
  Open carried = Open::kNone;  // what the open sequence leaves open at the end, when size is 1
  switch (open_) {
    case Open::kLead2:
      if (first) utf8Bytes_ += 2;
      break;
    case Open::kLead3:
      if (first && second) utf8Bytes_ += 3;
      if (first && size == 1) carried = Open::kLead3Follower;
      break;
    case Open::kLead3Follower:
      if (first) utf8Bytes_ += 3;
      break;
    case Open::kNone:
      break;
  }
  const std::uint64_t last = std::uint64_t{1} << (size - 1);
  open_ = (lead2 & last) != 0                                            ? Open::kLead2
          : (lead3 & last) != 0                                          ? Open::kLead3
          : size > 1 && (follower & last) != 0 && (lead3 & (last >> 1)) != 0 ? Open::kLead3Follower
                                                                         : carried;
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
  // UTF-8 when most high bytes stand in its sequences, whatever letters
  // they are; else Windows-1251 when more letters make Russian words in it
  // than in CP866, whatever marks stand around them (a tie, or no word in
  // either, is CP866, as the report reads it).
  votes_.endWord();
  facts.looksUtf8 = high_ >= 4 && utf8Bytes_ * 10 >= high_ * 8;
  facts.looksWindows1251 = !facts.looksUtf8 && votes_.windows1251() > votes_.cp866();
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
