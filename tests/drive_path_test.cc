/*
 * Checks which on-disk spelling findDrivePath picks when files below the drive root differ only in
 * letter case or content. Each table row pairs the files to create with the result expected. The
 * loop builds every row it runs twice, in separate folders: once with the working folder as the
 * root, once with the root passed as an argument.
 */
#include "system/drive_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "run_fixture.h"
#include "system/folder.h"

namespace {

struct SpellingCase {
  const char* what;
  // The map is walked in key order, so files are written in byte order ("GOTPROG" before
  // "gotprog") however a row lists them.
  std::map<std::string, std::string> present;  // files below the drive root, with their bytes
  // Paths are relative to the root and use forward slashes; in a clash, path and other hold the
  // two rival spellings.
  DrivePath expected;                          // for "\gotprog\ok\cpisok"
};

DrivePath chosen(const char* path) { return DrivePath{DrivePath::Outcome::kChosen, path, "", 0}; }

TEST(DrivePath, ChoosesAmongTheSpellingsOfAName) {
  const SpellingCase cases[] = {
      {"nothing there: lower case", {}, chosen("gotprog/ok/cpisok")},
      {"one spelling", {{"GOTPROG/OK/CPISOK", "x"}}, chosen("GOTPROG/OK/CPISOK")},
      {"one empty spelling", {{"GOTPROG/OK/CPISOK", ""}}, chosen("GOTPROG/OK/CPISOK")},
      {"folders in one case, file in another", {{"GotProg/ok/CPISOK", "x"}}, chosen("GotProg/ok/CPISOK")},
      {"an empty stub never hides the file", {{"gotprog/ok/cpisok", ""}, {"gotprog/ok/CPISOK", "x"}},
       chosen("gotprog/ok/CPISOK")},
      {"nor does a stub in another spelling of the folders",
       {{"gotprog/ok/cpisok", ""}, {"GOTPROG/OK/CPISOK", "x"}}, chosen("GOTPROG/OK/CPISOK")},
      {"the same bytes: the lower-case one", {{"GOTPROG/OK/CPISOK", "x"}, {"gotprog/ok/cpisok", "x"}},
       chosen("gotprog/ok/cpisok")},
      {"the same bytes, none lower-case: the smallest", {{"gotprog/ok/Cpisok", "x"}, {"gotprog/ok/CPISOK", "x"}},
       chosen("gotprog/ok/CPISOK")},
      {"different bytes: no choice", {{"gotprog/ok/cpisok", "x"}, {"GOTPROG/OK/CPISOK", "y"}},
       DrivePath{DrivePath::Outcome::kClash, "GOTPROG/OK/CPISOK", "gotprog/ok/cpisok", 0}},
      {"all empty: the lower-case one", {{"GOTPROG/OK/CPISOK", ""}, {"gotprog/ok/cpisok", ""}},
       chosen("gotprog/ok/cpisok")},
      {"all empty, none lower-case: the smallest", {{"gotprog/ok/Cpisok", ""}, {"gotprog/ok/CPISOK", ""}},
       chosen("gotprog/ok/CPISOK")},
      {"a folder without the file: created there", {{"GOTPROG/OK/other", "x"}}, chosen("GOTPROG/OK/cpisok")},
      {"two folders without the file: the lower-case one", {{"GOTPROG/x", "x"}, {"gotprog/x", "x"}},
       chosen("gotprog/ok/cpisok")},
  };
  for (const SpellingCase& c : cases) {
    SCOPED_TRACE(c.what);
#ifdef _WIN32
    // A folder on Windows holds one spelling of a name: the cases of two
    // are POSIX's alone.
    if (c.present.size() > 1) continue;
#endif
    RunFixture tree;
    for (const auto& [file, bytes] : c.present) tree.writeFile(file, bytes);
    // The working folder belongs to the whole process, so it is put back before the results are
    // compared.
    const std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(changeFolder(tree.dir()), 0);
    const DrivePath found = findDrivePath("\\gotprog\\ok\\cpisok");
    ASSERT_EQ(changeFolder(previous), 0);
    EXPECT_EQ(found.outcome, c.expected.outcome);
    EXPECT_EQ(found.path, c.expected.path);
    EXPECT_EQ(found.other, c.expected.other);
    // The same below another folder named as the drive's root (pfimport's
    // data folder), from anywhere: the paths begin with it.
    RunFixture outer;
    for (const auto& [file, bytes] : c.present) outer.writeFile("data/" + file, bytes);
    // The row with no files writes nothing below "data", so the folder is made explicitly.
    outer.makeDir("data");
    const std::string root = outer.path("data");
    // The working folder is already restored, so only the root argument leads to these files.
    const DrivePath below = findDrivePath("\\gotprog\\ok\\cpisok", root);
    EXPECT_EQ(below.outcome, c.expected.outcome);
    EXPECT_EQ(below.path, root + "/" + c.expected.path);
    // A choice leaves other empty, without even the root; the clash row expects root +
    // "/gotprog/ok/cpisok".
    EXPECT_EQ(below.other, c.expected.other.empty() ? "" : root + "/" + c.expected.other);
  }
}

}  // namespace
