/*
 * Feeds settings texts to parseSettings and checks that it either returns no problem and fills an
 * EmployerHeader, or returns a problem whose line and words, joined as "LINE: words", match a
 * table. Many texts are kGood with one line changed, so the expected line can be counted off by
 * hand. The cases run from single wrong keys and values, through common mistakes told in English
 * and Russian, to the limits on nesting and size. The first test also carries the accepted text on
 * through writeReportHeader, tying the parsed values to the report's bytes. The text language
 * outlives a call, so the test that changes it sets it back.
 */
#include "run/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/report_file.h"
#include "system/language.h"
#include "test_support.h"

namespace {

const std::string kGood =
    "[employer]\n"
    "registration = \"087-654-321000\"\n"
    "name = \"ЗАО ВОСХОД №2\"\n"
    "[pack]\n"
    "number = 3\n"
    "date = \"15/01/2002\"\n";

// kGood with one line replaced (1-based), or a line added at the end.
std::string withLine(std::size_t number, const std::string& line) {
  // Only rest starts as kGood; text starts empty and takes over one line per turn.
  std::string text, rest = kGood;
  // Counting starts at 1, so number 0 matches no line and kGood is copied whole before the new
  // line is added.
  for (std::size_t at = 1; !rest.empty(); ++at) {
    // One past the line feed, so the piece keeps it. Without a line feed find gives npos, the sum
    // wraps to 0, and rest would never get shorter.
    const std::size_t end = rest.find('\n') + 1;
    text += at == number ? line + "\n" : rest.substr(0, end);
    rest.erase(0, end);
  }
  return number == 0 ? text + line + "\n" : text;
}

// One row of a table. Two of the tests that use it take a problem ending in a blank, such as "5:
// ", as a beginning only; the nesting test compares every problem in full.
struct SettingsCase {
  const char* what;
  std::string text;
  std::string problem;  // "LINE: what is wrong", or empty when the text is good
};

TEST(Settings, EveryKeyRequiredAndNothingElse) {
  const SettingsCase cases[] = {
      {"good", kGood, ""},
      {"not TOML", withLine(5, "number = = 3"), "5: "},
      {"a key twice", withLine(0, "date = \"16/01/2002\""), "7: "},
      {"an unknown key", withLine(0, "signature = \"x\""), "7: unknown key 'signature' in [pack]"},
      {"an unknown section", withLine(0, "[bank]"), "7: unknown section or key 'bank'"},
      {"a missing key", withLine(3, ""), "1: [employer] lacks name"},
      {"a missing section", kGood.substr(0, kGood.find("[pack]")), "1: the section [pack] is missing"},
      {"registration out of form", withLine(2, "registration = \"087-654-32100\""),
       "2: registration must be a string NNN-NNN-NNNNNN, as \"012-345-678901\""},
      {"registration a number", withLine(2, "registration = 87654321000"),
       "2: registration must be a string NNN-NNN-NNNNNN, as \"012-345-678901\""},
      {"a name outside CP866", withLine(3, "name = \"ЗАО «ВОСХОД»\""),
       "3: name holds the quote « at character 5: quotes cannot stand in the name; write name = \"ЗАО ВОСХОД\""},
      {"a name with a quote", withLine(3, "name = 'ООО \"ЛУНДАР\"'"),
       "3: name must not hold a quote, a comma or a line break: the report's fields are quoted and comma-separated"},
      {"a name with a comma", withLine(3, "name = \"ООО ЛУНДАР, филиал\""),
       "3: name must not hold a quote, a comma or a line break: the report's fields are quoted and comma-separated"},
      {"a name with a line break", withLine(3, "name = \"ООО\\nЛУНДАР\""),
       "3: name must not hold a quote, a comma or a line break: the report's fields are quoted and comma-separated"},
      {"an empty name", withLine(3, "name = \"\""), "3: name must be a string that is not empty"},
      {"pack number 0", withLine(5, "number = 0"), "5: number must be a whole number above 0"},
      {"pack number a string", withLine(5, "number = \"3\""), "5: number must be a whole number above 0"},
      {"date out of form", withLine(6, "date = \"15.01.2002\""), "6: date must be a string DD/MM/YYYY, as \"20/01/2002\""},
      {"date no calendar date", withLine(6, "date = \"30/02/2002\""), "6: date 30/02/2002 is no calendar date"},
      {"date in year 0", withLine(6, "date = \"15/02/0000\""), "6: date 15/02/0000 is not in the years 1990 to 2099"},
      {"date before 1990", withLine(6, "date = \"31/12/1989\""), "6: date 31/12/1989 is not in the years 1990 to 2099"},
      {"date after 2099", withLine(6, "date = \"01/01/2100\""), "6: date 01/01/2100 is not in the years 1990 to 2099"},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh header for each case, so that no value parsed for an earlier row can make a later
    // one pass.
    EmployerHeader employer;
    auto problem = parseSettings(c.text, employer);
    if (c.problem.empty()) {
      // The streamed words are evaluated only when the assertion fails, that is, only when there
      // is a problem to read them from.
      ASSERT_FALSE(problem) << problem->what;
      StringSink sink;
      TextWriter writer(sink);
      // The 7 is a count chosen for the test; it comes back as the last field of the fourth
      // expected line. The other values there, such as pack number 3, must come from the parsed
      // text.
      writeReportHeader(writer, employer, 7);
      writer.close();
      // № is the CP866 byte FC.
      EXPECT_EQ(sink.bytes, dosText("\"ЗГЛВ\",\"02.50\"\n\"РБТД\",\"РБТД\",\"087-654-321000\",\"ЗАО ВОСХОД ") + "\xFC" +
                                dosText("2\"\n\"ПАЧК\",3,\"15/01/2002\",1\n\"ТИПД\",\"ИНДС\",7\n"));
      continue;
    }
    // ASSERT rather than EXPECT: it leaves the test before an empty problem is dereferenced below.
    ASSERT_TRUE(problem);
    const std::string told = std::to_string(problem->line) + ": " + problem->what;
    // A parse error's words are the library's: only its line is pinned.
    if (c.problem.back() == ' ') {
      // For "5: " only the first three characters are compared. substr clips at the end of a
      // shorter text, so such a text fails the comparison instead of throwing.
      EXPECT_EQ(told.substr(0, c.problem.size()), c.problem) << told;
    } else {
      EXPECT_EQ(told, c.problem);
    }
  }
}

// The usual mistakes, told in the user's words on their line with the line
// as it may be written, and a character the report cannot hold named with
// its place.
TEST(Settings, TheUsualMistakesAreToldInTheUsersWords) {
  // One text with both of its expected tellings. An expected telling that ends in a blank is
  // compared only as far as it goes.
  struct Case {
    const char* what;
    std::string text;
    const char* english;
    const char* russian;
  };
  // Places in the text count characters, not UTF-8 bytes: in "ООО «Восход»" three letters and a
  // blank precede the quote, so it is at character 5, although it starts at byte 8. Where a row
  // expects a corrected line, that line is built from the user's own value, as 20.01.2002 becomes
  // "20/01/2002".
  const Case cases[] = {
      {"a quote inside the quoted text", withLine(3, "name = \"ООО \"Восход\"\""),
       "3: a quote inside the quoted text of name ends it early; write it without the inner quotes: name = \"ООО "
       "Восход\"",
       "3: кавычка внутри текста name закрывает его раньше времени; уберите внутренние кавычки, напишите name = "
       "\"ООО Восход\""},
      {"no closing quote", withLine(3, "name = \"ООО Восход"),
       "3: the text of name has no closing quote; end it with \" on the same line: name = \"ООО Восход\"",
       "3: у текста name нет закрывающей кавычки; поставьте \" в конце той же строки: name = \"ООО Восход\""},
      {"no opening quote", withLine(3, "name = ООО Восход\""),
       "3: the text of name must stand in quotes: name = \"ООО Восход\"",
       "3: текст name пишется в кавычках: name = \"ООО Восход\""},
      {"no quotes", withLine(3, "name = OOO Voshod"), "3: the text of name must stand in quotes: name = \"OOO Voshod\"",
       "3: текст name пишется в кавычках: name = \"OOO Voshod\""},
      {"a date without quotes, with points", withLine(6, "date = 20.01.2002"),
       "6: the text of date must stand in quotes: date = \"20/01/2002\"",
       "6: текст date пишется в кавычках: date = \"20/01/2002\""},
      {"a comma for a point", withLine(5, "number = 3,0"),
       "5: number holds a comma: a number takes a point, not a comma, and the pack number is whole; write number = 3",
       "5: в number стоит запятая: в числах дробную часть отделяют точкой, а номер пачки — целое число; напишите "
       "number = 3"},
      {"typographic quotes in the name", withLine(3, "name = \"ООО «Восход»\""),
       "3: name holds the quote « at character 5: quotes cannot stand in the name; write name = \"ООО Восход\"",
       "3: в name на 5-м месте стоит кавычка «: кавычки в названии стоять не могут; напишите name = \"ООО Восход\""},
      {"a closing quote alone", withLine(3, "name = \"ООО Восход”\""),
       "3: name holds the quote ” at character 11: quotes cannot stand in the name; write name = \"ООО Восход\"",
       "3: в name на 11-м месте стоит кавычка ”: кавычки в названии стоять не могут; напишите name = \"ООО Восход\""},
      {"a dash", withLine(3, "name = \"ООО Восход — филиал\""),
       "3: name holds «—» at character 12, which the report's code page (CP866) has not; write name = \"ООО Восход - "
       "филиал\"",
       "3: в name на 12-м месте стоит знак «—», которого в отчёте быть не может; напишите name = \"ООО Восход - "
       "филиал\""},
      {"a character with no plain form", withLine(3, "name = \"ООО Восход☺\""),
       "3: name holds «☺» at character 11, which the report's code page (CP866) has not; write it otherwise",
       "3: в name на 11-м месте стоит знак «☺», которого в отчёте быть не может; замените его"},
      // Anything else is told in the reader's words (not pinned: they are the
      // library's), inside a Russian sentence.
      {"no value", withLine(5, "number = = 3"), "5: ", "5: строка написана не по правилам файла настроек (TOML: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same text is parsed once in each language, so the line and the suggested correction can
    // be held against each other.
    for (const Language language : {Language::kEnglish, Language::kRussian}) {
      setTextLanguage(language);
      EmployerHeader employer;
      auto problem = parseSettings(c.text, employer);
      // Set back before the assertions, since a failing ASSERT returns at once and would leave
      // Russian on for the tests that follow. It also means the problem's words must already be
      // fixed when parseSettings returns.
      setTextLanguage(Language::kEnglish);
      ASSERT_TRUE(problem);
      const std::string told = std::to_string(problem->line) + ": " + problem->what;
      const std::string expected = language == Language::kEnglish ? c.english : c.russian;
      if (expected.back() == ' ') {
        EXPECT_EQ(told.substr(0, expected.size()), expected) << told;
        // Both sides are truth values: the English telling must not contain "TOML: Error", and the
        // Russian one must, which shows that the reader's words follow the Russian opening.
        EXPECT_EQ(told.find("TOML: Error") == std::string::npos, language == Language::kEnglish) << told;
      } else {
        EXPECT_EQ(told, expected);
      }
    }
  }
}

// Both ends of the range are themselves allowed. The days just outside, 31/12/1989 and 01/01/2100,
// are refused in the first test.
TEST(Settings, PackDatesFrom1990To2099) {
  for (const char* date : {"01/01/1990", "31/12/2099"}) {
    SCOPED_TRACE(date);
    EmployerHeader employer;
    auto problem = parseSettings(withLine(6, std::string("date = \"") + date + "\""), employer);
    ASSERT_FALSE(problem) << problem->what;
    // The first digit tells the two dates apart: '0' is 01/01/1990, '3' is 31/12/2099.
    EXPECT_EQ(employer.packDate.day, date[0] == '0' ? 1 : 31);
    EXPECT_EQ(employer.packDate.year, date[0] == '0' ? 1990 : 2099);
  }
}

// The words of a text nested too deeply.
const std::string kTooDeep = "nested deeper than 8 levels of tables, dotted keys or arrays; the settings need 2";

// n copies of piece.
std::string times(std::size_t n, const std::string& piece) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += piece;
  return text;
}

// Levels add up along the path to a value. The key x is one level, so x with 7 open brackets makes
// 8; a header of 4 names and a dotted key of 5 make 9, told on the key's line. An inline table and
// the key in it count as one level together, and arrays side by side do not add up.
TEST(Settings, NestingDeeperThanEightLevelsIsRefusedBeforeParsing) {
  // Each form at 8 levels passes to the parser (which then finds an unknown
  // key), and at 9 is refused on its line; dots and brackets in strings and
  // comments are no nesting.
  const SettingsCase cases[] = {
      {"dotted key, 8 levels", "a" + times(7, ".a") + " = 1", "1: unknown section or key 'a'"},
      {"dotted key, 9 levels", "a" + times(8, ".a") + " = 1", "1: " + kTooDeep},
      {"dotted key with blanks, 9 levels", "a" + times(8, " . a") + " = 1", "1: " + kTooDeep},
      {"header, 8 levels", "[a" + times(7, ".a") + "]", "1: unknown section or key 'a'"},
      {"header, 9 levels", "[a" + times(8, ".a") + "]", "1: " + kTooDeep},
      {"array of tables header, 9 levels", "[[a" + times(8, ".a") + "]]", "1: " + kTooDeep},
      {"header, then a dotted key, 8 levels", "[a.a.a.a]\na.a.a.a = 1", "1: unknown section or key 'a'"},
      {"header, then a dotted key, 9 levels", "[a.a.a.a]\na.a.a.a.a = 1", "2: " + kTooDeep},
      {"a key under the settings' own section, 9 levels", withLine(0, "a" + times(7, ".a") + " = 1"),
       "7: " + kTooDeep},
      {"arrays, 8 levels", "x = " + times(7, "[") + "1" + times(7, "]"), "1: unknown section or key 'x'"},
      {"arrays, 9 levels", "x = " + times(8, "[") + "1" + times(8, "]"), "1: " + kTooDeep},
      {"arrays over lines, 9 levels", "x = [\n" + times(7, "[") + "1" + times(8, "]"), "2: " + kTooDeep},
      {"arrays side by side, 8 levels", "x = [" + times(3, "[[[[[[1]]]]]],") + "]", "1: unknown section or key 'x'"},
      {"inline tables, 8 levels", "x = " + times(7, "{a=") + "1" + times(7, "}"), "1: unknown section or key 'x'"},
      {"inline tables, 9 levels", "x = " + times(8, "{a=") + "1" + times(8, "}"), "1: " + kTooDeep},
      {"inline tables with dotted keys, 9 levels", "x = {a={a={a.a.a.a.a.a=1}}}", "1: " + kTooDeep},
      {"a dotted key after an inline table's comma, 9 levels", "x = {b=1, a.a.a.a.a.a.a.a=1}", "1: " + kTooDeep},
      {"a quoted key of dots", "\"a" + times(20, ".a") + "\" = 1",
       "1: unknown section or key 'a" + times(20, ".a") + "'"},
      {"a comment of dots and brackets", withLine(0, "# a" + times(20, ".[{a")), ""},
      {"a multi-line string of brackets", "x = \"\"\"\n" + times(20, "[{\\\"") + "\"\"\"\"\ny = 1",
       "1: unknown section or key 'x'"},
      {"a literal string of brackets", "x = '" + times(20, "[") + "'", "1: unknown section or key 'x'"},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.what);
    EmployerHeader employer;
    auto problem = parseSettings(c.text, employer);
    // The row with dots and brackets in a comment lands here: the rest of it is kGood, so it must
    // be accepted.
    if (c.problem.empty()) {
      EXPECT_FALSE(problem) << problem->what;
      continue;
    }
    ASSERT_TRUE(problem);
    // Compared in full, with no allowance for a beginning only: even the texts at 8 levels must
    // end in the settings' own words about an unknown key, not in a parse error.
    EXPECT_EQ(std::to_string(problem->line) + ": " + problem->what, c.problem);
  }
}

TEST(Settings, TheLargestAndDeepestTextsEndInAProblem) {
  // The worst a settings file can hold: as large as is read, nested all the
  // way. Each ends in a line and words, never in a crash or a long wait (the
  // sanitizer build runs this with its smaller stack margin).
  const std::size_t size = kMaxSettingsBytes;
  // Repeats piece while the whole, end included, still fits in size. The result may fall short by
  // less than one piece; with a piece of one byte it is exactly size.
  auto fill = [&](const std::string& start, const std::string& piece, const std::string& end) {
    std::string text = start;
    while (text.size() + piece.size() + end.size() <= size) text += piece;
    return text + end;
  };
  const SettingsCase cases[] = {
      {"a dotted key", fill("a", ".a", " = 1"), "1: " + kTooDeep},
      {"a header", fill("[a", ".a", "]"), "1: " + kTooDeep},
      {"an array of tables header", fill("[[a", ".a", "]]"), "1: " + kTooDeep},
      {"arrays", fill("x = ", "[", ""), "1: " + kTooDeep},
      {"closed arrays", "x = " + times(size / 2 - 3, "[") + times(size / 2 - 3, "]"), "1: " + kTooDeep},
      {"inline tables", fill("x = ", "{a=", ""), "1: " + kTooDeep},
      {"arrays of inline tables", fill("x = ", "[{a=", ""), "1: " + kTooDeep},
      {"flat keys", fill("", "k = 1\n", ""), "2: "},
      {"tables", fill("", "[t]\n", ""), "2: "},
      {"the good text and a comment to the limit", fill(kGood + "#", "x", ""), ""},
      {"the good text and a comment one byte past", fill(kGood + "#", "x", "") + "x",
       "0: larger than 64 KiB; a settings file is a few lines"},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Guards the table itself: one row may be a single byte past the limit, and no row more.
    EXPECT_LE(c.text.size(), size + 1);
    EmployerHeader employer;
    auto problem = parseSettings(c.text, employer);
    if (c.problem.empty()) {
      // The accepted text must fill the limit to the byte; a shorter one would pass without
      // showing that the limit itself is still allowed.
      EXPECT_EQ(c.text.size(), size);
      EXPECT_FALSE(problem) << problem->what;
      continue;
    }
    ASSERT_TRUE(problem);
    const std::string told = std::to_string(problem->line) + ": " + problem->what;
    // A parse error's words are the library's: only its line is pinned.
    if (c.problem.back() == ' ') {
      EXPECT_EQ(told.substr(0, c.problem.size()), c.problem) << told;
    } else {
      EXPECT_EQ(told, c.problem);
    }
  }
}

}  // namespace
