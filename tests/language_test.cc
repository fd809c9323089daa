/*
 * Checks how text is chosen and formed in English or Russian: picking the language from locale
 * variables and arguments, filling placeholders, and forming counts, padding, gendered phrases,
 * month names, money and dates. Much of it depends on one setting shared by the whole run, which
 * setTextLanguage changes and textLanguage reads, so a test sets the language before the calls
 * that depend on it. The functions that are handed a language ignore that setting. The tests are
 * mostly tables of cases run through one loop, and the fixtures undo what a test changed, so the
 * tests do not depend on their order.
 */
#include "system/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Puts the run's language back to English, as the tests expect it.
class LanguageTest : public testing::Test {
 protected:
  // Runs after a failed test too, so a Russian setting does not leak into the next one.
  void TearDown() override { setTextLanguage(Language::kEnglish); }
};

#ifndef _WIN32
// Also puts the locale variables back as they were: the user's language on
// POSIX is theirs (on Windows it is the system's interface language).
class PosixLanguageTest : public LanguageTest {
 protected:
  // Copies the values into strings, because the pointer getenv returns may not survive a later
  // setenv or unsetenv. An unset variable is kept as nullopt, apart from one set to an empty
  // string, so that each state can be restored exactly.
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    // Overriding TearDown replaces the base one, so it has to be called here or the language would
    // stay changed.
    LanguageTest::TearDown();
    // The bound is the length of kVariables, and saved_ holds the values in the same order; a
    // variable added there needs this number raised.
    for (std::size_t i = 0; i < 3; ++i) {
      if (saved_[i]) {
        // The 1 asks setenv to overwrite; with 0 the value the test set would remain.
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
  }
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};
#endif

// Passes the three values straight in, null standing for an unset variable, so the environment is
// not touched and the test runs on Windows too. The first value that is neither null nor empty
// settles the matter even when it is not Russian: LC_MESSAGES "en_US.UTF-8" before LANG
// "ru_RU.UTF-8" gives English.
TEST_F(LanguageTest, TheFirstLocaleVariableSetDecides) {
  constexpr Language en = Language::kEnglish, ru = Language::kRussian;
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, en},
      {nullptr, nullptr, "ru_RU.UTF-8", ru},
      {nullptr, nullptr, "ru_UA.KOI8-U", ru},
      {nullptr, nullptr, "ru", ru},
      {nullptr, nullptr, "en_US.UTF-8", en},
      {nullptr, nullptr, "C", en},
      {nullptr, nullptr, "uk_UA.UTF-8", en},
      {nullptr, nullptr, "", en},
      {nullptr, "ru_RU.UTF-8", "en_US.UTF-8", ru},  // LC_MESSAGES over LANG
      {nullptr, "en_US.UTF-8", "ru_RU.UTF-8", en},
      {nullptr, "", "ru_RU.UTF-8", ru},             // an empty variable counts as not set
      {"C", "ru_RU.UTF-8", "ru_RU.UTF-8", en},      // LC_ALL over both
      {"ru_RU.CP1251", "en_US.UTF-8", "C", ru},
      {"", "", "ru_RU.UTF-8", ru},
      {"RU_ru", nullptr, nullptr, en},              // the names are lower case
  };
  for (const Case& c : cases) {
    // A std::string cannot be made from a null pointer, so an unset variable is traced as "-".
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                 (c.lang ? c.lang : "-"));
    EXPECT_EQ(localeLanguage(c.lcAll, c.lcMessages, c.lang), c.expected);
  }
}

#ifndef _WIN32
TEST_F(PosixLanguageTest, TheLangArgumentWinsWhereverItStands) {
  // Either of these two would take precedence over LANG, so both must be gone for LANG to decide.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "ru_RU.UTF-8", 1);
  struct Case {
    std::vector<const char*> arguments;
    bool good;
    Language expected;
  };
  // The arguments leave out the program's name, which the loop puts in front. A bad or missing
  // value after --lang returns false, and the language is then still the one LANG gives.
  const Case cases[] = {
      {{}, true, Language::kRussian},  // the user's
      {{"--lang", "en"}, true, Language::kEnglish},
      {{"-C", "data", "--lang", "en", "--all"}, true, Language::kEnglish},
      {{"--lang", "ru"}, true, Language::kRussian},
      {{"--lang", "en", "--lang", "ru"}, true, Language::kEnglish},  // the first
      {{"--lang", "de"}, false, Language::kRussian},
      {{"--lang", "RU"}, false, Language::kRussian},
      {{"--lang"}, false, Language::kRussian},
      {{"--lang=ru"}, true, Language::kRussian},  // not --lang: the program refuses it
  };
  for (const Case& c : cases) {
    std::vector<char*> argv = {const_cast<char*>("pfreport")};
    std::string trace;
    for (const char* argument : c.arguments) {
      argv.push_back(const_cast<char*>(argument));
      trace += std::string(argument) + " ";
    }
    SCOPED_TRACE(trace);
    // Starts each case in English, so that a Russian result must come from the call and not from
    // the case before.
    setTextLanguage(Language::kEnglish);
    EXPECT_EQ(setLanguageFromArguments(static_cast<int>(argv.size()), argv.data()), c.good);
    EXPECT_EQ(textLanguage(), c.expected);
  }
  setenv("LANG", "C", 1);
  char* alone[] = {const_cast<char*>("pfcheck")};
  // The reverse start: Russian is set beforehand, so the English expected below must have come
  // from LANG being "C".
  setTextLanguage(Language::kRussian);
  EXPECT_TRUE(setLanguageFromArguments(1, alone));
  EXPECT_EQ(textLanguage(), Language::kEnglish);
}
#endif

TEST_F(LanguageTest, FillPutsTheValuesWhereEachLanguageWantsThem) {
  // Places are numbered from 1 in the order of the values, and the Russian uses them in reverse.
  // Its {3} has no value to take, as only two are passed.
  constexpr Text text{"{1} rows of {2}", "в {2} строк: {1}; {3}"};
  EXPECT_EQ(fill(text, {"3", "vedzar.1"}), "3 rows of vedzar.1");
  setTextLanguage(Language::kRussian);
  // A value is not looked into; a brace without a value stays.
  EXPECT_EQ(fill(text, {"{2}", "vedzar.1"}), "в vedzar.1 строк: {2}; {3}");
}

TEST_F(LanguageTest, CountsTakeTheNounsFormForTheNumber) {
  // Two English forms, then the Russian ones for 1, for 2 to 4 and for 5 and more. The last two
  // digits are looked at first: 11 to 14 take the third form, so 111 gives "строк", while 101 goes
  // by its last digit and gives "строка", and 1004 gives "строки".
  constexpr Noun kRows{"row", "rows", "строка", "строки", "строк"};
  struct Case {
    std::uint64_t number;
    const char* english;
    const char* russian;
  };
  const Case cases[] = {
      {0, "0 rows", "0 строк"},         {1, "1 row", "1 строка"},        {2, "2 rows", "2 строки"},
      {4, "4 rows", "4 строки"},        {5, "5 rows", "5 строк"},        {11, "11 rows", "11 строк"},
      {12, "12 rows", "12 строк"},      {14, "14 rows", "14 строк"},     {21, "21 rows", "21 строка"},
      {22, "22 rows", "22 строки"},     {101, "101 rows", "101 строка"}, {111, "111 rows", "111 строк"},
      {1004, "1004 rows", "1004 строки"},
  };
  for (const Case& c : cases) {
    setTextLanguage(Language::kEnglish);
    EXPECT_EQ(counted(c.number, kRows), c.english);
    setTextLanguage(Language::kRussian);
    EXPECT_EQ(counted(c.number, kRows), c.russian);
    // In a language named, whatever the run's (a page's step).
    EXPECT_EQ(counted(c.number, kRows, Language::kEnglish), c.english);
    // Back to English, so that the Russian named in the next call differs from the run's language.
    setTextLanguage(Language::kEnglish);
    EXPECT_EQ(counted(c.number, kRows, Language::kRussian), c.russian);
  }
}

// In UTF-8 "год" is three characters but six bytes: width 5 needs two spaces, where a count of
// bytes would add none. Text already wider than the field, such as the eight letters of "сентябрь"
// in 3, comes back whole and is not cut.
TEST_F(LanguageTest, PaddingCountsCharactersNotBytes) {
  EXPECT_EQ(padLeft("год", 5), "  год");
  EXPECT_EQ(padRight("год", 5), "год  ");
  EXPECT_EQ(padLeft("year", 5), " year");
  EXPECT_EQ(padLeft("сентябрь", 3), "сентябрь");
}

// The ending decides, whatever the letter case and despite a space after it. An ending with
// nothing before it ("ич"), an initial, or a further letter after the ending ("Петровичъ") leaves
// the gender unknown.
TEST_F(LanguageTest, ThePatronymicTellsTheGender) {
  struct Case {
    const char* patronymic;
    Gender expected;
  };
  const Case cases[] = {
      {"Петрович", Gender::kMale},     {"Ильич", Gender::kMale},       {"ИВАНОВИЧ", Gender::kMale},
      {"Кузьмич", Gender::kMale},
      {"Ивановна", Gender::kFemale},   {"ИВАНОВНА ", Gender::kFemale}, {"Ильинична", Gender::kFemale},
      {"Фоминична", Gender::kFemale},  {"Мамед оглы", Gender::kMale}, {"Алиевна", Gender::kFemale},
      {"Гасан кызы", Gender::kFemale}, {"", Gender::kUnknown},         {"И.", Gender::kUnknown},
      {"ич", Gender::kUnknown},       {"John", Gender::kUnknown},     {"Петровичъ", Gender::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patronymic);
    EXPECT_EQ(genderOfPatronymic(c.patronymic), c.expected);
  }
}

TEST_F(LanguageTest, ATextAgreesWithThePersonsGender) {
  // One English form serves everybody; the Russian ones follow for a man, a woman and an unknown
  // gender, the last worded so that no verb has to agree.
  constexpr PersonText kLeft{"{1} left on {2}", "{1}: уволен {2}", "{1}: уволена {2}", "{1}: дата увольнения {2}"};
  EXPECT_EQ(fill(kLeft, Gender::kFemale, {"Васильева Анна Ивановна", "30.11.2000"}),
            "Васильева Анна Ивановна left on 30.11.2000");
  setTextLanguage(Language::kRussian);
  struct Case {
    const char* patronymic;
    const char* expected;
  };
  const Case cases[] = {
      {"Ивановна", "В: уволена 30.11.2000"},
      {"Петрович", "В: уволен 30.11.2000"},
      {"", "В: дата увольнения 30.11.2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patronymic);
    EXPECT_EQ(fill(kLeft, genderOfPatronymic(c.patronymic), {"В", "30.11.2000"}), c.expected);
  }
}

TEST_F(LanguageTest, EveryCountOfRussianTextTakesItsForm) {
  // The forms the tables count with, for the numbers that choose them.
  constexpr Noun kBytes{"byte", "bytes", "байт", "байта", "байт"};
  constexpr Noun kCells{"cell", "cells", "ячейка", "ячейки", "ячеек"};
  constexpr Noun kChanges{"change", "changes", "изменение", "изменения", "изменений"};
  struct Case {
    std::uint64_t number;
    // A reference to one of the nouns above, which must outlive the table.
    const Noun& noun;
    const char* russian;
  };
  const Case cases[] = {
      {1, kBytes, "1 байт"},          {2, kBytes, "2 байта"},          {5, kBytes, "5 байт"},
      {11, kBytes, "11 байт"},        {21, kBytes, "21 байт"},         {111, kBytes, "111 байт"},
      {1074, kBytes, "1074 байта"},   {454, kBytes, "454 байта"},      {1, kCells, "1 ячейка"},
      {2, kCells, "2 ячейки"},        {5, kCells, "5 ячеек"},          {11, kCells, "11 ячеек"},
      {21, kCells, "21 ячейка"},      {111, kCells, "111 ячеек"},      {1, kChanges, "1 изменение"},
      {2, kChanges, "2 изменения"},   {5, kChanges, "5 изменений"},    {11, kChanges, "11 изменений"},
      {21, kChanges, "21 изменение"}, {111, kChanges, "111 изменений"}, {112, kChanges, "112 изменений"},
  };
  setTextLanguage(Language::kRussian);
  for (const Case& c : cases) EXPECT_EQ(counted(c.number, c.noun), c.russian);
}

// The case changes only the Russian name. A month outside 1 to 12 gives an empty string and not a
// null pointer, which EXPECT_STREQ would tell apart.
TEST_F(LanguageTest, MonthsAreNamedInTheCaseTheTextNeeds) {
  struct Case {
    int month;
    MonthCase form;
    const char* russian;
    const char* english;
  };
  const Case cases[] = {
      {12, MonthCase::kNominative, "декабрь", "December"}, {12, MonthCase::kGenitive, "декабря", "December"},
      {12, MonthCase::kPrepositional, "декабре", "December"}, {1, MonthCase::kNominative, "январь", "January"},
      {5, MonthCase::kGenitive, "мая", "May"},           {5, MonthCase::kPrepositional, "мае", "May"},
      {3, MonthCase::kGenitive, "марта", "March"},       {8, MonthCase::kPrepositional, "августе", "August"},
      {0, MonthCase::kNominative, "", ""},               {13, MonthCase::kGenitive, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    EXPECT_STREQ(monthNameIn(c.month, c.form, Language::kRussian), c.russian);
    EXPECT_STREQ(monthNameIn(c.month, c.form, Language::kEnglish), c.english);
  }
  setTextLanguage(Language::kRussian);
  EXPECT_EQ(std::string("за ") + monthName(12), "за декабрь");
}

TEST_F(LanguageTest, MoneyAndDatesInEachLanguagesForm) {
  struct Case {
    double value;
    const char* russian;  // "\u00A0" is the no-break space
    const char* english;
  };
  // Rounding to two decimals comes before the sign and the grouping: 999999.996 becomes 1000000.00
  // and so gains a third group, and -0.001 becomes a zero without a sign. The last value, counted
  // in hundredths, is about 1.2e21, beyond any 64-bit integer.
  const Case cases[] = {
      {10000, "10\u00A0000,00", "10,000.00"},
      {0, "0,00", "0.00"},
      {-0.001, "0,00", "0.00"},  // no minus from rounding
      {0.5, "0,50", "0.50"},
      {999.99, "999,99", "999.99"},
      {1000, "1\u00A0000,00", "1,000.00"},
      {1234567.891, "1\u00A0234\u00A0567,89", "1,234,567.89"},
      {-1234.5, "-1\u00A0234,50", "-1,234.50"},
      {123456.006, "123\u00A0456,01", "123,456.01"},
      {999999.996, "1\u00A0000\u00A0000,00", "1,000,000.00"},
      {12345679395506094080.0, "12\u00A0345\u00A0679\u00A0395\u00A0506\u00A0094\u00A0080,00",
       "12,345,679,395,506,094,080.00"},  // a float's largest sums
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(moneyFormIn(c.value, Language::kRussian), c.russian);
    EXPECT_EQ(moneyFormIn(c.value, Language::kEnglish), c.english);
  }
  // The arguments are year, month, day. The Russian form pads day and month to two digits; the
  // English one leaves the day unpadded.
  EXPECT_EQ(dateFormIn(2027, 1, 2, Language::kRussian), "02.01.2027");
  EXPECT_EQ(dateFormIn(2027, 1, 2, Language::kEnglish), "2 January 2027");
  EXPECT_EQ(dateFormIn(2001, 12, 31, Language::kRussian), "31.12.2001");
  EXPECT_EQ(dateFormIn(2001, 12, 31, Language::kEnglish), "31 December 2001");
  EXPECT_EQ(dateForm(2000, 11, 30), "30 November 2000");  // the run's language
  setTextLanguage(Language::kRussian);
  EXPECT_EQ(dateForm(2000, 11, 30), "30.11.2000");
  EXPECT_EQ(moneyForm(30000), "30\u00A0000,00");
  // Takes whole kopecks where moneyForm takes roubles, so 3000000 here prints the same as 30000
  // above.
  EXPECT_EQ(kopecksForm(3000000), "30\u00A0000,00");
  EXPECT_EQ(kopecksForm(-123456789), "-1\u00A0234\u00A0567,89");
  EXPECT_EQ(kopecksForm(5), "0,05");
  // The magnitude of INT64_MIN is one more than INT64_MAX, so simply negating the number as a
  // signed 64-bit value would overflow.
  EXPECT_EQ(kopecksForm(INT64_MIN), "-92\u00A0233\u00A0720\u00A0368\u00A0547\u00A0758,08");
  setTextLanguage(Language::kEnglish);
  EXPECT_EQ(kopecksForm(100000), "1,000.00");
  EXPECT_EQ(kopecksForm(-99999), "-999.99");
}

}  // namespace
