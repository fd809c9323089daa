#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// The language of the texts the programs show people: their usage, the
// failures and hints on standard error, pfcheck's findings, summary and
// review page, pfimport's report. pfreport's standard output and the files
// it writes belong to the exchange format and never change with it.
enum class Language { kEnglish, kRussian };

// The language of this run's texts: English until a program's main sets it,
// once, before anything is shown. Tests leave it English.
Language textLanguage();
void setTextLanguage(Language language);

// The language --lang names: "en" or "ru"; nothing for any other value.
std::optional<Language> languageNamed(std::string_view name);

// The language the locale variables ask for, by their usual precedence: the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides
// alone, Russian when it begins with "ru" ("ru_RU.UTF-8"), else English. A
// null pointer is a variable that is not set.
Language localeLanguage(const char* lcAll, const char* lcMessages, const char* lang);

// The language the user chose on the platform: on POSIX the locale
// variables (localeLanguage), on Windows the user's interface language.
Language userLanguage();

// Sets the run's language before any text is shown: the value of the
// first "--lang" among a program's arguments, wherever it stands, else the
// user's. False when that --lang has no value or names neither en nor ru (a
// wrong argument, told in the user's language).
bool setLanguageFromArguments(int argc, char** argv);

// A text in both languages; both forms stand side by side in each layer's
// table of texts, so that a text is never written in one language only.
struct Text {
  const char* english;
  const char* russian;
};

// The form of the run's language.
const char* tr(const Text& text);

// The form of a language named here, for what is made in one language
// whatever the run's (the README's tables).
const char* inLanguage(const Text& text, Language language);

// The run's form with {1} to {9} replaced by the values, in any order the
// language puts them; the values themselves are not looked into.
std::string fill(const Text& text, std::initializer_list<std::string_view> values);
// The same in a language named here, whatever the run's (a page's step).
std::string fill(const Text& text, Language language, std::initializer_list<std::string_view> values);

// The same, written to out as it is made (by writeText, system/console_text.h),
// without allocating: for what is told after the outputs are replaced, when
// running out of memory must not change the run's outcome.
void printFilled(std::FILE* out, const Text& text, std::initializer_list<std::string_view> values);

// A noun's forms for counting: English singular and plural, Russian for 1
// (and 21, 31...), for 2 to 4 (22 to 24...) and for the rest (5 to 20...).
struct Noun {
  const char* one;
  const char* many;
  const char* ruOne;
  const char* ruFew;
  const char* ruMany;
};

// The noun's form for number in the run's language: "row", "rows";
// "строка", "строки", "строк".
const char* nounFor(std::uint64_t number, const Noun& noun);

// The number and its noun: "1 row", "2 rows"; "1 строка", "5 строк".
std::string counted(std::uint64_t number, const Noun& noun);

// The same in a language named here, for what is made in one language
// whatever the run's (a step of the desk in the page's).
const char* nounFor(std::uint64_t number, const Noun& noun, Language language);
std::string counted(std::uint64_t number, const Noun& noun, Language language);

// A person's grammatical gender, as a Russian text agreeing with the person
// needs it ("уволен", "уволена"); unknown where the name does not tell.
enum class Gender { kUnknown, kMale, kFemale };

// The gender a patronymic tells (UTF-8, any case, blanks at the ends
// ignored): male for -ич (Петрович, Ильич) and "оглы", female for -вна, -чна
// (Ивановна, Ильинична) and "кызы";
// unknown for anything else (none, initials, a foreign name).
Gender genderOfPatronymic(std::string_view patronymic);

// A text that agrees with a person: English has one form, Russian one for a
// man, one for a woman, and one that needs no gender ("дата увольнения
// {2}") for where the patronymic does not tell.
struct PersonText {
  const char* english;
  const char* russianMale;
  const char* russianFemale;
  const char* russianUnknown;
};

// The run's form for a person of that gender, filled as fill() fills.
const char* tr(const PersonText& text, Gender gender);
std::string fill(const PersonText& text, Gender gender, std::initializer_list<std::string_view> values);

// The case a month's Russian name stands in: "декабрь" (за декабрь, alone),
// "декабря" (2 декабря), "декабре" (в декабре). English has one form.
enum class MonthCase { kNominative, kGenitive, kPrepositional };

// The month's name (1 to 12) in the run's language, or in the one named.
const char* monthName(int month, MonthCase form = MonthCase::kNominative);
const char* monthNameIn(int month, MonthCase form, Language language);

// A sum of money to the kopeck as people write it, in the run's language or
// the one named: Russian "10 000,00" (a no-break space, U+00A0, between
// thousands, a decimal comma), English "10,000.00"; "-1 234,50" below zero;
// rounded as printf's %.2f rounds, and less than half a kopeck is 0,00.
// Never the exchange format's form (output/amount_form.h), which is fixed.
std::string moneyForm(double value);
std::string moneyFormIn(double value, Language language);
// The same of a sum in kopecks, exactly, in the run's language.
std::string kopecksForm(std::int64_t kopecks);

// A calendar date as people read it: Russian "02.01.2027", English
// "2 January 2027". Dates quoted from a file stay as they are written.
std::string dateForm(int year, int month, int day);
std::string dateFormIn(int year, int month, int day, Language language);

// Text padded with blanks to width characters (UTF-8 counted by
// characters, not bytes), on the left or on the right, as printf's %Ns and
// %-Ns pad ASCII.
std::string padLeft(std::string_view text, std::size_t width);
std::string padRight(std::string_view text, std::size_t width);
