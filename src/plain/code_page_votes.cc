#include "plain/code_page_votes.h"

#include <array>

namespace {

// What a byte is in one code page.
enum Kind : std::uint8_t { kSeparator, kCapital, kSmall, kSpoiler };

constexpr Kind asciiKind(unsigned byte) {
  const bool alphanumeric = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
  return alphanumeric ? kSpoiler : kSeparator;
}

constexpr Kind cp866Kind(unsigned byte) {
  if (byte < 0x80) return asciiKind(byte);
  if (byte <= 0x9F || byte == 0xF0) return kCapital;                                 // А to Я, Ё
  if (byte <= 0xAF || (byte >= 0xE0 && byte <= 0xEF) || byte == 0xF1) return kSmall;  // а to п, р to я, ё
  if (byte >= 0xF8) return kSeparator;  // ° ∙ · √ № ¤ ■ and the no-break space
  return kSpoiler;                      // box drawing at B0 to DF, Є є Ї ї Ў ў at F2 to F7
}

// Windows-1251's bytes 80 to BF that are letters of other languages (Ђ Ѓ ѓ
// Љ Њ Ќ Ћ Џ ђ љ њ ќ ћ џ Ў ў Ј Ґ Є Ї І і ґ є ј Ѕ ѕ ї) or unused (98).
constexpr bool isWindows1251Spoiler(unsigned byte) {
  switch (byte) {
    case 0x80: case 0x81: case 0x83: case 0x8A: case 0x8C: case 0x8D: case 0x8E: case 0x8F:
    case 0x90: case 0x98: case 0x9A: case 0x9C: case 0x9D: case 0x9E: case 0x9F:
    case 0xA1: case 0xA2: case 0xA3: case 0xA5: case 0xAA: case 0xAF:
    case 0xB2: case 0xB3: case 0xB4: case 0xBA: case 0xBC: case 0xBD: case 0xBE: case 0xBF:
      return true;
    default:
      return false;
  }
}

constexpr Kind windows1251Kind(unsigned byte) {
  if (byte < 0x80) return asciiKind(byte);
  if ((byte >= 0xC0 && byte <= 0xDF) || byte == 0xA8) return kCapital;  // А to Я, Ё
  if (byte >= 0xE0 || byte == 0xB8) return kSmall;                      // а to я, ё
  return isWindows1251Spoiler(byte) ? kSpoiler : kSeparator;
}

// Each byte's kind in CP866 (bits 0 and 1) and in Windows-1251 (bits 2 and
// 3); bit 4 (CP866) and bit 5 (Windows-1251) for the small letters that are
// words alone: а в и к о с у я.
constexpr std::uint8_t kWordAlone[2] = {0x10, 0x20};
constexpr std::array<std::uint8_t, 256> kKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    kinds[byte] = static_cast<std::uint8_t>(cp866Kind(byte) | windows1251Kind(byte) << 2);
  }
  for (unsigned byte : {0xA0, 0xA2, 0xA8, 0xAA, 0xAE, 0xE1, 0xE3, 0xEF}) kinds[byte] |= kWordAlone[0];
  for (unsigned byte : {0xE0, 0xE2, 0xE8, 0xEA, 0xEE, 0xF1, 0xF3, 0xFF}) kinds[byte] |= kWordAlone[1];
  return kinds;
}();

constexpr std::uint8_t kBothSeparators = kSeparator | kSeparator << 2;

}  // namespace

void CodePageVotes::add(std::string_view bytes) {
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const std::uint8_t kinds = kKinds[byte];
    if ((kinds & 0x0F) == kBothSeparators) {
      endWord();
      continue;
    }
    for (int page = 0; page < 2; ++page) {
      Page& p = pages_[page];
      const Kind kind = static_cast<Kind>(kinds >> (2 * page) & 3);
      if (kind == kSeparator) {
        // Closes the word in this code page only: in the other the byte is
        // part of it (a letter or a spoiler).
        close(p);
        continue;
      }
      if (p.letters == 0) {
        p.first = byte;
        p.repeated = true;
        p.alone = (kinds & kWordAlone[page]) != 0;
      } else if (byte != p.first) {
        p.repeated = false;
      }
      ++p.letters;
      switch (p.shape) {
        case Shape::kNone:
          p.shape = kind == kCapital ? Shape::kCapital : kind == kSmall ? Shape::kSmall : Shape::kSpoilt;
          break;
        case Shape::kCapital:
          p.shape = kind == kCapital ? Shape::kCapitals : kind == kSmall ? Shape::kCapitalSmall : Shape::kSpoilt;
          break;
        case Shape::kCapitals:
          if (kind != kCapital) p.shape = Shape::kSpoilt;
          break;
        case Shape::kSmall:
        case Shape::kCapitalSmall:
          if (kind != kSmall) p.shape = Shape::kSpoilt;
          break;
        case Shape::kSpoilt:
          break;
      }
    }
  }
}

void CodePageVotes::close(Page& page) {
  // A small letter alone is a word only if it is one of those that are; a
  // letter three times or more, alone, is a mark drawn (═══ is ННН in
  // Windows-1251), no word.
  const bool word = page.shape == Shape::kSmall && page.letters == 1 ? page.alone
                    : page.letters >= 3 && page.repeated          ? false
                                                                  : page.shape != Shape::kSpoilt;
  if (word) page.votes += page.letters;
  page.letters = 0;
  page.shape = Shape::kNone;
}

void CodePageVotes::endWord() {
  for (Page& page : pages_) close(page);
}
