/*
 * Splits a name cell into surname, first name and patronymic, or gives one reason why it cannot.
 * plainName strips the ends, wordsOf cuts the rest at blanks, and the word tests feed a single
 * chain of cases in splitFullName. The words are views into the caller's cell; the FullName
 * returned holds its own copies.
 */
#include "plain/full_name.h"

#include <cstddef>
#include <vector>

#include "plain/folded_text.h"
#include "plain/plain_value.h"
#include "plain/text_class.h"

namespace {

// The words of text: the runs between blanks.
std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    // blankAt gives the blank's length in bytes, 0 for none, so a run of blanks is passed one by
    // one and yields no empty word.
    if (std::size_t blank = text_class::blankAt(text, at)) {
      at += blank;
      continue;
    }
    const std::size_t begin = at;
    while (at < text.size() && text_class::blankAt(text, at) == 0) ++at;
    words.push_back(text.substr(begin, at - begin));
  }
  return words;
}

bool isInitials(std::string_view word) { return word.find('.') != std::string_view::npos; }

// A digit, or an ASCII mark other than a hyphen or an apostrophe.
bool hasNoLetter(std::string_view word) {
  for (char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unexamined, which lets the UTF-8 of Cyrillic letters through.
    if (byte >= 0x80 || c == '-' || c == '\'') continue;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return true;
  }
  return false;
}

bool isPatronymic(std::string_view word) {
  // Folding lowers the case, so ПЕТРОВИЧ matches the same endings as Петрович.
  const std::string folded = foldedText(word);
  for (std::string_view ending : {"вич", "вна", "ич", "чна"}) {
    if (folded.size() > ending.size() && std::string_view(folded).ends_with(ending)) return true;
  }
  return false;
}

bool isTurkicParticle(std::string_view word) {
  const std::string folded = foldedText(word);
  for (std::string_view particle : {"оглы", "кызы", "улы", "уулу", "гызы"}) {
    if (folded == particle) return true;
  }
  return false;
}

}  // namespace

std::optional<FullName> splitFullName(std::string_view cell, FullNameProblem* problem) {
  FullNameProblem found = FullNameProblem::kNone;
  const std::vector<std::string_view> words = wordsOf(plainName(cell));
  std::optional<FullName> name;
  bool initials = false, noLetter = false;
  // A point also makes hasNoLetter true, so И.П. sets both flags; testing initials first below is
  // what gives kInitials rather than kNotALetter.
  for (std::string_view word : words) {
    initials = initials || isInitials(word);
    noLetter = noLetter || hasNoLetter(word);
  }
  if (words.empty()) {
    found = FullNameProblem::kEmpty;
  } else if (initials) {
    found = FullNameProblem::kInitials;
  } else if (noLetter) {
    found = FullNameProblem::kNotALetter;
  } else if (words.size() == 1) {
    found = FullNameProblem::kOneWord;
  } else if (words.size() == 2) {
    name = FullName{std::string(words[0]), std::string(words[1]), {}};
  } else if (words.size() == 4 && isTurkicParticle(words[3]) && !isTurkicParticle(words[2])) {
    // The third word must be the father's name: a particle in its place sends the four words on to
    // kTooManyWords.
    name = FullName{std::string(words[0]), std::string(words[1]),
                    std::string(words[2]) + " " + std::string(words[3])};
  } else if (words.size() == 3 && isPatronymic(words[2])) {
    name = FullName{std::string(words[0]), std::string(words[1]), std::string(words[2])};
  } else if (words.size() == 3) {
    found = FullNameProblem::kNoPatronymic;
  } else {
    found = FullNameProblem::kTooManyWords;
  }
  // Written on success too, as kNone, so nothing from an earlier call remains.
  if (problem != nullptr) *problem = found;
  return name;
}
