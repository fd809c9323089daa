// The votes of words for each Cyrillic code page, worked out by hand, and
// the same whatever blocks the bytes come in.

#include "plain/code_page_votes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

TEST(CodePageVotes, CountTheLettersOfRussianWordsInEachCodePage) {
  const struct {
    const char* what;
    std::string_view bytes;
    std::uint64_t cp866, windows1251;
  } cases[] = {
      // «Сидоренко» in Windows-1251: the quotes separate, nine letters. In
      // CP866 л╤шфюЁхэъю╗: box drawing spoils the one word.
      {"a word in quotes", "\xAB\xD1\xE8\xE4\xEE\xF0\xE5\xED\xEA\xEE\xBB", 0, 9},
      // Иванов И. in CP866: six letters and an initial. In Windows-1251 € ў
      // and no-break space, soft hyphen, ® ў: ў (Belarusian) is no Russian
      // letter.
      {"a name and an initial", "\x88\xA2\xA0\xAD\xAE\xA2 \x88.", 7, 0},
      // E0 E3 E1: рус in CP866, агб in Windows-1251, small letters in both.
      {"a word in both", "\xE0\xE3\xE1", 3, 3},
      // я is a word alone, ь is not (Windows-1251 FF and FC; CP866's
      // no-break space and №).
      {"small letters alone", "\xFF \xFC", 0, 1},
      // 1, a no-break space, 500, а in Windows-1251: digits are no word. In
      // CP866 1а500 and р: а within digits, р no word alone.
      {"a thousands blank", "1\xA0" "500 \xE0", 0, 1},
      // ═══ in CP866 is ННН in Windows-1251: a letter three times alone is
      // no word; twice it is.
      {"a letter repeated", "\xCD\xCD\xCD;\xCD\xCD", 0, 2},
      // иВАН in Windows-1251 (ш┬└═ in CP866): a small letter before capitals.
      {"capitals after a small letter", "\xE8\xC2\xC0\xCD", 0, 0},
      // Windows-1251's і (B3) within Олійник spoils it; Ли beside it votes.
      {"a Ukrainian letter", "\xCE\xEB\xB3\xE9\xED\xE8\xEA \xCB\xE8", 0, 2},
  };
  for (const auto& c : cases) {
    for (std::size_t block = 1; block <= c.bytes.size(); ++block) {
      SCOPED_TRACE(std::string(c.what) + " in blocks of " + std::to_string(block));
      CodePageVotes votes;
      for (std::size_t at = 0; at < c.bytes.size(); at += block) votes.add(c.bytes.substr(at, block));
      votes.endWord();
      EXPECT_EQ(votes.cp866(), c.cp866);
      EXPECT_EQ(votes.windows1251(), c.windows1251);
    }
  }
}

// The word left open counts once it ends, not before.
TEST(CodePageVotes, CountAWordWhenItEnds) {
  CodePageVotes votes;
  votes.add("\xD1\xE8");  // Си in Windows-1251
  EXPECT_EQ(votes.windows1251(), 0u);
  votes.add("\xE4");
  votes.endWord();
  EXPECT_EQ(votes.windows1251(), 3u);
  votes.add("\xE8\xE4 ");  // ид, ended by the blank
  EXPECT_EQ(votes.windows1251(), 5u);
}

}  // namespace
