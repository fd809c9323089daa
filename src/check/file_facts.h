#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "check/byte_classes.h"
#include "plain/code_page_votes.h"
#include "input/byte_source.h"
#include "input/line_index.h"
#include "system/sha256.h"

// What the bytes of an input file say about it as a whole, gathered as the
// run reads it: its size and SHA-256 (so that a checked file can be matched
// to the report filed), and whether it looks like another code page or a
// spreadsheet export.
struct FileFacts {
  bool exists = false;
  std::uint64_t size = 0;
  std::string sha256;  // lower-case hex
  // Cyrillic letters of UTF-8 (two-byte sequences D0 xx or D1 xx) make up
  // most of the bytes above 0x7F.
  bool looksUtf8 = false;
  // Not UTF-8, and more letters stand in words that read as Russian in
  // Windows-1251 than in CP866 (CodePageVotes), told from the first bytes
  // that show it: until one code page leads by kCodePageLead letters, or
  // kCodePageBytes bytes of the file's 64-byte blocks that hold bytes above
  // 0x7F have been read for it.
  bool looksWindows1251 = false;
  // More lines hold a semicolon than a comma.
  bool semicolonSeparated = false;
};

// Gathers FileFacts from the raw bytes of a file, block by block.
class FileFactsGatherer {
 public:
  explicit FileFactsGatherer(FileFacts& facts) : facts_(facts) {}
  void add(std::string_view raw);
  // Puts the facts of the bytes given into facts (facts.exists is the
  // caller's).
  void finish();

 private:
  void count(const ByteClasses& classes, std::size_t size);
  void vote(const ByteClasses& classes, const unsigned char* bytes, std::size_t size);

  static constexpr std::uint64_t kCodePageLead = 1024, kCodePageBytes = 1 << 20;

  FileFacts& facts_;
  Sha256 hash_;
  std::uint64_t size_ = 0, high_ = 0;
  // High bytes in UTF-8's sequences of two and three bytes (a lead, then
  // followers); Windows-1251's capitals (C0 to DF, CP866's box drawing);
  // CP866's capitals and а to п (80 to AF, Windows-1251's punctuation).
  std::uint64_t utf8Bytes_ = 0;
  CodePageVotes votes_;
  std::uint64_t votedBytes_ = 0;
  bool voting_ = true;
  std::uint64_t linesWithComma_ = 0, linesWithSemicolon_ = 0;
  bool comma_ = false, semicolon_ = false;
  // A UTF-8 sequence the bytes before left open: its lead of two bytes, its
  // lead of three, or that lead and one follower.
  enum class Open : std::uint8_t { kNone, kLead2, kLead3, kLead3Follower };
  Open open_ = Open::kNone;
};

// Reads source to its end, as far as it reads.
void readToEnd(ByteSource& source);

// A source that passes on the bytes of another and shows each block to a
// watcher (add): a LineIndex&, which notes the line ends, or a
// FileFactsGatherer. Closing it reads what the reader left, so that the
// watcher sees the whole file, and then tells it the file has ended
// (finish).
template <typename Watcher>
class WatchedSource : public ByteSource {
 public:
  template <typename Argument>
  WatchedSource(std::unique_ptr<ByteSource> source, Argument& argument)
      : source_(std::move(source)), watcher_(argument) {}
  Result read(char* into, std::size_t capacity) override {
    const Result got = source_->read(into, capacity);
    watcher_.add({into, got.size});
    return got;
  }
  int close() override {
    readToEnd(*this);
    watcher_.finish();
    return source_->close();
  }

 private:
  std::unique_ptr<ByteSource> source_;
  Watcher watcher_;
};

// The facts of the file at path, read whole: 0, or the errno value of a file
// that exists and cannot be read (one that does not exist gives 0).
int readFileFacts(const std::string& path, FileFacts& facts);
