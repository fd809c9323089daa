#include "check/file_facts.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "input/file_source.h"

void FileFactsGatherer::add(std::string_view raw) {
  hash_.add(raw);
  size_ += raw.size();
  if (raw.empty()) return;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(raw.data());
  const std::size_t size = raw.size();
  // How often each byte stands in the block, on four tables in turn so that
  // a run of one byte does not wait on one counter; and whether each line
  // holds a comma or a semicolon, told at its line feed.
  std::uint32_t counts[4][256] = {};
  constexpr std::uint8_t kComma = 1, kSemicolon = 2, kLineFeed = 4;
  static constexpr auto kMarks = [] {
    std::array<std::uint8_t, 256> marks{};
    marks[','] = kComma;
    marks[';'] = kSemicolon;
    marks['\n'] = kLineFeed;
    return marks;
  }();
  std::uint8_t line = (comma_ ? kComma : 0) | (semicolon_ ? kSemicolon : 0);
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char byte = bytes[i];
    ++counts[i & 3][byte];
    const std::uint8_t mark = kMarks[byte];
    line |= mark;
    if ((mark & kLineFeed) != 0) {
      linesWithComma_ += (line & kComma) != 0;
      linesWithSemicolon_ += (line & kSemicolon) != 0;
      line = 0;
    }
  }
  comma_ = (line & kComma) != 0;
  semicolon_ = (line & kSemicolon) != 0;
  auto counted = [&](unsigned from, unsigned to) {
    std::uint64_t sum = 0;
    for (unsigned byte = from; byte <= to; ++byte) sum += counts[0][byte] + counts[1][byte] + counts[2][byte] + counts[3][byte];
    return sum;
  };
  high_ += counted(0x80, 0xFF);
  windowsLetters_ += counted(0xC0, 0xFF);
  boxDrawing_ += counted(0xB0, 0xDF);
  // UTF-8's Cyrillic pairs: a lead byte D0 or D1, then one of 80 to BF.
  auto follower = [](unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; };
  auto lead = [](unsigned char byte) { return byte == 0xD0 || byte == 0xD1; };
  if (afterCyrillicLead_ && follower(bytes[0])) ++utf8Cyrillic_;
  if (counted(0xD0, 0xD1) != 0) {
    for (std::size_t i = 0; i + 1 < size; ++i) {
      if (lead(bytes[i]) && follower(bytes[i + 1])) ++utf8Cyrillic_;
    }
  }
  afterCyrillicLead_ = lead(bytes[size - 1]);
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
