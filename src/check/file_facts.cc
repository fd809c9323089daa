#include "check/file_facts.h"

#include <nettle/sha2.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "system/file.h"

int readFileFacts(const std::string& path, FileFacts& facts) {
  facts = FileFacts{};
  File file;
  if (int error = File::openExisting(path, file)) return error == ENOENT ? 0 : error;
  facts.exists = true;
  sha256_ctx hash;
  sha256_init(&hash);
  std::uint64_t high = 0, utf8Cyrillic = 0, windowsLetters = 0, boxDrawing = 0;
  std::uint64_t linesWithComma = 0, linesWithSemicolon = 0;
  bool comma = false, semicolon = false;
  bool afterCyrillicLead = false;
  std::vector<char> block(1 << 16);
  for (;;) {
    std::size_t got = 0;
    if (int error = file.read(block.data(), block.size(), got)) return error;
    if (got == 0) break;
    sha256_update(&hash, got, reinterpret_cast<const std::uint8_t*>(block.data()));
    facts.size += got;
    for (std::size_t i = 0; i < got; ++i) {
      const unsigned char byte = static_cast<unsigned char>(block[i]);
      if (byte >= 0x80) {
        ++high;
        if (afterCyrillicLead && byte <= 0xBF) ++utf8Cyrillic;
        afterCyrillicLead = byte == 0xD0 || byte == 0xD1;
        if (byte >= 0xC0) ++windowsLetters;
        if (byte >= 0xB0 && byte <= 0xDF) ++boxDrawing;
        continue;
      }
      afterCyrillicLead = false;
      if (byte == ',') comma = true;
      if (byte == ';') semicolon = true;
      if (byte == '\n') {
        linesWithComma += comma;
        linesWithSemicolon += semicolon;
        comma = semicolon = false;
      }
    }
  }
  linesWithComma += comma;
  linesWithSemicolon += semicolon;
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&hash, sizeof digest, digest);
  for (std::uint8_t byte : digest) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    facts.sha256 += hex;
  }
  // A pair counts two high bytes.
  facts.looksUtf8 = high >= 4 && 2 * utf8Cyrillic * 10 >= high * 8;
  facts.looksWindows1251 = !facts.looksUtf8 && high >= 4 && windowsLetters * 10 >= high * 8 && boxDrawing * 4 >= high;
  facts.semicolonSeparated = linesWithSemicolon > linesWithComma;
  return 0;
}
