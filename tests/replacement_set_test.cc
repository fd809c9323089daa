#include "system/replacement_set.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "run_fixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// A set of four files in a tree: a list that stands and is kept as
// list.orig, a sheet that stands, one that does not, in a folder that does
// not either.
struct Tree {
  RunFixture fixture;
  Tree() {
    fixture.writeFile("data/list", "old list");
    fixture.writeFile("data/sheet.1", "old sheet 1");
  }
  // The set as pfimport makes it, each file's new bytes written.
  int make(ReplacementSet& set) const {
    const std::size_t list = set.add(fixture.path("data/list"), {.keepOriginal = true});
    const std::size_t one = set.add(fixture.path("data/sheet.1"));
    const std::size_t two = set.add(fixture.path("data/new/sheet.2"));
    if (int error = set.open()) return error;
    for (auto [member, bytes] : {std::pair{list, "new list"}, {one, "new sheet 1"}, {two, "new sheet 2"}}) {
      if (int error = set.file(member).write(bytes, std::strlen(bytes))) return error;
    }
    return 0;
  }
  std::map<std::string, std::string> after() const {
    auto files = fixture.snapshot();
    files["data/list"] = "new list";
    files["data/list.orig"] = "old list";
    files["data/sheet.1"] = "new sheet 1";
    files["data/new"] = "(folder)";
    files["data/new/sheet.2"] = "new sheet 2";
    return files;
  }
};

const char* failingPath = "";
int failAtPath(const std::string& path) { return path.ends_with(failingPath) ? EIO : 0; }

TEST(ReplacementSet, ARenameThatFailsPutsBackEveryFileRenamedBeforeIt) {
  // The renames go in the order the journal lists them: the copies kept as
  // NAME.orig first, then the members as added. A failure at each leaves the
  // tree as it was, the folder the set made and the journal gone.
  for (const char* failing : {"data/list.orig", "data/list", "data/sheet.1", "data/new/sheet.2"}) {
    SCOPED_TRACE(failing);
    Tree tree;
    const auto before = tree.fixture.snapshot();
    failingPath = failing;
    setReplacementFaultHook(failAtPath);
    ReplacementSet set(tree.fixture.path(""));
    ASSERT_EQ(tree.make(set), 0);
    EXPECT_EQ(set.commit(), EIO);
    setReplacementFaultHook(nullptr);
    EXPECT_EQ(set.failedPath(), tree.fixture.path(failing));
    EXPECT_EQ(tree.fixture.snapshot(), before);
  }
  Tree tree;
  const auto after = tree.after();
  ReplacementSet set(tree.fixture.path(""));
  ASSERT_EQ(tree.make(set), 0);
  EXPECT_EQ(set.commit(), 0);
  EXPECT_EQ(tree.fixture.snapshot(), after);
  EXPECT_EQ(recoverInterruptedSet(tree.fixture.path("")).outcome, InterruptedSet::Outcome::kNone);
}

TEST(ReplacementSet, ASetNotCommittedLeavesNothing) {
  Tree tree;
  const auto before = tree.fixture.snapshot();
  {
    ReplacementSet set(tree.fixture.path(""));
    ASSERT_EQ(tree.make(set), 0);
  }
  EXPECT_EQ(tree.fixture.snapshot(), before);
}

#ifndef _WIN32
// The step at which the forked set below ends as kill -9 ends it; 0 for none.
int stepsToKill = 0;
void killAtStep(ReplacementStep, const std::string&) {
  if (--stepsToKill == 0) _exit(137);
}

TEST(PosixReplacementSet, AKillAtEachStepAndTheNextRunLeaveEveryFileOldOrEveryFileNew) {
  // A forked child makes and commits the set and dies at the n-th step it
  // reaches (every step of every file: made, created, finished, kept aside,
  // renamed, the journals, the renames done); recovering then leaves the
  // tree as before or as after, and says which, and no other file.
  bool completed = false;
  for (int step = 1; !completed && step < 200; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    Tree tree;
    const auto before = tree.fixture.snapshot(), after = tree.after();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      stepsToKill = step;
      setReplacementStepHook(killAtStep);
      ReplacementSet set(tree.fixture.path(""));
      _exit(tree.make(set) == 0 && set.commit() == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    completed = WEXITSTATUS(status) == 0;
    if (!completed) {
      ASSERT_EQ(WEXITSTATUS(status), 137);
    }
    // The folder is found again under another name (copied, or its drive
    // mounted elsewhere): the journal names its files from it.
    const std::string moved = tree.fixture.dir() + "-moved";
    std::filesystem::rename(tree.fixture.dir(), moved);
    const InterruptedSet found = inspectInterruptedSet(moved + "/");
    const InterruptedSet recovered = recoverInterruptedSet(moved + "/");
    std::filesystem::rename(moved, tree.fixture.dir());
    EXPECT_EQ(recovered.outcome, found.outcome);
    const auto left = tree.fixture.snapshot();
    if (recovered.outcome == InterruptedSet::Outcome::kFinished) {
      EXPECT_EQ(left, after);
    } else if (recovered.outcome == InterruptedSet::Outcome::kUndone) {
      EXPECT_EQ(left, before);
      EXPECT_EQ(recovered.paths,
                (std::vector<std::string>{"data/list.orig", "data/list", "data/sheet.1", "data/new/sheet.2"}));
    } else {
      ASSERT_EQ(recovered.outcome, InterruptedSet::Outcome::kNone);
      EXPECT_TRUE(left == before || left == after);
    }
  }
  EXPECT_TRUE(completed);
}

TEST(PosixReplacementSet, CopiesTemporariesAndTheJournalKeepTheOwnerAndModeOfWhatTheyCopy) {
  // A list of mode 0600 owned by its user: nothing the set writes of it is
  // readable by anyone else, while it is written or after. Root gives the
  // files another owner, as a user's files are when root imports them.
  const bool root = geteuid() == 0;
  for (mode_t mode : {0600, 0640}) {
    SCOPED_TRACE(mode);
    Tree tree;
    const std::string list = tree.fixture.path("data/list");
    ASSERT_EQ(chmod(list.c_str(), mode), 0);
    if (root) {
      ASSERT_EQ(chown(list.c_str(), 4321, 4322), 0);
    }
    struct stat old;
    ASSERT_EQ(stat(list.c_str(), &old), 0);
    // Every file the set has made in data/ and ., at the moment of the journal.
    static std::map<std::string, struct stat>* seen;
    std::map<std::string, struct stat> files;
    seen = &files;
    static std::string* folder;
    std::string dir = tree.fixture.dir();
    folder = &dir;
    setReplacementStepHook([](ReplacementStep step, const std::string&) {
      if (step != ReplacementStep::kJournaled) return;
      for (const std::string inside : {"", "/data"}) {
        for (const auto& entry : std::filesystem::directory_iterator(*folder + inside)) {
          const std::string name = entry.path().filename().string();
          if (!name.starts_with(".list") && name != ".pfreport.journal") continue;
          struct stat status;
          if (lstat(entry.path().c_str(), &status) == 0) (*seen)[name] = status;
        }
      }
    });
    ReplacementSet set(tree.fixture.path(""));
    ASSERT_EQ(tree.make(set), 0);
    EXPECT_EQ(set.commit(), 0);
    setReplacementStepHook(nullptr);
    // The new list's temporary and the copy's, and the journal.
    EXPECT_EQ(files.size(), 3u);
    for (const auto& [name, status] : files) {
      SCOPED_TRACE(name);
      EXPECT_EQ(status.st_mode & 07777, mode);
      EXPECT_EQ(status.st_uid, old.st_uid);
      EXPECT_EQ(status.st_gid, old.st_gid);
    }
    for (const char* kept : {"data/list", "data/list.orig"}) {
      SCOPED_TRACE(kept);
      struct stat status;
      ASSERT_EQ(stat(tree.fixture.path(kept).c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 07777, mode);
      EXPECT_EQ(status.st_uid, old.st_uid);
      EXPECT_EQ(status.st_gid, old.st_gid);
    }
  }
}
#endif  // !_WIN32

}  // namespace
