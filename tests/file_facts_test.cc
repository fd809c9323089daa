// The facts of a file's bytes, worked out by hand, and the same whatever
// blocks the bytes come in.

#include "check/file_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "check/byte_classes.h"
#include "code_page_bytes.h"

namespace {

FileFacts factsOf(const std::string& bytes, std::size_t block) {
  FileFacts facts;
  FileFactsGatherer gatherer(facts);
  for (std::size_t at = 0; at < bytes.size(); at += block) gatherer.add(std::string_view(bytes).substr(at, block));
  gatherer.finish();
  return facts;
}

std::string lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

TEST(FileFacts, TellTheCodePageAndTheSeparatorInBlocksOfAnySize) {
  struct Case {
    const char* what;
    std::string bytes;
    bool utf8, windows1251, semicolons;
  };
  const Case cases[] = {
      // Иванов twice: in CP866 (88 A2 A0 AD AE A2), in UTF-8 (D0 98 D0 B2
      // ...: six pairs, twelve high bytes), in Windows-1251 capitals (C8 C2
      // C0 CD CE C2: letters where CP866 draws boxes).
      {"CP866", "1,\x88\xa2\xa0\xad\xae\xa2\n2,\x88\xa2\xa0\xad\xae\xa2\n", false, false, false},
      {"UTF-8", "1,\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2\n", true, false, false},
      {"Windows-1251", "1,\xc8\xc2\xc0\xcd\xce\xc2\n", false, true, false},
      // Two lines of three hold a semicolon, one a comma; the last line has
      // no line feed.
      {"semicolons", "a;b\nc,d\ne;f;g", false, false, true},
      {"as many commas as semicolons", "a;b\nc,d\n", false, false, false},
      // Longer than the 64 bytes the facts take at once: lines of 38 bytes,
      // a semicolon at the start or a comma at the end, so that many cross
      // from one 64 bytes to the next; 21 of 41 hold a semicolon.
      {"semicolons across 64 bytes", lines(21, ";" + std::string(36, 'b') + "\n") + lines(20, std::string(36, 'b') + ",\n"),
       false, false, true},
      {"commas across 64 bytes", lines(20, ";" + std::string(36, 'b') + "\n") + lines(21, std::string(36, 'b') + ",\n"),
       false, false, false},
      // Сидоренко in Windows-1251: one capital (D1), the rest small letters
      // (E0 to FF) that are CP866's р to я too; in CP866 (91 A8 A4 AE E0 A5
      // AD AA AE): small а to п, which Windows-1251 has as punctuation.
      {"Windows-1251 small letters", "1,\xd1\xe8\xe4\xee\xf0\xe5\xed\xea\xee\n", false, true, false},
      {"CP866 small letters", "1,\x91\xa8\xa4\xae\xe0\xa5\xad\xaa\xae\n", false, false, false},
      // UTF-8 of any letters and marks: «Café» № 5 (C2 AB, C3 A9, C2 BB,
      // E2 84 96) beside Я (D0 AF).
      {"UTF-8 of other letters", "1,\xc2\xab" "Caf\xc3\xa9\xc2\xbb \xe2\x84\x96 5 \xd0\xaf\n", true, false, false},
      // Eight lines of 15 bytes: pairs stand across the 64 bytes' edges.
      {"UTF-8 across 64 bytes", lines(8, "1,\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2\n"), true, false, false},
      // Lines of 10 bytes, each with a sequence of three bytes (№) and two
      // pairs, so that every kind stands across an edge somewhere.
      {"UTF-8 of three bytes across 64 bytes", lines(9, "1,\xe2\x84\x96\xd0\xaf\xd0\xaf\n"), true, false, false},
  };
  for (const Case& c : cases) {
    for (std::size_t block = 1; block <= c.bytes.size(); ++block) {
      SCOPED_TRACE(std::string(c.what) + " in blocks of " + std::to_string(block));
      const FileFacts facts = factsOf(c.bytes, block);
      EXPECT_EQ(facts.size, c.bytes.size());
      EXPECT_EQ(facts.looksUtf8, c.utf8);
      EXPECT_EQ(facts.looksWindows1251, c.windows1251);
      EXPECT_EQ(facts.semicolonSeparated, c.semicolons);
    }
  }
  // SHA-256 of "abc", as FIPS 180-2 gives it.
  EXPECT_EQ(factsOf("abc", 2).sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Lists and sheets of any mix of letters and marks, in each encoding, in
// blocks of every size; repeated so that words stand across the 64 bytes'
// edges.
TEST(FileFacts, TellTheCodePageOfAnyMixOfLetters) {
  for (std::u16string_view text : kMixedTexts) {
    const std::u16string twice = std::u16string(text) + std::u16string(text) + std::u16string(text);
    struct Made {
      const char* encoding;
      std::string bytes;
      bool utf8, windows1251;
    };
    std::vector<Made> made = {{"UTF-8", utf8Bytes(twice), true, false},
                              {"Windows-1251", windows1251Bytes(twice), false, true}};
    if (cp866Holds(twice)) made.push_back({"CP866", cp866Bytes(twice), false, false});
    for (const Made& m : made) {
      for (std::size_t block = 1; block <= m.bytes.size(); ++block) {
        SCOPED_TRACE(utf8Bytes(text) + " in " + m.encoding + " in blocks of " + std::to_string(block));
        const FileFacts facts = factsOf(m.bytes, block);
        ASSERT_EQ(facts.looksUtf8, m.utf8);
        ASSERT_EQ(facts.looksWindows1251, m.windows1251);
      }
    }
  }
}

// A CP866 list whose first lines are a frame of box drawing (═ is CD, Н in
// Windows-1251) and whose names come after more bytes than the code page is
// told from: the frame is no word, and the names past the bytes read count
// no more.
TEST(FileFacts, TellTheCodePageFromTheWordsOfTheFirstBytes) {
  const std::string frame = lines(40, std::string(60, '\xCD') + "\r\n");
  EXPECT_FALSE(factsOf(frame + lines(3, "1;" + cp866Bytes(u"Петров") + "\r\n"), 4096).looksWindows1251);
  // Past the lead that decides it, Windows-1251 names no longer count.
  const std::string cp866List = lines(400, "1;" + cp866Bytes(u"Петров Иван") + "\r\n");
  const std::string windows1251List = lines(400, "1;" + windows1251Bytes(u"Петров Иван") + "\r\n");
  EXPECT_FALSE(factsOf(cp866List + windows1251List, 4096).looksWindows1251);
  EXPECT_TRUE(factsOf(windows1251List + cp866List, 4096).looksWindows1251);
}

// The classes of 64 bytes, with vector instructions and without.
void expectSameClasses(const unsigned char* bytes) {
  const ByteClasses vector = byteClasses(bytes), portable = byteClassesPortable(bytes, 64);
  const std::uint64_t ByteClasses::*fields[] = {&ByteClasses::lineFeed,   &ByteClasses::comma,
                                                &ByteClasses::semicolon,  &ByteClasses::high,
                                                &ByteClasses::letter1251, &ByteClasses::boxDrawing,
                                                &ByteClasses::cyrillicLead, &ByteClasses::follower};
  for (std::size_t field = 0; field < std::size(fields); ++field) {
    ASSERT_EQ(vector.*fields[field], portable.*fields[field]) << "class " << field;
  }
}

// They agree on every byte value in every place, and on random bytes where
// those at the classes' edges come often.
TEST(FileFacts, ByteClassesAreTheSameWithVectorInstructions) {
  unsigned char bytes[64];
  for (int value = 0; value < 256; ++value) {
    for (std::size_t place = 0; place < 64; ++place) {
      SCOPED_TRACE(std::to_string(value) + " at " + std::to_string(place));
      std::fill(std::begin(bytes), std::end(bytes), 'a');
      bytes[place] = static_cast<unsigned char>(value);
      ASSERT_NO_FATAL_FAILURE(expectSameClasses(bytes));
    }
  }
  const unsigned char edges[] = {'\n', ',', ';', 0x7F, 0x80, 0xAF, 0xB0, 0xBF, 0xC0, 0xCF, 0xD0, 0xD1, 0xD2, 0xDF, 0xE0, 0xFF};
  std::mt19937 random(11);
  for (int round = 0; round < 20000; ++round) {
    for (unsigned char& byte : bytes) {
      byte = random() % 2 == 0 ? edges[random() % std::size(edges)] : static_cast<unsigned char>(random());
    }
    ASSERT_NO_FATAL_FAILURE(expectSameClasses(bytes));
  }
}

TEST(FileFacts, BitCountCountsEveryBit) {
  for (std::uint64_t bits : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{1} << 63, ~std::uint64_t{0},
                             std::uint64_t{0x5555555555555555}, std::uint64_t{0x8000000000000001}}) {
    EXPECT_EQ(bitCount(bits), std::popcount(bits)) << bits;
  }
  std::mt19937_64 random(3);
  for (int round = 0; round < 10000; ++round) {
    const std::uint64_t bits = random() & random();
    ASSERT_EQ(bitCount(bits), std::popcount(bits)) << bits;
  }
}

}  // namespace
