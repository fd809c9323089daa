#pragma once

#include <cstdint>
#include <string>

// What the bytes of an input file say about it as a whole, from one pass
// over the raw file: its size and SHA-256 (so that a checked file can be
// matched to the report filed), and whether it looks like another code page
// or a spreadsheet export.
struct FileFacts {
  bool exists = false;
  std::uint64_t size = 0;
  std::string sha256;  // lower-case hex
  // Cyrillic letters of UTF-8 (two-byte sequences D0 xx or D1 xx) make up
  // most of the bytes above 0x7F.
  bool looksUtf8 = false;
  // Most bytes above 0x7F are letters of Windows-1251 (0xC0 to 0xFF) and many
  // fall where CP866 has box drawing (0xB0 to 0xDF), which names never hold.
  bool looksWindows1251 = false;
  // More lines hold a semicolon than a comma.
  bool semicolonSeparated = false;
};

// 0, or the errno value of a file that exists and cannot be read.
int readFileFacts(const std::string& path, FileFacts& facts);
