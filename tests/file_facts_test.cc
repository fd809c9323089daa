// The facts of a file's bytes, worked out by hand, and the same whatever
// blocks the bytes come in.

#include "check/file_facts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

FileFacts factsOf(const std::string& bytes, std::size_t block) {
  FileFacts facts;
  FileFactsGatherer gatherer(facts);
  for (std::size_t at = 0; at < bytes.size(); at += block) gatherer.add(std::string_view(bytes).substr(at, block));
  gatherer.finish();
  return facts;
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

}  // namespace
