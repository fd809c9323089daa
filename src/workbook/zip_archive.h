#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

// A zip archive held whole in memory, read from its central directory, and
// its entries unpacked as a stream through zlib's inflate. The grammar
// read (all numbers little-endian; what is not named here is passed over):
//
//   archive   ::= BYTES* central* end
//   end       ::= 50 4B 05 06  disk:2 cd-disk:2 here:2 count:2 cd-size:4 cd-offset:4
//                 comment-size:2 comment      (found searching back from the end)
//   central   ::= 50 4B 01 02  made:2 needed:2 flags:2 method:2 time:2 date:2 crc:4
//                 packed:4 unpacked:4 name-size:2 extra-size:2 comment-size:2
//                 disk:2 internal:2 external:4 local-offset:4 name extra comment
//   local     ::= 50 4B 03 04  needed:2 flags:2 method:2 time:2 date:2 crc:4 packed:4
//                 unpacked:4 name-size:2 extra-size:2 name extra DATA
//
// DATA is packed:unpacked bytes as the central header says (a local header
// may leave its sizes 0 and put them in a descriptor after the data: the
// central header's are the ones read). Methods 0 (stored) and 8 (deflate)
// are read; an encrypted entry (flags bit 0), another method, an archive
// split over disks and a Zip64 one (a size or offset of FFFFFFFF) are
// refused, as workbooks are none of these.
//
// An entry is unpacked only within limits, so that a zip bomb is refused
// rather than unpacked: its declared size must be at most kLargestEntry and
// at most kLargestRatio times its packed size (once past kRatioFreeSize,
// below which any ratio is harmless); the bytes inflate gives are counted,
// and one past the declared size, a stream that ends short of it or a CRC
// that differs make the entry damaged.

enum class ZipError {
  kNone,
  kNotZip,          // no end record: not a zip archive
  kDamaged,         // a record or a stream that does not read as the grammar says
  kUnsupported,     // encrypted, split, Zip64, or packed by a method other than 0 and 8
  kTooLarge,        // an entry that would unpack past kLargestEntry
  kRatio,           // an entry that would unpack past kLargestRatio times its packed size
};

inline constexpr std::uint64_t kLargestEntry = std::uint64_t{1} << 30;  // 1 GiB
inline constexpr std::uint64_t kLargestRatio = 200;
inline constexpr std::uint64_t kRatioFreeSize = std::uint64_t{1} << 20;

struct ZipEntry {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t packed = 0;
  std::uint64_t unpacked = 0;
  std::uint64_t localOffset = 0;
};

class ZipArchive {
 public:
  // Reads the central directory of bytes, which must outlive the archive;
  // kNone, or what is wrong with the archive as a whole.
  ZipError open(std::string_view bytes);

  const std::vector<ZipEntry>& entries() const { return entries_; }
  // The entry named name exactly, or nullptr.
  const ZipEntry* find(std::string_view name) const;
  // The packed bytes of entry, after its local header; kDamaged when the
  // local header does not lie where the central one says.
  ZipError packedData(const ZipEntry& entry, std::string_view& data) const;

 private:
  std::string_view bytes_;
  std::vector<ZipEntry> entries_;
};

// The bytes of one entry, unpacked as they are read.
class ZipEntryReader {
 public:
  ZipEntryReader() = default;
  ~ZipEntryReader();
  ZipEntryReader(const ZipEntryReader&) = delete;
  ZipEntryReader& operator=(const ZipEntryReader&) = delete;

  // Begins reading entry of archive: kNone, or why it is not unpacked
  // (kTooLarge and kRatio from its declared sizes, before any byte).
  ZipError open(const ZipArchive& archive, const ZipEntry& entry);
  // Up to capacity unpacked bytes into into; 0 at the entry's end or on a
  // failure, which error() then tells.
  std::size_t read(char* into, std::size_t capacity);
  ZipError error() const { return error_; }

 private:
  std::size_t fail(ZipError error) {
    error_ = error;
    return 0;
  }

  const ZipEntry* entry_ = nullptr;
  std::string_view packed_;
  std::size_t packedPos_ = 0;
  std::uint64_t given_ = 0;
  std::uint32_t crc_ = 0;
  bool inflating_ = false;
  bool ended_ = false;
  ZipError error_ = ZipError::kNone;
  z_stream stream_{};
};

// The whole entry, for the small ones (the workbook's list of sheets, its
// styles and shared strings are read through a reader too; this serves
// the tests and the mimetype).
ZipError readWholeEntry(const ZipArchive& archive, const ZipEntry& entry, std::string& into);
