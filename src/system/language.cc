/*
 * Holds the run's language in one variable and builds people's texts from it.
 * setLanguageFromArguments fills the variable, and tr and nounFor read it, so it must run before
 * them. fill and printFilled share fillInto, which cuts a pattern into pieces; the one gathers
 * them in a string, the other writes each straight out. The padding functions count UTF-8
 * characters, so that Russian columns line up.
 */
#include "system/language.h"

#include "system/console_text.h"

namespace {

// Set once by a program's main before any text is shown, read after.
Language runLanguage = Language::kEnglish;

// Characters in UTF-8 text: every byte but the continuation bytes.
std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  // Continuation bytes have the form 10xxxxxx, so a two-byte Cyrillic letter adds 1, by its first
  // byte.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Hands put the pattern's pieces and values in order.
template <typename Put>
void fillInto(const char* pattern, std::initializer_list<std::string_view> values, Put put) {
  const char* from = pattern;
  for (const char* at = pattern; *at != 0; ++at) {
    // "{2}" gives index 1; anything but a digit from 1 to 9 gives values.size(), which the next
    // line rejects before at[2] could be read past the terminator. With two values "{3}" stays in
    // the text as written.
    const std::size_t index = at[1] >= '1' && at[1] <= '9' ? static_cast<std::size_t>(at[1] - '1') : values.size();
    if (at[0] != '{' || index >= values.size() || at[2] != '}') continue;
    put(std::string_view(from, at - from));
    put(values.begin()[index]);
    // Together with the loop's own step this passes the closing brace; from then marks the text
    // after it.
    at += 2;
    from = at + 1;
  }
  put(std::string_view(from));
}

}  // namespace

Language textLanguage() { return runLanguage; }

void setTextLanguage(Language language) { runLanguage = language; }

std::optional<Language> languageNamed(std::string_view name) {
  if (name == "en") return Language::kEnglish;
  if (name == "ru") return Language::kRussian;
  return std::nullopt;
}

Language localeLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value == nullptr || *value == 0) continue;
    return std::string_view(value).starts_with("ru") ? Language::kRussian : Language::kEnglish;
  }
  return Language::kEnglish;
}

bool setLanguageFromArguments(int argc, char** argv) {
  // Set first, so that a wrong --lang leaves the user's own language in force for telling of it.
  setTextLanguage(userLanguage());
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "--lang") continue;
    const std::optional<Language> named = i + 1 < argc ? languageNamed(argv[i + 1]) : std::nullopt;
    if (named) setTextLanguage(*named);
    // The first --lang settles the result; later ones are not looked at.
    return named.has_value();
  }
  return true;
}

const char* tr(const Text& text) { return inLanguage(text, runLanguage); }

const char* inLanguage(const Text& text, Language language) {
  return language == Language::kRussian ? text.russian : text.english;
}

std::string fill(const Text& text, std::initializer_list<std::string_view> values) {
  std::string filled;
  fillInto(tr(text), values, [&](std::string_view piece) { filled += piece; });
  return filled;
}

void printFilled(std::FILE* out, const Text& text, std::initializer_list<std::string_view> values) {
  fillInto(tr(text), values, [&](std::string_view piece) { writeText(out, piece); });
}

const char* nounFor(std::uint64_t number, const Noun& noun) {
  if (runLanguage == Language::kEnglish) return number == 1 ? noun.one : noun.many;
  const std::uint64_t lastTwo = number % 100, last = number % 10;
  // Tested before the last digit: 111 ends in 1 but takes ruMany, while 121 takes ruOne.
  if (lastTwo >= 11 && lastTwo <= 14) return noun.ruMany;
  if (last == 1) return noun.ruOne;
  if (last >= 2 && last <= 4) return noun.ruFew;
  return noun.ruMany;
}

std::string counted(std::uint64_t number, const Noun& noun) {
  return std::to_string(number) + " " + nounFor(number, noun);
}

std::string padLeft(std::string_view text, std::size_t width) {
  const std::size_t length = characters(text);
  // The comparison guards the unsigned subtraction; text already wider than width is returned
  // whole, never cut.
  return std::string(length < width ? width - length : 0, ' ') + std::string(text);
}

std::string padRight(std::string_view text, std::size_t width) {
  const std::size_t length = characters(text);
  return std::string(text) + std::string(length < width ? width - length : 0, ' ');
}
