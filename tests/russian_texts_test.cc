// The programs' Russian as a Russian accountant writes it: the tables' own
// texts agree with the person, count and name the months as she does, and no
// Russian text of any table holds a programmer's word or Markdown.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check/check_texts.h"
#include "check/rules.h"
#include "import/import_texts.h"
#include "run/run_texts.h"
#include "system/language.h"

namespace {

// The language is shared state that tr, fill, counted and monthName use without being passed it,
// so it is put back to English after each test; otherwise later tests in the process would see
// Russian.
class RussianTexts : public testing::Test {
 protected:
  void SetUp() override { setTextLanguage(Language::kRussian); }
  void TearDown() override { setTextLanguage(Language::kEnglish); }
};

TEST_F(RussianTexts, ATextAgreesWithThePersonThePatronymicTells) {
  struct Case {
    const PersonText& text;
    const char* patronymic;
    const char* expected;
  };
  // The patronymic's ending picks the wording: "Ивановна" and "кызы" give the feminine, "Петрович"
  // and "оглы" the masculine. An empty patronymic or a bare initial tells nothing, and the text
  // then uses a noun such as "дата увольнения", which agrees with no person.
  const Case cases[] = {
      {check_texts::kLeftOn, "Ивановна", "В: уволена 30.11.2000, до 2001 года; в отчёт не входит"},
      {check_texts::kLeftOn, "Петрович", "В: уволен 30.11.2000, до 2001 года; в отчёт не входит"},
      {check_texts::kLeftOn, "", "В: дата увольнения 30.11.2000, до 2001 года; в отчёт не входит"},
      {check_texts::kHiredOn, "Ильинична", "В: принята 30.11.2000, после 2001 года; в отчёт не входит"},
      {check_texts::kHiredOn, "Мамед оглы", "В: принят 30.11.2000, после 2001 года; в отчёт не входит"},
      {check_texts::kHiredOn, "И.", "В: дата приёма 30.11.2000, после 2001 года; в отчёт не входит"},
      {check_texts::kLeftOnNoNumber, "Гасан кызы",
       "В: уволена 30.11.2000, до 2001 года, и нет страхового номера; в отчёт не входит"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patronymic);
    EXPECT_EQ(fill(c.text, genderOfPatronymic(c.patronymic), {"В", "30.11.2000"}), c.expected);
  }
  EXPECT_STREQ(tr(check_texts::kLeftBefore2001, Gender::kFemale), "уволена 31.12.2000 или раньше");
  EXPECT_STREQ(tr(check_texts::kHiredAfter2001, Gender::kUnknown), "дата приёма позже 31.12.2001");
}

TEST_F(RussianTexts, EveryCountTakesItsForm) {
  struct Case {
    std::uint64_t number;
    const char* likeThis;  // check_texts::kLikeThis, after "ещё"
    // The genitive after "из" has two forms: 1 and 21 take "строки", 2 and 5 alike "строк".
    const char* rows;      // run_texts::kRows, after "из"
    const char* bytes;     // check_texts::kBytes, padded
    const char* lines;     // check_texts::kLines
  };
  // The last two digits count before the last one: 11 and 111 take the form of 5 though they end
  // in 1, while 21 takes the form of 1, and 1074 the form of 2.
  const Case cases[] = {
      {1, "1 такое же замечание", "1 строки", "1 байт ", "1 строка"},
      {2, "2 таких же замечания", "2 строк", "2 байта", "2 строки"},
      {5, "5 таких же замечаний", "5 строк", "5 байт ", "5 строк"},
      {11, "11 таких же замечаний", "11 строк", "11 байт ", "11 строк"},
      {21, "21 такое же замечание", "21 строки", "21 байт ", "21 строка"},
      {111, "111 таких же замечаний", "111 строк", "111 байт ", "111 строк"},
      {1074, "1074 таких же замечания", "1074 строк", "1074 байта", "1074 строки"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(counted(c.number, check_texts::kLikeThis), c.likeThis);
    EXPECT_EQ(counted(c.number, run_texts::kRows), c.rows);
    EXPECT_EQ(counted(c.number, check_texts::kBytes), c.bytes);
    EXPECT_EQ(counted(c.number, check_texts::kLines), c.lines);
  }
  // pfimport's lengths after "до" and a workbook's sheets after "из".
  const std::pair<std::uint64_t, const char*> upTo[] = {{1, "1 знака"},  {2, "2 знаков"},  {5, "5 знаков"},
                                                         {11, "11 знаков"}, {21, "21 знака"}, {111, "111 знаков"}};
  for (const auto& [number, expected] : upTo) EXPECT_EQ(counted(number, import_texts::kCharactersUpTo), expected);
  EXPECT_EQ(fill(import_texts::kNameTheSheet, {"21", counted(21, import_texts::kSheetsOf)}),
            "книга из 21 листа: укажите лист как ФАЙЛ:ЛИСТ");
  EXPECT_EQ(fill(import_texts::kTooLong, {"фамилия", "39", "38", counted(39, import_texts::kCharacters),
                                          counted(38, import_texts::kCharactersUpTo)}),
            "фамилия: 39 знаков, а в поле помещается не больше 38 знаков");
  // nounFor gives the noun without its number, which goes in as a separate value: 21 picks
  // "строки".
  EXPECT_EQ(fill(run_texts::kUnmatchedRows, {"21", nounFor(21, run_texts::kRows)}),
            "pfreport: суммы из 21 строки ведомостей не попали в отчёт: таких табельных номеров нет в списке; "
            "подробности покажет pfcheck\n");
  EXPECT_EQ(fill(run_texts::kSheetsCreated, {"2", nounFor(2, run_texts::kSheets)}),
            "pfreport: недостающие ведомости созданы пустыми (2 ведомости); подробности покажет pfcheck\n");
}

TEST_F(RussianTexts, MonthsAreNamed) {
  // A Russian month reads the same in the nominative and after "за", so the one form from
  // monthName fits here.
  EXPECT_EQ(fill(check_texts::kMissingSheet, {monthName(12)}),
            "ведомости нет: pfreport создаёт её пустой; строк за декабрь нет");
  EXPECT_EQ(fill(check_texts::kAmountRounded, {"12\u00A0345,67", "Иванов Иван Петрович", monthName(10), "12345.7"}),
            "сумма 12\u00A0345,67 (Иванов Иван Петрович) за октябрь записывается в отчёт округлённой, как 12345.7: в "
            "отчёте у суммы не больше шести цифр");
}

// The string literals of a C++ source, adjacent ones joined, each with the
// line it begins on.
struct Literal {
  std::string text;
  int line;
};
// Walks the source once and consumes each // comment and each string whole, so that a quote in a
// comment or a // in a string starts nothing. Escapes stay as written: \n remains a backslash and
// an n.
std::vector<Literal> literalsOf(const std::string& source) {
  std::vector<Literal> literals;
  int line = 1;
  bool joining = false;  // only blanks since the last literal's end
  for (std::size_t at = 0; at < source.size(); ++at) {
    const char c = source[at];
    if (c == '\n') ++line;
    if (c == '/' && at + 1 < source.size() && source[at + 1] == '/') {
      while (at < source.size() && source[at] != '\n') ++at;
      // The inner loop stops on the newline and the outer one steps past it, so it is counted
      // here. joining keeps its value: a comment between two literals does not part them.
      ++line;
      continue;
    }
    if (c == '\'' && at + 2 < source.size()) {  // a character literal, '"' among them
      // Lands on the closing quote, two bytes on for 'x' and three for '\n'.
      at += source[at + 1] == '\\' ? 3 : 2;
      joining = false;
      continue;
    }
    if (c != '"') {
      // A comma or other code ends the run of adjacent literals; a line break does not.
      if (c != ' ' && c != '\n') joining = false;
      continue;
    }
    std::string text;
    for (++at; at < source.size() && source[at] != '"'; ++at) {
      // Copies the backslash and moves to the byte it escapes, which is then taken unexamined, so
      // \" does not end the literal.
      if (source[at] == '\\') text += source[at++];
      text += source[at];
    }
    if (joining) {
      literals.back().text += text;
    } else {
      literals.push_back({text, line});
    }
    joining = true;
  }
  return literals;
}

// In UTF-8 the Russian letters begin with byte D0 or D1, and neither can be a trailing byte of
// another character.
bool cyrillic(const std::string& text) { return text.find('\xD0') != std::string::npos || text.find('\xD1') != std::string::npos; }

// The words a Russian accountant does not use, in any table's Russian text;
// the English of --help may keep the programmer's terms.
TEST(RussianTextsRules, NoRussianTextHoldsAProgrammersWordOrMarkdown) {
  // Matched as substrings, with case counted, so a stem such as "зачитыва" catches all its
  // endings.
  const char* const kNotHers[] = {
      "прогон",      "стандартный вывод", "стандартного вывода", "стандартный поток", "поток ошибок",
      "код завершения", "кодом 1",       "права 0600",          "SHA-256",           "CP866",
      "запуск:",     "значащ",            "зачтено",             "зачтён",            "зачитыва",
      "не дошло",    "причитает",         "первая сумма",        "вторая сумма",      "первые суммы",
      "вторые суммы", "КиБ",
  };
  // The rule table's examples and fixes are Markdown for the README (the
  // console shows them through plainText); the other tables are shown as
  // they are.
  const struct {
    const char* path;
    bool markdown;
  } kTables[] = {{"src/run/run_texts.h", false},     {"src/check/check_texts.h", false}, {"src/check/rules.cc", true},
                 {"src/import/import_texts.h", false}, {"src/system/error_text.cc", false}};
  for (const auto& table : kTables) {
    std::ifstream file(std::string(PFREPORT_SOURCE_DIR) + "/" + table.path);
    ASSERT_TRUE(file) << table.path;
    std::stringstream source;
    source << file.rdbuf();
    int russian = 0;
    for (const Literal& literal : literalsOf(source.str())) {
      if (!cyrillic(literal.text)) continue;
      ++russian;
      SCOPED_TRACE(std::string(table.path) + ":" + std::to_string(literal.line) + ": " + literal.text);
      for (const char* word : kNotHers) EXPECT_EQ(literal.text.find(word), std::string::npos) << word;
      if (!table.markdown) {
        EXPECT_EQ(literal.text.find('`'), std::string::npos);
      }
    }
    // Keeps the test from passing on nothing: if the scanner found no Russian literals, the loop
    // above would check none and still succeed.
    EXPECT_GT(russian, 10) << table.path;
  }
}

// The scanner the rule reads the tables with.
TEST(RussianTextsRules, LiteralsAreJoinedAndCommentsPassedOver) {
  // The quotes in the comment yield nothing, "a" and "b" join, the comma parts them from the next
  // literal, and the quote in the character literal opens no string, which leaves three.
  const std::vector<Literal> literals = literalsOf("// \"not\" this\nText k{\"a\" \"b\",\n  \"c\\\"d\"};\nchar q = '\"';\n\"e\"");
  ASSERT_EQ(literals.size(), 3u);
  EXPECT_EQ(literals[0].text, "ab");
  EXPECT_EQ(literals[1].text, "c\\\"d");
  EXPECT_EQ(literals[1].line, 3);
  EXPECT_EQ(literals[2].text, "e");
}

}  // namespace
