#include "run/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "output/report_file.h"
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
  std::string text, rest = kGood;
  for (std::size_t at = 1; !rest.empty(); ++at) {
    const std::size_t end = rest.find('\n') + 1;
    text += at == number ? line + "\n" : rest.substr(0, end);
    rest.erase(0, end);
  }
  return number == 0 ? text + line + "\n" : text;
}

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
       "3: name holds a character that CP866, the report's code page, has not"},
      {"a name with a quote", withLine(3, "name = 'ООО \"ЛУНДАР\"'"),
       "3: name must not hold a quote, a comma or a line break: the report's fields are quoted and comma-separated"},
      {"a name with a comma", withLine(3, "name = \"ООО ЛУНДАР, филиал\""),
       "3: name must not hold a quote, a comma or a line break: the report's fields are quoted and comma-separated"},
      {"a name with a line break", withLine(3, "name = \"ООО\\nЛУНДАР\""),
       "3: name must not hold a quote, a comma or a line break: the report's fields are quoted and comma-separated"},
      {"an empty name", withLine(3, "name = \"\""), "3: name must be a string that is not empty"},
      {"pack number 0", withLine(5, "number = 0"), "5: number must be a whole number above 0"},
      {"pack number a string", withLine(5, "number = \"3\""), "5: number must be a whole number above 0"},
      {"date out of form", withLine(6, "date = \"15.01.2002\""), "6: date must be a string DD/MM/YYYY, as \"20/01/2001\""},
      {"date no calendar date", withLine(6, "date = \"30/02/2002\""), "6: date 30/02/2002 is no calendar date"},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.what);
    EmployerHeader employer;
    auto problem = parseSettings(c.text, employer);
    if (c.problem.empty()) {
      ASSERT_FALSE(problem) << problem->what;
      StringSink sink;
      TextWriter writer(sink);
      writeReportHeader(writer, employer, 7);
      writer.close();
      // № is the CP866 byte FC.
      EXPECT_EQ(sink.bytes, dosText("\"ЗГЛВ\",\"02.50\"\n\"РБТД\",\"РБТД\",\"087-654-321000\",\"ЗАО ВОСХОД ") + "\xFC" +
                                dosText("2\"\n\"ПАЧК\",3,\"15/01/2002\",1\n\"ТИПД\",\"ИНДС\",7\n"));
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
