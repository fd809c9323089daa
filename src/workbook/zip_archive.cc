/*
 * Indexes a zip archive from its central directory and unpacks single entries block by block,
 * checking each against its declared size and CRC. ZipArchive::open must succeed first: it keeps a
 * view of the caller's bytes and fills the entry list that find searches. ZipEntryReader::open
 * then applies the limits and gets the entry's packed bytes through packedData, and repeated read
 * calls hand out the contents. Each record's bounds are tested before its fields are read, because
 * u16 and u32 check nothing themselves.
 */
#include "workbook/zip_archive.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::uint32_t kZip64Mark = 0xFFFFFFFF;

// Going through unsigned char keeps bytes of 0x80 and up from sign-extending into the high bits.
// Bytes 50 4B give 0x4B50. The caller guarantees that at + 1 is inside bytes.
std::uint16_t u16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t u32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(u16(bytes, at)) | static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16;
}

}  // namespace

ZipError ZipArchive::open(std::string_view bytes) {
  bytes_ = bytes;
  entries_.clear();
  if (bytes.size() < kEndSize) return ZipError::kNotZip;
  // The end record is the last one whose comment reaches the end exactly.
  std::size_t end = std::string_view::npos;
  // The comment's size is a 16-bit field, so the end record starts at most 22 + 65535 bytes before
  // the end.
  const std::size_t lowest = bytes.size() > kEndSize + 0xFFFF ? bytes.size() - kEndSize - 0xFFFF : 0;
  // The decrement happens in the test, so the first position tried is size - 22 and the last is
  // lowest; counting this way also stops at 0 without wrapping.
  for (std::size_t at = bytes.size() - kEndSize + 1; at-- > lowest;) {
    if (u32(bytes, at) == kEndSignature && at + kEndSize + u16(bytes, at + 20) == bytes.size()) {
      end = at;
      break;
    }
  }
  if (end == std::string_view::npos) {
    // A local header at the start, and no end: a zip cut short.
    return bytes.size() >= 4 && u32(bytes, 0) == kLocalSignature ? ZipError::kDamaged : ZipError::kNotZip;
  }
  const std::uint16_t disk = u16(bytes, end + 4), centralDisk = u16(bytes, end + 6);
  const std::uint16_t here = u16(bytes, end + 8), count = u16(bytes, end + 10);
  const std::uint32_t size = u32(bytes, end + 12), offset = u32(bytes, end + 16);
  if (disk != 0 || centralDisk != 0 || here != count) return ZipError::kUnsupported;
  if (count == 0xFFFF || size == kZip64Mark || offset == kZip64Mark) return ZipError::kUnsupported;
  // Added in 64 bits, since two 32-bit values could wrap and pass. The directory has to lie wholly
  // before the end record.
  if (std::uint64_t{offset} + size > end) return ZipError::kDamaged;
  std::size_t at = offset;
  entries_.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    if (at + kCentralSize > end || u32(bytes, at) != kCentralSignature) return ZipError::kDamaged;
    ZipEntry entry;
    entry.flags = u16(bytes, at + 8);
    entry.method = u16(bytes, at + 10);
    entry.crc = u32(bytes, at + 16);
    const std::uint32_t packed = u32(bytes, at + 20), unpacked = u32(bytes, at + 24);
    const std::size_t nameSize = u16(bytes, at + 28), extraSize = u16(bytes, at + 30),
                      commentSize = u16(bytes, at + 32);
    const std::uint32_t local = u32(bytes, at + 42);
    if (packed == kZip64Mark || unpacked == kZip64Mark || local == kZip64Mark) return ZipError::kUnsupported;
    // The three variable lengths are known only now, so the record is bounded a second time before
    // the name is taken and at moves on.
    if (at + kCentralSize + nameSize + extraSize + commentSize > end) return ZipError::kDamaged;
    entry.name.assign(bytes.substr(at + kCentralSize, nameSize));
    entry.packed = packed;
    entry.unpacked = unpacked;
    entry.localOffset = local;
    entries_.push_back(std::move(entry));
    at += kCentralSize + nameSize + extraSize + commentSize;
  }
  return ZipError::kNone;
}

// With duplicate names the first in directory order wins. The pointer is into entries_, so the
// next open() invalidates it.
const ZipEntry* ZipArchive::find(std::string_view name) const {
  for (const ZipEntry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

ZipError ZipArchive::packedData(const ZipEntry& entry, std::string_view& data) const {
  const std::uint64_t at = entry.localOffset;
  if (at + kLocalSize > bytes_.size() || u32(bytes_, at) != kLocalSignature) return ZipError::kDamaged;
  // The name and extra sizes come from the local header, as its extra field may differ in length
  // from the central one. A header at 0 with an 8-byte name and no extra puts the data at 38.
  const std::uint64_t begin = at + kLocalSize + u16(bytes_, at + 26) + u16(bytes_, at + 28);
  if (begin + entry.packed > bytes_.size()) return ZipError::kDamaged;
  data = bytes_.substr(begin, entry.packed);
  return ZipError::kNone;
}

ZipEntryReader::~ZipEntryReader() {
  if (inflating_) inflateEnd(&stream_);
}

ZipError ZipEntryReader::open(const ZipArchive& archive, const ZipEntry& entry) {
  // A reader may be reused: the previous inflate state is released before stream_ is overwritten
  // below.
  if (inflating_) inflateEnd(&stream_);
  inflating_ = false;
  ended_ = false;
  // Only the address is kept, so the entry, and the bytes behind the archive, must outlive the
  // reads.
  entry_ = &entry;
  packedPos_ = 0;
  given_ = 0;
  crc_ = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
  error_ = ZipError::kNone;
  if ((entry.flags & 1) != 0 || (entry.method != 0 && entry.method != 8)) return error_ = ZipError::kUnsupported;
  if (entry.unpacked > kLargestEntry) return error_ = ZipError::kTooLarge;
  // 3,145,728 bytes declared from 10,000 packed exceed 200 * 10,000 = 2,000,000 and are refused.
  // Taking packed as at least 1 gives an empty one a limit of 200.
  if (entry.unpacked > kRatioFreeSize && entry.unpacked > kLargestRatio * std::max<std::uint64_t>(entry.packed, 1)) {
    return error_ = ZipError::kRatio;
  }
  if (ZipError error = archive.packedData(entry, packed_); error != ZipError::kNone) return error_ = error;
  if (entry.method == 0 && entry.packed != entry.unpacked) return error_ = ZipError::kDamaged;
  if (entry.method == 8) {
    stream_ = z_stream{};
    // Negative window bits select raw deflate, as zip entries carry no zlib header or trailer.
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) return error_ = ZipError::kDamaged;
    // Set only after a successful init, so inflateEnd is never called on a stream that was not set
    // up.
    inflating_ = true;
  }
  return ZipError::kNone;
}

// Blocks are handed out before the CRC can be known, so a caller must read until 0 and then look
// at error() before relying on them. If the closing check fails, that call returns 0 even though
// it wrote into the buffer.
std::size_t ZipEntryReader::read(char* into, std::size_t capacity) {
  if (error_ != ZipError::kNone || ended_ || entry_ == nullptr || capacity == 0) return 0;
  // One byte past the declared size is asked for, so that a stream that
  // would give more is caught at that byte.
  const std::uint64_t left = entry_->unpacked - given_;
  std::size_t got = 0;
  if (entry_->method == 0) {
    got = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, packed_.size() - packedPos_));
    std::copy_n(packed_.data() + packedPos_, got, into);
    packedPos_ += got;
  } else {
    // With 10 bytes left and a capacity of 64, 11 are asked for; an 11th byte makes got exceed
    // left below. With nothing left, the one byte asked for lets inflate reach the stream's end
    // mark.
    const std::size_t asked = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, left + 1));
    stream_.next_out = reinterpret_cast<Bytef*>(into);
    stream_.avail_out = static_cast<uInt>(std::min<std::size_t>(asked, std::numeric_limits<uInt>::max()));
    while (stream_.avail_out > 0) {
      // Input that inflate has not consumed stays in stream_ between calls, so more is supplied
      // only once it is used up.
      if (stream_.avail_in == 0 && packedPos_ < packed_.size()) {
        const std::size_t chunk = std::min<std::size_t>(packed_.size() - packedPos_, 1 << 20);
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed_.data() + packedPos_));  // zlib reads it only
        stream_.avail_in = static_cast<uInt>(chunk);
        packedPos_ += chunk;
      }
      const uInt before = stream_.avail_out;
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        ended_ = true;
        break;
      }
      // Z_BUF_ERROR is tolerated only if output was produced; without progress the loop could
      // otherwise spin.
      if (status != Z_OK && !(status == Z_BUF_ERROR && stream_.avail_out != before)) return fail(ZipError::kDamaged);
      if (stream_.avail_out == before && stream_.avail_in == 0 && packedPos_ == packed_.size()) {
        return fail(ZipError::kDamaged);  // the packed bytes end inside the stream
      }
    }
    got = asked - stream_.avail_out;
  }
  // Keeps given_ at or below the declared size, so the subtraction that computes left cannot wrap.
  if (got > left) return fail(ZipError::kDamaged);
  given_ += got;
  crc_ = static_cast<std::uint32_t>(crc32(crc_, reinterpret_cast<const Bytef*>(into), static_cast<uInt>(got)));
  if (entry_->method == 0 && packedPos_ == packed_.size()) ended_ = true;
  // Tested once at the end: given_ catches a stream that stops short, crc_ altered contents of the
  // right length.
  if (ended_ && (given_ != entry_->unpacked || crc_ != entry_->crc)) return fail(ZipError::kDamaged);
  if (got == 0 && !ended_) return fail(ZipError::kDamaged);
  return got;
}

// On a failure partway, into keeps the blocks appended so far, so the result counts only when
// kNone is returned.
ZipError readWholeEntry(const ZipArchive& archive, const ZipEntry& entry, std::string& into) {
  ZipEntryReader reader;
  into.clear();
  if (ZipError error = reader.open(archive, entry); error != ZipError::kNone) return error;
  char block[1 << 16];
  while (std::size_t got = reader.read(block, sizeof block)) into.append(block, got);
  return reader.error();
}
