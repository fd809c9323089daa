/*
 * Finds the month and year that a sheet's name or a title names, by comparing folded words with a
 * table. Both readers split their text with words() and look words up with classify, whose sign
 * keeps short forms apart from full ones. A sheet's name is read strictly, so one unknown word
 * gives nothing, while a title is searched for its first month in a fitting place. Nothing is kept
 * between calls.
 */
#include "import/sheet_month.h"

#include <string>
#include <vector>

#include "plain/folded_text.h"

namespace {

// Each month's words, folded: the full ones first, then the short ones
// (which a title takes only before a year).
struct MonthWords {
  std::vector<std::string_view> full;
  std::vector<std::string_view> shortForms;
};

// Entry 0 is January, so classify adds 1. The words must be spelled as foldedText gives them,
// since they are compared exactly. May has no short forms, so it is never negative and a title
// takes it without a year.
const MonthWords kMonths[12] = {
    {{"январь", "января", "январе", "january"}, {"янв", "jan"}},
    {{"февраль", "февраля", "феврале", "february"}, {"фев", "февр", "feb"}},
    {{"март", "марта", "марте", "march"}, {"мар", "mar"}},
    {{"апрель", "апреля", "апреле", "april"}, {"апр", "apr"}},
    {{"май", "мая", "мае", "may"}, {}},
    {{"июнь", "июня", "июне", "june"}, {"июн", "jun"}},
    {{"июль", "июля", "июле", "july"}, {"июл", "jul"}},
    {{"август", "августа", "августе", "august"}, {"авг", "aug"}},
    {{"сентябрь", "сентября", "сентябре", "september"}, {"сен", "сент", "sep", "sept"}},
    {{"октябрь", "октября", "октябре", "october"}, {"окт", "oct"}},
    {{"ноябрь", "ноября", "ноябре", "november"}, {"ноя", "нояб", "nov"}},
    {{"декабрь", "декабря", "декабре", "december"}, {"дек", "dec"}},
};

// 1 to 12 for a full word, -1 to -12 for a short form, 0 for neither.
int classify(const std::string& folded) {
  for (int month = 0; month < 12; ++month) {
    for (std::string_view word : kMonths[month].full) {
      if (folded == word) return month + 1;
    }
    for (std::string_view word : kMonths[month].shortForms) {
      if (folded == word) return -(month + 1);
    }
  }
  return 0;
}

bool isDigits(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool isYearWord(const std::string& folded) { return folded == "г" || folded == "год" || folded == "года"; }

// The words of text, split at blanks and marks, each folded.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  // Ends the word being gathered; an empty one, as between two blanks, adds nothing.
  auto end = [&] {
    if (!word.empty()) {
      std::string folded = foldedText(word);
      if (!folded.empty()) out.push_back(std::move(folded));
      // A dash between words is kept as a word of its own, for titles.
    }
    word.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '.' || c == ',' || c == '-' || c == '_' || c == '/' || c == ':' ||
        c == '(' || c == ')') {
      end();
      if (c == '-') out.emplace_back("-");
    } else if (text.substr(i).starts_with("\u00A0")) {
      end();
      // The no-break space is two bytes in UTF-8 and the loop itself steps over one; the dashes
      // below are three, hence i += 2.
      ++i;
    } else if (text.substr(i).starts_with("\u2014") || text.substr(i).starts_with("\u2013")) {
      end();
      out.emplace_back("-");
      i += 2;
    } else {
      word += c;
    }
  }
  end();
  return out;
}

}  // namespace

int monthOfWord(std::string_view word) {
  const int month = classify(foldedText(word));
  return month < 0 ? -month : month;
}

std::optional<NamedMonth> monthOfSheetName(std::string_view name) {
  NamedMonth named;
  for (const std::string& word : words(name)) {
    if (word == "-" || isYearWord(word)) continue;
    if (isDigits(word) && word.size() == 4) {
      if (named.year != 0) return std::nullopt;
      named.year = std::stoi(word);
      continue;
    }
    int month = 0;
    // Numbers of three digits, or of five and more, go to classify, which knows none, so the name
    // is refused and stoi never meets a number too long for it.
    if (isDigits(word) && word.size() <= 2) {
      month = std::stoi(word);
      if (month < 1 || month > 12) return std::nullopt;
    } else {
      month = classify(word);
      if (month < 0) month = -month;
    }
    // A second month refuses the name, even when it repeats the first.
    if (month == 0 || named.month != 0) return std::nullopt;
    named.month = month;
  }
  if (named.month == 0) return std::nullopt;
  return named;
}

std::optional<NamedMonth> monthOfTitle(std::string_view text) {
  const std::vector<std::string> all = words(text);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const int month = classify(all[i]);
    if (month == 0) continue;
    // In "Ведомость за март 2001 г." март follows за, so it counts and 2001 becomes its year; a
    // month after another word is passed over and the search goes on.
    const bool placed = i == 0 || all[i - 1] == "за" || all[i - 1] == "for" || all[i - 1] == "-";
    if (!placed) continue;
    NamedMonth named{month < 0 ? -month : month, 0};
    if (i + 1 < all.size() && isDigits(all[i + 1]) && all[i + 1].size() == 4) named.year = std::stoi(all[i + 1]);
    if (month < 0 && named.year == 0) continue;  // a short form alone may be another word
    return named;
  }
  return std::nullopt;
}
