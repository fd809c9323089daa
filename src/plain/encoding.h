#pragma once

#include <string>
#include <string_view>

// The encodings a list or a sheet comes in: the DOS Cyrillic code page of the
// legacy files, the Windows Cyrillic code page of older spreadsheet exports,
// and UTF-8 with or without the byte-order mark of newer ones. The plain
// reading works on UTF-8 text; utf8FromBytes brings the others to it.
enum class Encoding { kUtf8, kUtf8WithBom, kWindows1251, kCp866 };

// "UTF-8", "UTF-8 with byte-order mark", "Windows-1251" or "CP866".
const char* encodingName(Encoding encoding);

// The encoding bytes are most likely in:
// - kUtf8WithBom when they begin with EF BB BF;
// - kUtf8 when they are valid UTF-8 (ASCII alone among it); a sequence cut
//   off by the end of bytes counts as valid, so that the first block of a
//   file can stand for the file;
// - otherwise by the words the bytes make (CodePageVotes): the code page in
//   which more of their letters stand in Russian words;
// - where both have as many (no Russian word in either, or only words that
//   read in both), by the bytes above 0x7F, each of which counts for the
//   code page in which it is a Russian letter (CP866: 80-AF, E0-F1;
//   Windows-1251: A8, B8, C0-FF): kCp866 when it has more, else
//   kWindows1251, the code page of spreadsheet exports.
Encoding detectEncoding(std::string_view bytes);

// The encoding of a file meant to be CP866, as far as sample (its first
// bytes from its first block that holds one above 0x7F, 64 KB or to its
// end) shows otherwise: kUtf8 where the sample is valid UTF-8 with at least
// 4 bytes above 0x7F (a byte-order mark kept as the text's); kWindows1251
// where more of its letters make Russian words in Windows-1251 than in
// CP866 (CodePageVotes); else kCp866, also where nothing tells.
Encoding encodingOfLegacyFile(std::string_view sample);

// bytes as UTF-8 text: UTF-8 as it is (a byte-order mark dropped, invalid
// sequences kept as they are), each byte of the code pages as its character.
// Every byte of either code page has a character; Windows-1251's one unused
// byte 98 becomes U+0098. Bytes below 0x80 stay as they are, line ends and
// control bytes among them.
std::string utf8FromBytes(std::string_view bytes, Encoding encoding);
