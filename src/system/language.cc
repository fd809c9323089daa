/*
 * Chooses the wording of texts in English or Russian and forms nouns, months, money and dates to
 * suit. The calls without a language argument use runLanguage, one value for the whole process,
 * which setLanguageFromArguments sets from the user's language and then from --lang. Texts with
 * values go through fillInto, which hands its pieces to a callback, so that one scan serves both
 * building a string and writing to a stream. runLanguage has no lock, so it must be set before
 * other threads read it.
 */
#include "system/language.h"

#include <cmath>

#include "system/console_text.h"

namespace {

// Set once by a program's main before any text is shown, read after.
Language runLanguage = Language::kEnglish;

// Characters in UTF-8 text: every byte but the continuation bytes.
std::size_t characters(std::string_view text) {
  // Continuation bytes have the form 10xxxxxx, so the six bytes of "май" count as 3.
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Hands put the pattern's pieces and values in order.
template <typename Put>
void fillInto(const char* pattern, std::initializer_list<std::string_view> values, Put put) {
  const char* from = pattern;
  for (const char* at = pattern; *at != 0; ++at) {
    // "{2}" gives index 1. Anything but a digit from 1 to 9 gives values.size(), which the next
    // test refuses, so a marker without a value stays in the text as written. That test also stops
    // before at[2] when at[1] is the terminating zero.
    const std::size_t index = at[1] >= '1' && at[1] <= '9' ? static_cast<std::size_t>(at[1] - '1') : values.size();
    if (at[0] != '{' || index >= values.size() || at[2] != '}') continue;
    put(std::string_view(from, at - from));
    put(values.begin()[index]);
    // Moves to the closing brace, which the loop then steps over. Values are not scanned
    // themselves, so a "{1}" inside one is put as it is. "{1} of {2}" with 3 and 7 puts "", "3", "
    // of ", "7", "".
    at += 2;
    from = at + 1;
  }
  put(std::string_view(from));
}

// Cyrillic capitals (А to Я, Ё) to small letters, other text as it is: for
// comparing the ends of names written in capitals.
std::string smallCyrillic(std::string_view text) {
  std::string small(text);
  // Moves by bytes, not characters; this is sound because 0xD0 is never a continuation byte, so a
  // match always starts at a letter.
  for (std::size_t i = 0; i + 1 < small.size(); ++i) {
    unsigned char& lead = reinterpret_cast<unsigned char&>(small[i]);
    unsigned char& next = reinterpret_cast<unsigned char&>(small[i + 1]);
    if (lead == 0xD0 && next >= 0x90 && next <= 0x9F) {  // А to П
      next += 0x20;
    } else if (lead == 0xD0 && next >= 0xA0 && next <= 0xAF) {  // Р to Я
      // The small letters from р on have the lead byte 0xD1, so both bytes change: Р is D0 A0 and
      // р is D1 80.
      lead = 0xD1;
      next -= 0x20;
    } else if (lead == 0xD0 && next == 0x81) {  // Ё
      lead = 0xD1;
      next = 0x91;
    }
  }
  return small;
}

// Russian month names change with their use: январь alone, 5 января in a date, в январе for "in
// January". English needs one form.
struct MonthForms {
  const char* english;
  const char* nominative;
  const char* genitive;
  const char* prepositional;
};

// In calendar order, since monthNameIn takes month - 1 as the index.
constexpr MonthForms kMonths[] = {
    {"January", "январь", "января", "январе"},       {"February", "февраль", "февраля", "феврале"},
    {"March", "март", "марта", "марте"},             {"April", "апрель", "апреля", "апреле"},
    {"May", "май", "мая", "мае"},                    {"June", "июнь", "июня", "июне"},
    {"July", "июль", "июля", "июле"},                {"August", "август", "августа", "августе"},
    {"September", "сентябрь", "сентября", "сентябре"}, {"October", "октябрь", "октября", "октябре"},
    {"November", "ноябрь", "ноября", "ноябре"},      {"December", "декабрь", "декабря", "декабре"},
};

// Digits "-1234.50" in the language's form: "-1 234,50" (a no-break space
// between thousands), "-1,234.50".
std::string grouped(std::string_view digits, Language language) {
  // The digits must not be empty and must contain a point, as the callers' formats give them.
  const std::size_t sign = digits.front() == '-' ? 1 : 0, point = digits.find('.');
  const char* thousands = language == Language::kRussian ? "\u00A0" : ",";
  std::string form(digits.substr(0, sign));
  for (std::size_t i = sign; i < point; ++i) {
    // A separator goes where a multiple of three digits remains before the point: in "-1234.50"
    // the point is at 5, so one goes before the digit at 2. The test against sign keeps "-123.00"
    // from becoming "-,123.00".
    if (i > sign && (point - i) % 3 == 0) form += thousands;
    form += digits[i];
  }
  form += language == Language::kRussian ? ',' : '.';
  form += digits.substr(point + 1);
  return form;
}

}  // namespace

Language textLanguage() { return runLanguage; }

void setTextLanguage(Language language) { runLanguage = language; }

std::optional<Language> languageNamed(std::string_view name) {
  if (name == "en") return Language::kEnglish;
  if (name == "ru") return Language::kRussian;
  return std::nullopt;
}

// The first value that is set and not empty decides alone, even when it names neither language:
// lcAll "C" with lang "ru_RU.UTF-8" gives English.
Language localeLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value == nullptr || *value == 0) continue;
    return std::string_view(value).starts_with("ru") ? Language::kRussian : Language::kEnglish;
  }
  return Language::kEnglish;
}

// The user's language is set first, so it stays in force when --lang is absent or its value is
// missing or unknown. The last two cases return false. Only the first --lang is looked at.
bool setLanguageFromArguments(int argc, char** argv) {
  setTextLanguage(userLanguage());
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "--lang") continue;
    const std::optional<Language> named = i + 1 < argc ? languageNamed(argv[i + 1]) : std::nullopt;
    if (named) setTextLanguage(*named);
    return named.has_value();
  }
  return true;
}

const char* tr(const Text& text) { return inLanguage(text, runLanguage); }

const char* inLanguage(const Text& text, Language language) {
  return language == Language::kRussian ? text.russian : text.english;
}

std::string fill(const Text& text, std::initializer_list<std::string_view> values) {
  return fill(text, runLanguage, values);
}

std::string fill(const Text& text, Language language, std::initializer_list<std::string_view> values) {
  std::string filled;
  fillInto(inLanguage(text, language), values, [&](std::string_view piece) { filled += piece; });
  return filled;
}

// Writes each piece as it is found instead of joining them, so no string has to be allocated for
// the whole text.
void printFilled(std::FILE* out, const Text& text, std::initializer_list<std::string_view> values) {
  fillInto(tr(text), values, [&](std::string_view piece) { writeText(out, piece); });
}

const char* nounFor(std::uint64_t number, const Noun& noun) { return nounFor(number, noun, runLanguage); }

const char* nounFor(std::uint64_t number, const Noun& noun, Language language) {
  if (language == Language::kEnglish) return number == 1 ? noun.one : noun.many;
  const std::uint64_t lastTwo = number % 100, last = number % 10;
  // The teens must be tested before the last digit: 11 and 12 take ruMany, though 21 takes ruOne
  // and 22 ruFew. The last two digits decide, so 112 takes ruMany as well.
  if (lastTwo >= 11 && lastTwo <= 14) return noun.ruMany;
  if (last == 1) return noun.ruOne;
  if (last >= 2 && last <= 4) return noun.ruFew;
  return noun.ruMany;
}

std::string counted(std::uint64_t number, const Noun& noun) { return counted(number, noun, runLanguage); }

std::string counted(std::uint64_t number, const Noun& noun, Language language) {
  return std::to_string(number) + " " + nounFor(number, noun, language);
}

std::string padLeft(std::string_view text, std::size_t width) {
  // Width is in characters, so Cyrillic columns line up: "май" in width 5 gets two spaces, where a
  // count of bytes would give none. Longer text is kept whole.
  const std::size_t length = characters(text);
  return std::string(length < width ? width - length : 0, ' ') + std::string(text);
}

std::string padRight(std::string_view text, std::size_t width) {
  const std::size_t length = characters(text);
  return std::string(text) + std::string(length < width ? width - length : 0, ' ');
}

// Judges by the ending alone, after trimming spaces and making capitals small: ИВАНОВИЧ ends in
// "ич" and is male, ИЛЬИНИЧНА ends in "чна" and is female. Empty text or another ending gives
// kUnknown.
Gender genderOfPatronymic(std::string_view patronymic) {
  while (!patronymic.empty() && patronymic.back() == ' ') patronymic.remove_suffix(1);
  while (!patronymic.empty() && patronymic.front() == ' ') patronymic.remove_prefix(1);
  const std::string small = smallCyrillic(patronymic);
  const std::string_view name = small;
  for (const char* male : {"ич", "оглы", "улы", "уулу"}) {
    // Something must stand before the ending, so "ич" by itself does not count.
    if (name.ends_with(male) && name.size() > std::string_view(male).size()) return Gender::kMale;
  }
  for (const char* female : {"вна", "чна", "кызы", "гызы"}) {
    if (name.ends_with(female) && name.size() > std::string_view(female).size()) return Gender::kFemale;
  }
  return Gender::kUnknown;
}

const char* tr(const PersonText& text, Gender gender) {
  if (runLanguage == Language::kEnglish) return text.english;
  switch (gender) {
    case Gender::kMale:
      return text.russianMale;
    case Gender::kFemale:
      return text.russianFemale;
    case Gender::kUnknown:
      break;
  }
  return text.russianUnknown;
}

std::string fill(const PersonText& text, Gender gender, std::initializer_list<std::string_view> values) {
  std::string filled;
  fillInto(tr(text, gender), values, [&](std::string_view piece) { filled += piece; });
  return filled;
}

const char* monthName(int month, MonthCase form) { return monthNameIn(month, form, runLanguage); }

const char* monthNameIn(int month, MonthCase form, Language language) {
  // Keeps the index within the table; callers get empty text for a month that does not exist.
  if (month < 1 || month > 12) return "";
  const MonthForms& forms = kMonths[month - 1];
  if (language == Language::kEnglish) return forms.english;
  switch (form) {
    case MonthCase::kNominative:
      return forms.nominative;
    case MonthCase::kGenitive:
      return forms.genitive;
    case MonthCase::kPrepositional:
      return forms.prepositional;
  }
  return forms.nominative;
}

std::string moneyForm(double value) { return moneyFormIn(value, runLanguage); }

std::string moneyFormIn(double value, Language language) {
  // The bound is half a kopeck: -0.004 would otherwise print with a minus sign before zeros.
  if (std::fabs(value) < 0.005) value = 0;  // no "-0.00" from rounding
  char digits[400];                         // DBL_MAX has 309 digits
  std::snprintf(digits, sizeof digits, "%.2f", value);
  return grouped(digits, language);
}

std::string kopecksForm(std::int64_t kopecks) {
  char digits[32];
  // Negated as unsigned, because the smallest int64_t has no positive counterpart and negating it
  // as signed would overflow.
  const std::uint64_t size = kopecks < 0 ? 0 - static_cast<std::uint64_t>(kopecks) : static_cast<std::uint64_t>(kopecks);
  // The sign is written apart from the number, since -5 kopecks has 0 whole roubles and would lose
  // it: the result is "-0.05". -123456 gives "-1234.56" before grouping.
  std::snprintf(digits, sizeof digits, "%s%llu.%02llu", kopecks < 0 ? "-" : "", static_cast<unsigned long long>(size / 100),
                static_cast<unsigned long long>(size % 100));
  return grouped(digits, runLanguage);
}

std::string dateForm(int year, int month, int day) { return dateFormIn(year, month, day, runLanguage); }

// 20 January 2002 becomes "20.01.2002" in Russian and "20 January 2002" in English. The parts are
// not checked here.
std::string dateFormIn(int year, int month, int day, Language language) {
  char text[48];
  if (language == Language::kRussian) {
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
  } else {
    std::snprintf(text, sizeof text, "%d %s %d", day, monthNameIn(month, MonthCase::kNominative, language), year);
  }
  return text;
}
