// scripts/to-cp866.sh, run as a user would, on small files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "run_fixture.h"
#include "test_support.h"

namespace {

struct Converted {
  int status;
  std::string out;  // the converted file, or "(none)"
};

Converted convert(const RunFixture& tree, const std::string& input, const std::string& options = "") {
  tree.writeFile("in.txt", input);
  const std::string command = "cd '" + tree.dir() + "' && bash '" PFREPORT_SOURCE_DIR "/scripts/to-cp866.sh' " +
                              options + " in.txt out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  // A shell that did not exit normally gives -1, which no exit status can equal.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, tree.exists("out.txt") ? tree.readFile("out.txt") : "(none)"};
}

TEST(ConversionScript, UtfEightWithAByteOrderMarkAndWindows1251BecomeCp866) {
  RunFixture tree;
  // The literal is split after the mark because a hex escape takes every hex digit that follows,
  // and would swallow the 15.
  auto fromUtf8 = convert(tree, "\xEF\xBB\xBF" "15,Иванов,Иван\n27,Петрова,Мария\r\n");
  EXPECT_EQ(fromUtf8.status, 0);
  EXPECT_EQ(fromUtf8.out, dosText("15,Иванов,Иван\n27,Петрова,Мария\n"));

  // A fresh directory, so the first run's out.txt cannot pass for this one's.
  RunFixture other;
  // "15,Иванов" in Windows-1251, where И is C8 and в E2.
  auto fromWindows = convert(other, "15,\xC8\xE2\xE0\xED\xEE\xE2\r\n");
  EXPECT_EQ(fromWindows.status, 0);
  EXPECT_EQ(fromWindows.out, dosText("15,Иванов\n"));
}

TEST(ConversionScript, ACharacterCp866CannotHoldStopsItWithTheLine) {
  RunFixture tree;
  auto result = convert(tree, "15,Иванов\n27,ООО «Восход»\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "(none)");
  EXPECT_EQ(tree.readFile("err.txt"), "to-cp866.sh: in.txt:2: a character that CP866 cannot hold (read as utf-8)\n");
}

}  // namespace
