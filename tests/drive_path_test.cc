#include "system/drive_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_fixture.h"

namespace {

struct SpellingCase {
  const char* what;
  std::vector<std::string> present;  // files below the drive root
  std::string chosen;                // what "\gotprog\ok\cpisok" maps onto
};

TEST(DrivePath, ChoosesAmongTheSpellingsOfAName) {
  const SpellingCase cases[] = {
      {"nothing there: lower case", {}, "gotprog/ok/cpisok"},
      {"one spelling", {"GOTPROG/OK/CPISOK"}, "GOTPROG/OK/CPISOK"},
      {"folders in one case, file in another", {"GotProg/ok/CPISOK"}, "GotProg/ok/CPISOK"},
      {"an exact lower-case spelling wins", {"gotprog/ok/CPISOK", "gotprog/ok/cpisok"}, "gotprog/ok/cpisok"},
      {"else the smallest", {"gotprog/ok/Cpisok", "gotprog/ok/CPISOK"}, "gotprog/ok/CPISOK"},
      {"a folder without the file", {"GOTPROG/OK/other"}, "GOTPROG/OK/cpisok"},
  };
  for (const SpellingCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture tree;
    for (const std::string& file : c.present) tree.writeFile(file, "x");
    const std::string previous = std::filesystem::current_path();
    ASSERT_EQ(chdir(tree.dir().c_str()), 0);
    const std::string chosen = resolveDrivePath("\\gotprog\\ok\\cpisok");
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_EQ(chosen, c.chosen);
  }
}

}  // namespace
