#pragma once

#include <cstdint>
#include <string_view>

// Which of the two Cyrillic code pages bytes are in, told by the words they
// make: a word (the bytes between separators) votes for a code page with its
// letters when, read in it, it is a Russian word: letters only, all small,
// all capitals, or a capital and then small letters; a single small letter
// only if it is a word alone (а в и к о с у я), and no letter repeated
// three times or more alone (═══ reads ННН in Windows-1251). Read in the
// other code page the same bytes make no such word: Windows-1251's capitals
// are CP866's box drawing, its т to я CP866's Ukrainian letters and signs,
// CP866's а to п Windows-1251's punctuation and Serbian letters; only words
// of small р to я in CP866 (а to п in Windows-1251) read as words in both,
// and vote for both.
//
// Separators are the ASCII bytes other than letters and digits and, in each
// code page, its punctuation, signs and blanks (Windows-1251's « » — – №
// and no-break space, CP866's № ° and no-break space), so that the marks
// around a word never decide it. A byte that is neither a Russian letter nor
// a separator in a code page (an ASCII letter or digit, box drawing, a
// Ukrainian or Serbian letter, Windows-1251's unused 98) spoils the word for
// that code page: 1\xA0500, a thousands blank of Windows-1251, is no word а
// in CP866. Bytes may come in blocks of any size; a word may stand across
// blocks.
class CodePageVotes {
 public:
  void add(std::string_view bytes);
  // Ends the word the bytes so far left open, as a separator would.
  void endWord();
  // The letters of the words that read as Russian words in each code page,
  // the word left open not counted.
  std::uint64_t cp866() const { return pages_[0].votes; }
  std::uint64_t windows1251() const { return pages_[1].votes; }

 private:
  // A word's letters so far, read in one code page.
  enum class Shape : std::uint8_t { kNone, kCapital, kCapitals, kSmall, kCapitalSmall, kSpoilt };
  struct Page {
    std::uint64_t votes = 0;
    std::uint32_t letters = 0;  // letters and spoilers of the word open
    Shape shape = Shape::kNone;
    unsigned char first = 0;  // the word's first byte
    bool repeated = false;    // its bytes all the first
    bool alone = false;       // its first a small letter that is a word alone
  };
  static void close(Page& page);

  Page pages_[2];  // CP866, Windows-1251
};
