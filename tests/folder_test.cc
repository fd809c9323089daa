#include "system/folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "run_fixture.h"

namespace {

// A file that does not exist resolves through its folder; a link in the
// folder's path is followed.
#ifndef _WIN32
TEST(PosixFolder, CanonicalPathResolvesTheFolderOfAFileNotThere) {
  RunFixture fixture;
  fixture.makeDir("real");
  std::filesystem::create_directory_symlink(fixture.path("real"), fixture.path("link"));
  const std::string real = std::filesystem::canonical(fixture.path("real")).string();
  EXPECT_EQ(canonicalPath(fixture.path("link/out.txt")), real + "/out.txt");
  EXPECT_EQ(canonicalPath(fixture.path("real/./out.txt")), real + "/out.txt");
  EXPECT_EQ(canonicalPath(fixture.path("missing/out.txt")), "");
}

TEST(PosixFolder, CanonicalPathOfAFileThereIsItsTarget) {
  RunFixture fixture;
  fixture.writeFile("data/list", "1\n");
  std::filesystem::create_symlink(fixture.path("data/list"), fixture.path("alias"));
  EXPECT_EQ(canonicalPath(fixture.path("alias")), std::filesystem::canonical(fixture.path("data/list")).string());
}
#endif  // !_WIN32

}  // namespace
