// Whole runs of the pfreport binary in a scratch working directory. Expected
// console and file bytes are written out in full.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "failing_allocator.h"
#include "run_fixture.h"
#include "system/replacement_file.h"
#include "system/replacement_set.h"
#include "test_support.h"
#include "test_trees.h"

namespace {


TEST(WholeRun, EchoesEveryKeyAndTheLastOneTwice) {
  RunFixture tree;
  tree.writeFile(kListPath, listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95") +
                                listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 01"));
  tree.makeDir("zarplata");
  auto result = tree.run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "15\r\n27\r\n27\r\n" + monthHeaders(1, 12) + summary(2));
  EXPECT_EQ(result.err,
            "pfreport: 12 sheets did not exist and were created empty; run pfcheck for details\n"
            "pfreport: out.txt carries the built-in employer 012-345-678901; name yours in pfreport.toml (see the "
            "README)\n");
  for (int month = 1; month <= 12; ++month) {
    EXPECT_TRUE(tree.exists("zarplata/vedzar." + std::to_string(month)));  // created empty
  }
  EXPECT_FALSE(tree.exists("zarplata/vedzar.01"));
  EXPECT_EQ(tree.readFile("hand.txt"), "");
}

TEST(WholeRun, ALineStartingWithALetterEndsTheList) {
  RunFixture tree;
  tree.writeFile(kListPath, listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95") +
                                dosText("Петров,Пётр\n") +
                                listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 01"));
  tree.makeDir("zarplata");
  auto result = tree.run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "15\r\n0\r\n" + monthHeaders(1, 12) + summary(1));
  EXPECT_EQ(result.err,
            "pfreport: the list ended before its last line, after 1 line; run pfcheck for details\n"
            "pfreport: 12 sheets did not exist and were created empty; run pfcheck for details\n"
            "pfreport: out.txt carries the built-in employer 012-345-678901; name yours in pfreport.toml (see the "
            "README)\n");
}

TEST(WholeRun, AnEmptyOrMissingListEchoesZero) {
  for (bool listExists : {true, false}) {
    RunFixture tree;
    if (listExists) tree.writeFile(kListPath, "");
    tree.makeDir("gotprog/ok");
    tree.makeDir("zarplata");
    auto result = tree.run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "0\r\n" + monthHeaders(1, 12) + summary(0));
    EXPECT_EQ(result.err,
              std::string(listExists ? ""
                                     : "pfreport: the list gotprog/ok/cpisok did not exist and was created empty: the "
                                       "report has no person\n") +
                  "pfreport: 12 sheets did not exist and were created empty; run pfcheck for details\n"
                  "pfreport: out.txt carries the built-in employer 012-345-678901; name yours in pfreport.toml (see "
                  "the README)\n");
    EXPECT_TRUE(tree.exists(kListPath));
    EXPECT_EQ(tree.readFile("out.txt"), dosText("\"ЗГЛВ\",\"02.50\"\n"
                                               "\"РБТД\",\"РБТД\",\"012-345-678901\",\"ООО ЛУНДАР\"\n"
                                               "\"ПАЧК\",1,\"20/01/2002\",1\n"
                                               "\"ТИПД\",\"ИНДС\",0\n"));
  }
}

TEST(WholeRun, FindsUpperCaseFoldersAndFiles) {
  RunFixture tree;
  tree.writeFile("GOTPROG/OK/CPISOK", listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95"));
  tree.writeFile("ZARPLATA/VEDZAR.1", sheetRow({"15", "100"}));
  auto result = tree.run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "15\r\n15\r\n\r\n\r\n1\r\n" + dosText("\"Иванов\",\"Иван\",\"Петрович\" 15 100 0\n") +
                            monthHeaders(2, 12) + summary(1));
  EXPECT_TRUE(tree.exists("ZARPLATA/vedzar.2"));
  // No second folder: by name, since a file system that ignores case finds
  // "zarplata" too.
  EXPECT_EQ(tree.listing().find("zarplata"), std::string::npos);
}

// What a run of the small year tells on standard error: months 4 to 12 have
// no sheet, and key 31 is a listed person who is not reported.
const std::string kSmallYearHints =
    "pfreport: 9 sheets did not exist and were created empty; run pfcheck for details\n"
    "pfreport: 1 row with amounts belongs to a person in the list who is not reported; run pfcheck for details\n";
// And, when out.txt was replaced without a settings file:
const std::string kBuiltInEmployer =
    "pfreport: out.txt carries the built-in employer 012-345-678901; name yours in pfreport.toml (see the README)\n";

// Two persons registered, a third without an insurance number, three sheets.
void writeSmallYear(const RunFixture& tree) {
  tree.writeFile(kListPath,
                 listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95", "", "15.06.1995") +
                     listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 01", "31.08.2001", "01.03.2001") +
                     listLine("31", "Сидоров", "Олег", "", "", "", "01.01.2000"));
  tree.writeFile("zarplata/vedzar.1", sheetRow({"15", "1000.50", "", "", "Иванов", "140.07"}) +
                                          sheetRow({"27", "500", "", "", "", "70"}) +
                                          sheetRow({"31", "700"}));
  tree.writeFile("zarplata/vedzar.2", sheetRow({"15", "1000.50", "200", "", "", "168.07"}) +
                                          sheetRow({"15", "0", "", "", "", "5"}));
  tree.writeFile("zarplata/vedzar.3", sheetRow({"27", "1234565"}) + sheetRow({"27", "99.995"}));
}

// Rows with amounts are counted apart by whose key they carry: a listed
// person who is not reported (no insurance number, or left before 2001), or
// nobody in the list. A row without amounts, and a row whose key a reported
// person shares with an unreported one, are not counted.
TEST(WholeRun, TellsRowsOfUnreportedPersonsApartFromRowsOfNobody) {
  RunFixture tree;
  tree.writeFile(kListPath, listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95") +
                                listLine("31", "Сидоров", "Олег", "", "") +
                                listLine("41", "Орлов", "Пётр", "", "123-456-789 01", "30.06.2000") +
                                listLine("15", "Громов", "Илья", "", ""));
  tree.writeFile("zarplata/vedzar.1", sheetRow({"31", "700"}) + sheetRow({"41", "0", "", "", "", "5"}) +
                                          sheetRow({"99", "100"}) + sheetRow({"98", "0"}) +
                                          sheetRow({"31", "0"}));
  tree.writeFile("zarplata/vedzar.2", sheetRow({"31", "700"}) + sheetRow({"15", "300"}));
  tree.writeFile("pfreport.toml", "[employer]\nregistration = \"087-654-321000\"\nname = \"ЗАО ВОСХОД\"\n"
                                  "[pack]\nnumber = 1\ndate = \"20/01/2002\"\n");
  auto result = tree.run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "pfreport: 10 sheets did not exist and were created empty; run pfcheck for details\n"
            "pfreport: 3 rows with amounts belong to persons in the list who are not reported; run pfcheck for "
            "details\n"
            "pfreport: 1 row with amounts matched no person in the list; run pfcheck for details\n");
}

TEST(WholeRun, ASmallYearByteForByte) {
  RunFixture tree;
  writeSmallYear(tree);
  tree.writeFile("out.txt", std::string(10000, 'x'));  // an older, longer report
  tree.writeFile("hand.txt", "old list");
  auto result = tree.run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, kSmallYearHints + kBuiltInEmployer);
  EXPECT_EQ(result.out, dosText("15\n27\n31\n31\n"
                                "\n\n1\n"
                                "\"Иванов\",\"Иван\",\"Петрович\" 15 1000.5 140.07\n"
                                "\"Петрова\",\"Мария\",\"Сергеевна\" 27 500 70\n"
                                "\n\n2\n"
                                "\"Иванов\",\"Иван\",\"Петрович\" 15 1200.5 168.07\n"
                                "\n\n3\n"
                                "\"Петрова\",\"Мария\",\"Сергеевна\" 27 1.23457e+006 0\n"
                                "\"Петрова\",\"Мария\",\"Сергеевна\" 27 99.995 0\n") +
                            monthHeaders(4, 12) + summary(2));
  EXPECT_EQ(tree.readFile("out.txt"),
            dosText("\"ЗГЛВ\",\"02.50\"\n"
                    "\"РБТД\",\"РБТД\",\"012-345-678901\",\"ООО ЛУНДАР\"\n"
                    "\"ПАЧК\",1,\"20/01/2002\",1\n"
                    "\"ТИПД\",\"ИНДС\",2\n"
                    "\"ИНДС\",1,\"ИСХД\",\"112-233-445 95\",\"\",\"Иванов\",\"Иван\",\"Петрович\",0,2000,\"\",\"\",\"\",\"НР\",\"РУБ\"\n"
                    "\"НЧСЛ\",1,1000.5,140.07\n"
                    "\"НЧСЛ\",2,1200.5,168.07\n"
                    "\"СТАЖ\",1,\"01/01/2001\",\"31/12/2001\",\"\",\"\",\"\",0,0,\"\",\"\",0,0,\"\",0.00,0.00\n"
                    "\"ИНДС\",2,\"ИСХД\",\"123-456-789 01\",\"\",\"Петрова\",\"Мария\",\"Сергеевна\",0,2000,\"\",\"\",\"\",\"НР\",\"РУБ\"\n"
                    "\"НЧСЛ\",1,500,70\n"
                    "\"НЧСЛ\",3,1.23457e+006,0\n"
                    "\"НЧСЛ\",3,99.995,0\n"
                    "\"СТАЖ\",1,\"01/03/2001\",\"31/08/2001\",\"\",\"\",\"\",0,0,\"\",\"\",0,0,\"\",0.00,0.00\n"));
  EXPECT_EQ(tree.readFile("hand.txt"), "");
}

// Whether a run left the file the test wrote before it (kOld) or replaced it
// with what a run without the fault writes (kNew).
enum class Left { kOld, kNew };

std::string strayTemporaries(const RunFixture& tree) {
  std::string stray;
  for (const std::string folder : {".", "zarplata", "gotprog/ok"}) {
    if (!std::filesystem::is_directory(tree.path(folder))) continue;
    for (const auto& entry : std::filesystem::directory_iterator(tree.path(folder))) {
      const std::string name = entry.path().filename().string();
      if (name.find(".pfreport-") != std::string::npos || name == ".pfreport.journal") stray += entry.path().string();
    }
  }
  return stray;
}

#ifndef _WIN32
TEST(PosixWholeRun, AFaultLeavesEachOutputOldOrReplacedWhole) {
  // A run of the small year without a fault gives the new outputs.
  RunFixture reference;
  writeSmallYear(reference);
  const auto expected = reference.run();
  ASSERT_EQ(expected.status, 0);
  const std::string newReport = reference.readFile("out.txt"), newList = reference.readFile("hand.txt");
  const std::string oneLine = listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95");
  auto link = [](const RunFixture& tree, const char* target, const std::string& at) {
    if (symlink(target, tree.path(at).c_str()) != 0) FAIL() << at;
  };

  struct Case {
    const char* what;
    std::function<void(const RunFixture&)> make;  // on a tree with old outputs
    int status;
    std::optional<std::string> out;  // none: the console of the run without a fault
    std::string err;
    Left report, list;
    RunFixture::Options options = {};
    bool holdFolder = false;  // another process holds the folder's lock meanwhile
  };
  const Case cases[] = {
      // /proc/self/mem opens, but reading it at offset 0 fails with EIO.
      // Neither the list's folder nor the sheets': a folder that is no data
      // folder, where a program started by a double click finds itself.
      {"no data folder", [](const RunFixture&) {}, 1, "",
       "pfreport: there is no gotprog/ok/cpisok: this is no data folder (it holds neither gotprog nor zarplata); "
       "start the program with -C and the data folder, or from pfdesk\n",
       Left::kOld, Left::kOld},
      {"no data folder, in Russian", [](const RunFixture&) {}, 1, "",
       "pfreport: нет gotprog/ok/cpisok: эта папка — не папка данных (в ней нет ни gotprog, ни zarplata); "
       "запустите программу с -C и папкой данных или через pfdesk\n",
       Left::kOld, Left::kOld, {.arguments = {"--lang", "ru"}}},
      {"list folder missing", [](const RunFixture& tree) { tree.makeDir("zarplata"); }, 1, "",
       "pfreport: cannot open gotprog/ok/cpisok: No such file or directory\n", Left::kOld, Left::kOld},
      {"a folder in place of the list", [](const RunFixture& tree) { tree.makeDir(kListPath); }, 1, "",
       "pfreport: cannot open gotprog/ok/cpisok: Is a directory\n", Left::kOld, Left::kOld},
      {"list unreadable",
       [&](const RunFixture& tree) {
         tree.makeDir("gotprog/ok");
         link(tree, "/proc/self/mem", kListPath);
       },
       1, "0\r\n", "pfreport: cannot read gotprog/ok/cpisok: Input/output error\n", Left::kOld, Left::kOld},
      {"two spellings of the list with different data",
       [&](const RunFixture& tree) {
         tree.writeFile(kListPath, oneLine);
         tree.writeFile("GOTPROG/OK/CPISOK", oneLine + oneLine);
       },
       1, "",
       "pfreport: GOTPROG/OK/CPISOK and gotprog/ok/cpisok are spellings of one name and hold different data; "
       "keep one\n",
       Left::kOld, Left::kOld},
      {"sheet folder missing", [&](const RunFixture& tree) { tree.writeFile(kListPath, oneLine); }, 1,
       "15\r\n15\r\n" + monthHeaders(1, 1), "pfreport: cannot open zarplata/vedzar.1: No such file or directory\n",
       Left::kOld, Left::kOld},
      {"a folder in place of a sheet",
       [](const RunFixture& tree) {
         tree.writeFile(kListPath, "");
         tree.makeDir("zarplata/vedzar.3");
       },
       1, "0\r\n" + monthHeaders(1, 3),
       "pfreport: cannot open zarplata/vedzar.3: Is a directory\n"
       "pfreport: 2 sheets did not exist and were created empty; run pfcheck for details\n",
       Left::kOld, Left::kOld},
      {"a link to nothing in place of a sheet: nothing is created through it",
       [&](const RunFixture& tree) {
         tree.writeFile(kListPath, "");
         tree.makeDir("zarplata");
         link(tree, "../elsewhere", "zarplata/vedzar.7");
       },
       1, "0\r\n" + monthHeaders(1, 7),
       "pfreport: cannot open zarplata/vedzar.7: a link to a file that does not exist\n"
       "pfreport: 6 sheets did not exist and were created empty; run pfcheck for details\n",
       Left::kOld, Left::kOld},
      {"sheet unreadable",
       [&](const RunFixture& tree) {
         tree.writeFile(kListPath, "");
         tree.makeDir("zarplata");
         link(tree, "/proc/self/mem", "zarplata/vedzar.2");
       },
       1, "0\r\n" + monthHeaders(1, 2),
       "pfreport: cannot read zarplata/vedzar.2: Input/output error\n"
       "pfreport: 1 sheet did not exist and was created empty; run pfcheck for details\n",
       Left::kOld, Left::kOld},
      {"another run holds the folder", writeSmallYear, 1, "", "pfreport: another run is using this folder\n",
       Left::kOld, Left::kOld, {}, true},
      {"out.txt a folder",
       [](const RunFixture& tree) {
         writeSmallYear(tree);
         std::filesystem::remove(tree.path("out.txt"));
         tree.makeDir("out.txt/inside");
       },
       2, std::nullopt, "pfreport: cannot write out.txt: Is a directory\n" + kSmallYearHints, Left::kOld, Left::kOld},
      {"hand.txt a folder",
       [](const RunFixture& tree) {
         writeSmallYear(tree);
         std::filesystem::remove(tree.path("hand.txt"));
         tree.makeDir("hand.txt/inside");
       },
       2, std::nullopt, "pfreport: cannot write hand.txt: Is a directory\n" + kSmallYearHints, Left::kOld, Left::kOld},
      {"a file-size limit below the report's size", writeSmallYear, 2, std::nullopt,
       "pfreport: cannot write out.txt: File too large\n" + kSmallYearHints, Left::kOld, Left::kOld,
       {.fileSizeLimit = 200}},
      {"out.txt a link: the link is replaced, not what it points to",
       [&](const RunFixture& tree) {
         writeSmallYear(tree);
         std::filesystem::remove(tree.path("out.txt"));
         tree.writeFile("elsewhere", "old report");
         link(tree, "elsewhere", "out.txt");
       },
       0, std::nullopt, kSmallYearHints + kBuiltInEmployer, Left::kNew, Left::kNew},
      {"temporary files of a run that was killed are removed",
       [](const RunFixture& tree) {
         writeSmallYear(tree);
         tree.writeFile(".out.txt.pfreport-AbC123", "half a report");
         tree.writeFile(".hand.txt.pfreport-x1y2z3", "");
       },
       0, std::nullopt, kSmallYearHints + kBuiltInEmployer, Left::kNew, Left::kNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture tree;
    tree.writeFile("out.txt", "old report");
    tree.writeFile("hand.txt", "old list");
    c.make(tree);
    const int held = c.holdFolder ? open(tree.dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (c.holdFolder) {
      ASSERT_EQ(flock(held, LOCK_EX), 0);
    }
    auto result = tree.run(c.options);
    if (held >= 0) close(held);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out ? *c.out : expected.out);
    EXPECT_EQ(result.err, c.err);
    if (!std::filesystem::is_directory(tree.path("out.txt"))) {
      EXPECT_EQ(tree.readFile("out.txt"), c.report == Left::kOld ? "old report" : newReport);
    }
    if (!std::filesystem::is_directory(tree.path("hand.txt"))) {
      EXPECT_EQ(tree.readFile("hand.txt"), c.list == Left::kOld ? "old list" : newList);
    }
    EXPECT_EQ(strayTemporaries(tree), "");
    EXPECT_FALSE(tree.exists("elsewhere") && tree.readFile("elsewhere") != "old report");
  }
}

TEST(PosixWholeRun, AnInputOrTheSettingsThatIsNoRegularFileIsRefusedAtOnce) {
  // What stands at the name, after links; a FIFO without a writer would hold
  // a reader that waits for one for ever.
  struct Kind {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string reason;
  };
  const Kind kinds[] = {
      {"a FIFO", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, "a FIFO, not a regular file"},
      {"a link to /dev/zero", [](const std::string& at) { ASSERT_EQ(symlink("/dev/zero", at.c_str()), 0); },
       "a device, not a regular file"},
      {"a socket",
       [](const std::string& at) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(at.size(), sizeof address.sun_path);
         at.copy(address.sun_path, at.size());
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(fd);
       },
       "a socket, not a regular file"},
      {"a link to nothing", [](const std::string& at) { ASSERT_EQ(symlink("nowhere", at.c_str()), 0); },
       "a link to a file that does not exist"},
      {"a folder", [](const std::string& at) { ASSERT_EQ(mkdir(at.c_str(), 0700), 0); }, "Is a directory"},
  };
  // Where it stands, and the console of the run up to there.
  struct Place {
    std::string file;
    std::string out;
  };
  const Place places[] = {
      {kListPath, ""},
      {"zarplata/vedzar.1", "0\r\n" + monthHeaders(1, 1)},
      {"pfreport.toml", ""},
  };
  for (const Place& place : places) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(kind.what + (" as " + place.file));
      RunFixture tree;
      tree.makeDir("gotprog/ok");
      tree.makeDir("zarplata");
      if (place.file != kListPath) tree.writeFile(kListPath, "");
      tree.writeFile("out.txt", "old report");
      kind.make(tree.path(place.file));
      const auto before = tree.snapshot();
      // A run that waits (on a FIFO without a writer, say) is ended after
      // 10 s by SIGKILL, and so fails here; no time is measured, which a
      // busy machine would make fail for nothing.
      auto result = tree.run({.signal = SIGKILL, .signalAfterMs = 10000});
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, place.out);
      EXPECT_EQ(result.err, "pfreport: cannot open " + place.file + ": " + kind.reason + "\n");
      EXPECT_EQ(tree.snapshot(), before);
      EXPECT_FALSE(tree.exists("hand.txt"));
    }
  }
}

TEST(PosixWholeRun, AnOutputIsWrittenOnlyWhereNothingOrARegularFileOrALinkStands) {
  // A FIFO, a socket or a device where an output belongs is left as it is,
  // and so is the other output: they are replaced together or not at all.
  RunFixture reference;
  writeSmallYear(reference);
  const auto expected = reference.run();
  ASSERT_EQ(expected.status, 0);
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string reason;
    mode_t kind;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, "a FIFO, not a regular file",
       S_IFIFO},
      {"a socket",
       [](const std::string& at) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(at.size(), sizeof address.sun_path);
         at.copy(address.sun_path, at.size());
         ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(fd);
       },
       "a socket, not a regular file", S_IFSOCK},
      {"a device (made only by root)",
       [](const std::string& at) { ASSERT_EQ(mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0); },
       "a device, not a regular file", S_IFCHR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.kind == S_IFCHR && geteuid() != 0) {
      GTEST_SKIP() << "making a device needs root; the other kinds were checked";
    }
    RunFixture tree;
    writeSmallYear(tree);
    tree.writeFile("hand.txt", "old list");
    c.make(tree.path("out.txt"));
    auto result = tree.run();
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(result.err, "pfreport: cannot write out.txt: " + c.reason + "\n" + kSmallYearHints);
    struct stat status;
    ASSERT_EQ(lstat(tree.path("out.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & S_IFMT, c.kind);
    EXPECT_EQ(tree.readFile("hand.txt"), "old list");
    EXPECT_EQ(strayTemporaries(tree), "");
  }
}

TEST(PosixWholeRun, AReplacedReportKeepsTheOldOnesMode) {
  for (mode_t mode : {0600, 0640}) {
    RunFixture tree;
    writeSmallYear(tree);
    tree.writeFile("out.txt", "old report");
    ASSERT_EQ(chmod(tree.path("out.txt").c_str(), mode), 0);
    ASSERT_EQ(tree.run().status, 0);
    struct stat status;
    ASSERT_EQ(stat(tree.path("out.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode);
  }
}
#endif  // !_WIN32

TEST(WholeRun, AnEmptyStubNeverHidesTheSheetCopiedInLater) {
  // A tree copied from DOS media mid-year has January to June; the first run
  // creates the missing months empty. The real sheets are copied in later,
  // in upper case beside those stubs; the next run must read them.
  const std::string list = listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95");
  RunFixture tree, whole;
  tree.writeFile("GOTPROG/OK/CPISOK", list);
  whole.writeFile("GOTPROG/OK/CPISOK", list);
  for (int month = 1; month <= 12; ++month) {
    const std::string sheet = "ZARPLATA/VEDZAR." + std::to_string(month);
    const std::string row = sheetRow({"15", std::to_string(month * 100)});
    if (month <= 6) tree.writeFile(sheet, row);
    whole.writeFile(sheet, row);
  }
  ASSERT_EQ(tree.run().status, 0);
  EXPECT_EQ(tree.listing("ZARPLATA"),
            "VEDZAR.1 VEDZAR.2 VEDZAR.3 VEDZAR.4 VEDZAR.5 VEDZAR.6 "
            "vedzar.10 vedzar.11 vedzar.12 vedzar.7 vedzar.8 vedzar.9");
  for (int month = 7; month <= 12; ++month) {
    const std::string sheet = "ZARPLATA/VEDZAR." + std::to_string(month);
    tree.writeFile(sheet, whole.readFile(sheet));
  }
  auto later = tree.run();
  auto expected = whole.run();
  EXPECT_EQ(later.status, 0);
  EXPECT_EQ(later.out, expected.out);
  EXPECT_EQ(tree.readFile("out.txt"), whole.readFile("out.txt"));
}

#ifndef _WIN32
TEST(PosixWholeRun, AFileSizeLimitWhileEntriesGoToTheTemporaryFile) {
  // 300,000 credited rows: past a quarter of a million the entries go to a
  // temporary file, whose first batch (4 MB) a 1 MB limit refuses. The run
  // keeps them in memory and goes on; out.txt then meets the limit too.
  RunFixture tree;
  std::string list;
  for (int key = 1; key <= 1000; ++key) list += listLine(std::to_string(key), "Ф", "И", "О", "112-233-445 95");
  tree.writeFile(kListPath, list);
  for (int month = 1; month <= 12; ++month) {
    std::string sheet;
    for (int row = 0; row < 25000; ++row) sheet += std::to_string(row % 1000 + 1) + ",1.5,,,,,,,,,,,,,,\n";
    tree.writeFile("zarplata/vedzar." + std::to_string(month), sheet);
  }
  tree.writeFile("out.txt", "old report");
  auto unlimited = tree.run();
  ASSERT_EQ(unlimited.status, 0);
  tree.writeFile("out.txt", "old report");
  auto result = tree.run({.fileSizeLimit = 1 << 20});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, unlimited.out);
  EXPECT_EQ(result.err, "pfreport: cannot write out.txt: File too large\n");
  EXPECT_EQ(tree.readFile("out.txt"), "old report");
  EXPECT_EQ(strayTemporaries(tree), "");
}

#endif  // !_WIN32

// The signals a run is stopped with, and the status it then ends with: on
// POSIX the signal's own; on Windows the console's Ctrl-Break and closing
// (CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT), after which the run ends with the
// status Ctrl-C gives (STATUS_CONTROL_C_EXIT).
#ifdef _WIN32
const int kSignals[] = {1, 2};
int stoppedStatus(int) { return static_cast<int>(0xC000013AU); }
#else
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int stoppedStatus(int signal) { return 128 + signal; }
#endif

// 2,000 persons, 12 sheets of 40,000 rows: a run long enough to be stopped
// anywhere.
void writeLongYear(const RunFixture& tree) {
  std::string list;
  for (int key = 1; key <= 2000; ++key) list += listLine(std::to_string(key), "Ф", "И", "О", "112-233-445 95");
  tree.writeFile(kListPath, list);
  for (int month = 1; month <= 12; ++month) {
    std::string sheet;
    for (int row = 0; row < 40000; ++row) sheet += std::to_string(row % 2000 + 1) + "," + std::to_string(row) + ".5,,,,7,,,,,,,,,,\r\n";
    tree.writeFile("zarplata/vedzar." + std::to_string(month), sheet);
  }
}

TEST(WholeRun, ASignalLeavesBothOutputsOldOrBothNew) {
  // Stopped at delays across the run, it ends as the signal ends it and
  // leaves out.txt and hand.txt both as they were or both as a whole run
  // writes them, and no stray file. A signal sent only after the run closed
  // its output finds it ended: such a step is not counted. (The step-by-step
  // test of the replacing below stops it at each step exactly.)
  RunFixture tree;
  writeLongYear(tree);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(tree.run().status, 0);
  const int runMs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
  const std::string newReport = tree.readFile("out.txt"), newList = tree.readFile("hand.txt");
  constexpr int kSteps = 10;  // a tenth of a run apart, from its start to its length
  int sent = 0;
  for (int step = 0; step <= kSteps; ++step) {
    const int signal = kSignals[step % std::size(kSignals)];
    SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(step * 100 / kSteps) + "% of a run");
    tree.writeFile("out.txt", "old report");
    tree.writeFile("hand.txt", "old list");
    auto result = tree.run({.signal = signal, .signalAfterMs = runMs * step / kSteps});
    const std::string report = tree.readFile("out.txt"), handList = tree.readFile("hand.txt");
    // The signal can meet a run that has begun to exit, which takes no
    // signal (under a sanitizer the exit's own checks take a while, and a
    // loaded machine makes a run's length vary by half), and the run ends as
    // a whole run: such a step is not counted, but at least half of them
    // must be stopped, so that a run that takes no signal fails.
    const bool ending = result.signalSent && result.status == 0 && report == newReport && handList == newList;
    if (result.signalSent && !ending) {
      ++sent;
      EXPECT_EQ(result.status, stoppedStatus(signal));
      EXPECT_TRUE((report == "old report" && handList == "old list") || (report == newReport && handList == newList));
    } else {
      EXPECT_EQ(result.status, 0);
      EXPECT_TRUE(report == newReport && handList == newList);
    }
    EXPECT_EQ(strayTemporaries(tree), "");
  }
  EXPECT_GE(sent, 5);
}

#ifndef _WIN32
// What the step hook below does in the run it is set in: at step of the
// file named stepFile, it raises stepSignal.
ReplacementStep stepToStop;
const char* stepFile = "";
int stepSignal = 0;
void raiseAtStep(ReplacementStep step, const std::string& path) {
  if (step == stepToStop && path == stepFile) std::raise(stepSignal);
}

TEST(PosixWholeRun, ASignalAtEachStepOfTheReplacingLeavesBothOutputsOldOrBothNew) {
  RunFixture reference;
  writeSmallYear(reference);
  ASSERT_EQ(reference.run().status, 0);
  const std::string newReport = reference.readFile("out.txt"), newList = reference.readFile("hand.txt");
  struct Case {
    const char* what;
    ReplacementStep step;
    const char* file;
    int signal;
    Left both;
  };
  const Case cases[] = {
      // A signal between the making and the registering waits for the registering.
      {"out.txt's temporary file made", ReplacementStep::kMade, "out.txt", SIGHUP, Left::kOld},
      {"hand.txt's temporary file made", ReplacementStep::kMade, "hand.txt", SIGINT, Left::kOld},
      {"out.txt's temporary file created", ReplacementStep::kCreated, "out.txt", SIGINT, Left::kOld},
      {"hand.txt's temporary file created", ReplacementStep::kCreated, "hand.txt", SIGTERM, Left::kOld},
      {"out.txt's temporary file flushed", ReplacementStep::kFinished, "out.txt", SIGHUP, Left::kOld},
      {"hand.txt's temporary file flushed, before the first rename", ReplacementStep::kFinished, "hand.txt", SIGINT,
       Left::kOld},
      // From the first rename to the last the signal waits.
      {"after the first rename, before the second", ReplacementStep::kRenamed, "out.txt", SIGTERM, Left::kNew},
      {"after the last rename", ReplacementStep::kRenamed, "hand.txt", SIGHUP, Left::kNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture tree;
    writeSmallYear(tree);
    tree.writeFile("out.txt", "old report");
    tree.writeFile("hand.txt", "old list");
    auto result = tree.runInProcess(Threads::kSeveral, [&] {
      stepToStop = c.step;
      stepFile = c.file;
      stepSignal = c.signal;
      setReplacementStepHook(raiseAtStep);
    });
    EXPECT_EQ(result.status, 128 + c.signal);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(tree.readFile("out.txt"), c.both == Left::kOld ? "old report" : newReport);
    EXPECT_EQ(tree.readFile("hand.txt"), c.both == Left::kOld ? "old list" : newList);
    EXPECT_EQ(strayTemporaries(tree), "");
  }
}

// What the hook below does in the run it is set in: once its outputs are
// being written, after the input phases, it runs the command secondRun
// names in the same folder and keeps its status and stderr there.
const char* secondRun = "";
void runSecondWhileWriting(ReplacementStep step, const std::string& path) {
  if (step != ReplacementStep::kCreated || path != "out.txt") return;
  const int status = std::system((std::string(secondRun) + " > /dev/null 2> second.err").c_str());
  std::ofstream("second.status") << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

TEST(PosixWholeRun, TheFolderStaysHeldWhileTheOutputsAreWritten) {
  // The run holds the folder's lock to its end: a pfreport or a pfimport
  // started while the first writes out.txt and hand.txt stops at once.
  const std::string import = std::string(PFIMPORT_BINARY) + " --month 3 march.csv";
  for (const std::string& second : {std::string(PFREPORT_BINARY), import}) {
    SCOPED_TRACE(second);
    RunFixture tree;
    writeSmallYear(tree);
    tree.writeFile("march.csv", "15;100;;;;;;;;;;;;;\n");
    const std::string march = tree.readFile("zarplata/vedzar.3");
    const auto result = tree.runInProcess(Threads::kSeveral, [&] {
      secondRun = second.c_str();
      setReplacementStepHook(runSecondWhileWriting);
    });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tree.readFile("second.status"), "1");
    const std::string program = second == PFREPORT_BINARY ? "pfreport" : "pfimport";
    EXPECT_EQ(tree.readFile("second.err"), program + ": another run is using this folder\n");
    EXPECT_EQ(tree.readFile("zarplata/vedzar.3"), march);
    EXPECT_FALSE(tree.exists("zarplata/vedzar.3.orig"));
  }
}

// The step of the outputs' replacing at which the run below ends as kill -9
// ends it, counted down.
int stepsBeforeKill = 0;
void killAtStep(ReplacementStep, const std::string&) {
  if (--stepsBeforeKill == 0) _exit(137);
}

TEST(PosixWholeRun, AKillAtEachStepOfTheReplacingThenARunLeavesBothOutputsOldOrBothNew) {
  // pfreport killed at each step of replacing its outputs (every file's
  // made, created, finished, kept aside and renamed, the journals, the
  // renames done); pfcheck says a set was interrupted, the next pfimport
  // finishes or undoes it and says which, leaving both outputs old or both
  // new and no stray file; pfreport then writes both from the data then.
  RunFixture reference;
  writeSmallYear(reference);
  ASSERT_EQ(reference.run().status, 0);
  const std::string newReport = reference.readFile("out.txt"), newList = reference.readFile("hand.txt");
  reference.writeFile("may.csv", "15;1;;;;;;;;;;;;;\n");
  ASSERT_EQ(reference.run({.binary = PFIMPORT_BINARY, .arguments = {"--month", "5", "may.csv"}}).status, 0);
  ASSERT_EQ(reference.run().status, 0);
  const std::string finalReport = reference.readFile("out.txt"), finalList = reference.readFile("hand.txt");
  bool completed = false;
  for (int step = 1; !completed && step < 100; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    RunFixture tree;
    writeSmallYear(tree);
    tree.writeFile("out.txt", "old report");
    tree.writeFile("hand.txt", "old list");
    const auto killed = tree.runInProcess(Threads::kSeveral, [step] {
      stepsBeforeKill = step;
      setReplacementStepHook(killAtStep);
    });
    completed = killed.status == 0;
    if (!completed) {
      ASSERT_EQ(killed.status, 137) << killed.err;
    }
    const bool journal = tree.exists(".pfreport.journal");
    const auto checked = tree.run({.binary = PFCHECK_BINARY});
    EXPECT_EQ(checked.err.find("pfcheck: an earlier run was stopped while ") != std::string::npos, journal)
        << checked.err;
    // pfimport, which writes neither output, finishes or undoes the set
    // first: both are then old or both new.
    tree.writeFile("may.csv", "15;1;;;;;;;;;;;;;\n");
    const auto imported = tree.run({.binary = PFIMPORT_BINARY, .arguments = {"--month", "5", "may.csv"}});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err.starts_with("pfimport: an earlier run was stopped while "), journal) << imported.err;
    const std::string report = tree.readFile("out.txt"), list = tree.readFile("hand.txt");
    const bool finished = imported.err.find("the replacing is now finished") != std::string::npos;
    EXPECT_TRUE(report == newReport && list == newList ? !journal || finished
                                                       : report == "old report" && list == "old list" && !finished);
    EXPECT_EQ(strayTemporaries(tree), "");
    const auto next = tree.run();
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(tree.readFile("out.txt") == finalReport);
    EXPECT_EQ(tree.readFile("hand.txt"), finalList);
    EXPECT_EQ(strayTemporaries(tree), "");
  }
  EXPECT_TRUE(completed);
}

TEST(PosixWholeRun, TheNextRunFinishesOrUndoesASetThatAKilledRunLeft) {
  // A set of a new list (kept as cpisok.orig) and a new January sheet, as
  // pfimport writes them, is killed (kill -9) at each of its steps in a
  // forked child; pfcheck then says what the next run will do and changes
  // nothing, and pfreport (or pfimport, every other step) does it, says
  // so, and converts the tree all old or all new, with no stray file.
  const std::string oldList = listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95");
  const std::string newList = oldList + listLine("16", "Петров", "Пётр", "Петрович", "123-456-789 01");
  const std::string oldSheet = sheetRow({"15", "100"}), newSheet = sheetRow({"15", "200"}) + sheetRow({"16", "300"});
  auto reportOf = [](const std::string& list, const std::string& sheet) {
    RunFixture reference;
    reference.writeFile("gotprog/ok/cpisok", list);
    reference.writeFile("zarplata/vedzar.1", sheet);
    EXPECT_EQ(reference.run().status, 0);
    return reference.readFile("out.txt");
  };
  const std::string oldReport = reportOf(oldList, oldSheet), newReport = reportOf(newList, newSheet);
  ASSERT_NE(oldReport, newReport);
  static int stepsLeft;
  bool completed = false;
  int finished = 0, undone = 0;
  for (int step = 1; !completed && step < 100; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    RunFixture tree;
    tree.writeFile("gotprog/ok/cpisok", oldList);
    tree.writeFile("zarplata/vedzar.1", oldSheet);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (chdir(tree.dir().c_str()) != 0) _exit(126);
      stepsLeft = step;
      setReplacementStepHook([](ReplacementStep, const std::string&) {
        if (--stepsLeft == 0) _exit(137);
      });
      ReplacementSet set;
      const std::size_t list = set.add("gotprog/ok/cpisok", {.keepOriginal = true});
      const std::size_t sheet = set.add("zarplata/vedzar.1", {.keepOriginal = true});
      if (set.open() != 0 || set.file(list).write(newList.data(), newList.size()) != 0 ||
          set.file(sheet).write(newSheet.data(), newSheet.size()) != 0) {
        _exit(1);
      }
      _exit(set.commit() == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    completed = WEXITSTATUS(status) == 0;
    if (!completed) {
      ASSERT_EQ(WEXITSTATUS(status), 137);
    }
    const auto left = tree.snapshot();
    const auto checked = tree.run({.binary = PFCHECK_BINARY});
    EXPECT_EQ(tree.snapshot(), left);
    const bool journal = left.contains(".pfreport.journal");
    const bool importing = step % 2 == 0;
    if (importing) tree.writeFile("march.csv", "15;1;;;;;;;;;;;;;\n");
    const auto next = importing ? tree.run({.binary = PFIMPORT_BINARY, .arguments = {"--month", "3", "march.csv"}})
                                : tree.run();
    const std::string program = importing ? "pfimport: " : "pfreport: ";
    const std::string files = "gotprog/ok/cpisok.orig, zarplata/vedzar.1.orig, gotprog/ok/cpisok, zarplata/vedzar.1";
    const bool wasFinished = next.err.starts_with(program + "an earlier run was stopped while replacing " + files +
                                                  "; the replacing is now finished, all of them are new\n");
    const bool wasUndone = next.err.starts_with(program + "an earlier run was stopped while writing " + files +
                                                "; what it wrote is removed, all of them are as they were\n");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(journal, wasFinished || wasUndone) << next.err;
    finished += wasFinished;
    undone += wasUndone;
    if (wasFinished) {
      EXPECT_NE(checked.err.find("pfcheck: an earlier run was stopped while replacing " + files +
                                 "; the next pfreport or pfimport here finishes the replacing"),
                std::string::npos)
          << checked.err;
    } else if (wasUndone) {
      EXPECT_NE(checked.err.find("pfcheck: an earlier run was stopped while writing " + files +
                                 "; the next pfreport or pfimport here removes what it wrote"),
                std::string::npos)
          << checked.err;
    }
    const bool allNew = tree.readFile("gotprog/ok/cpisok") == newList;
    EXPECT_EQ(tree.readFile("zarplata/vedzar.1"), allNew ? newSheet : oldSheet);
    EXPECT_EQ(tree.exists("gotprog/ok/cpisok.orig"), allNew);
    EXPECT_EQ(tree.exists("zarplata/vedzar.1.orig"), allNew);
    if (allNew) {
      EXPECT_EQ(tree.readFile("gotprog/ok/cpisok.orig"), oldList);
      EXPECT_EQ(tree.readFile("zarplata/vedzar.1.orig"), oldSheet);
    }
    if (!importing) {
      EXPECT_EQ(tree.readFile("out.txt"), allNew ? newReport : oldReport);
    }
    EXPECT_FALSE(wasFinished && !allNew);
    EXPECT_EQ(strayTemporaries(tree), "");
  }
  EXPECT_TRUE(completed);
  EXPECT_GE(finished, 3);
  EXPECT_GE(undone, 3);
}

TEST(PosixWholeRun, ASignalIgnoredFromTheStartStaysIgnored) {
  // As under nohup: SIGHUP is ignored when the run starts, and sent at
  // delays across the run; every run completes.
  RunFixture tree;
  writeLongYear(tree);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(tree.run().status, 0);
  const int runMs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
  const std::string newReport = tree.readFile("out.txt"), newList = tree.readFile("hand.txt");
  int sent = 0;
  for (int step = 1; step <= 9; step += 2) {
    SCOPED_TRACE("SIGHUP after " + std::to_string(step * 10) + "% of a run");
    tree.writeFile("out.txt", "old report");
    tree.writeFile("hand.txt", "old list");
    auto result = tree.run({.signal = SIGHUP, .signalAfterMs = runMs * step / 10, .ignoredSignal = SIGHUP});
    sent += result.signalSent;
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(tree.readFile("out.txt") == newReport);
    EXPECT_TRUE(tree.readFile("hand.txt") == newList);
    EXPECT_EQ(strayTemporaries(tree), "");
  }
  EXPECT_GE(sent, 2);
}

TEST(PosixWholeRun, OutOfMemoryAnywhereReplacesNoOutput) {
  // The Nth allocation of the run fails, for every N until the run no longer
  // needs that many, on one thread and on several.
  if (!failing_allocator::available) GTEST_SKIP() << "no failing allocator under ThreadSanitizer";
  for (Threads threads : {Threads::kSeveral, Threads::kOne}) {
    RunFixture tree;
    writeSmallYear(tree);
    long failing = 0;
    for (;; ++failing) {
      SCOPED_TRACE("allocation " + std::to_string(failing) + (threads == Threads::kOne ? ", one thread" : ""));
      tree.writeFile("out.txt", "old report");
      tree.writeFile("hand.txt", "old list");
      auto result = tree.runInProcess(threads, [&] { failing_allocator::allocationsLeft = failing; });
      if (result.status == 0) break;
      ASSERT_EQ(result.status, 2);
      EXPECT_EQ(result.err, "pfreport: out of memory\n");
      EXPECT_EQ(tree.readFile("out.txt"), "old report");
      EXPECT_EQ(tree.readFile("hand.txt"), "old list");
      EXPECT_EQ(strayTemporaries(tree), "");
      ASSERT_LT(failing, 100000);
    }
    EXPECT_GT(failing, 50);  // the sweep went through the whole run
  }
}
#endif  // !_WIN32

TEST(WholeRun, TheSettingsFileNamesTheEmployer) {
  const std::string settings =
      "[employer]\nregistration = \"087-654-321000\"\nname = \"ЗАО ВОСХОД\"\n[pack]\nnumber = 3\ndate = \"15/01/2002\"\n";
  // Found in any spelling, like the inputs.
  RunFixture tree, reference;
  writeSmallYear(tree);
  writeSmallYear(reference);
  tree.writeFile("PFREPORT.TOML", settings);
  auto result = tree.run();
  auto builtIn = reference.run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, builtIn.out);
  EXPECT_EQ(result.err, kSmallYearHints);
  std::string expected = reference.readFile("out.txt");
  const std::string oldHeader = dosText("\"012-345-678901\",\"ООО ЛУНДАР\"\n\"ПАЧК\",1,\"20/01/2002\",1\n");
  ASSERT_NE(expected.find(oldHeader), std::string::npos);
  expected.replace(expected.find(oldHeader), oldHeader.size(),
                   dosText("\"087-654-321000\",\"ЗАО ВОСХОД\"\n\"ПАЧК\",3,\"15/01/2002\",1\n"));
  EXPECT_EQ(tree.readFile("out.txt"), expected);

  // A bad file stops the run before anything is read, created or written.
  RunFixture bad;
  writeSmallYear(bad);
  bad.writeFile("out.txt", "old report");
  bad.writeFile("pfreport.toml", settings + "signature = \"x\"\n");
  const auto before = bad.snapshot();
  auto refused = bad.run();
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "pfreport.toml:7: unknown key 'signature' in [pack]\n");
  EXPECT_EQ(bad.snapshot(), before);
}

TEST(WholeRun, ASettingsFileTooLargeOrTooDeepStopsTheRunBeforeAnythingIsTouched) {
  struct Case {
    const char* what;
    std::string text;
    std::string err;
  };
  const Case cases[] = {
      // Read only as far as one byte past the limit.
      {"16 MB", std::string(16 << 20, '#'), "pfreport.toml: larger than 64 KiB; a settings file is a few lines\n"},
      {"64 KiB and a byte", std::string((64 << 10) + 1, '\n'),
       "pfreport.toml: larger than 64 KiB; a settings file is a few lines\n"},
      {"arrays nested 60,000 deep", "\n\nx = " + std::string(60000, '['),
       "pfreport.toml:3: nested deeper than 8 levels of tables, dotted keys or arrays; the settings need 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture tree;
    writeSmallYear(tree);
    tree.writeFile("out.txt", "old report");
    tree.writeFile("pfreport.toml", c.text);
    const auto before = tree.snapshot();
    auto result = tree.run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(tree.snapshot(), before);
  }
}

// The help names every file the run reads and writes, each at the start of
// its own line.
TEST(WholeRun, TheHelpNamesTheFilesReadAndWritten) {
  RunFixture tree;
  auto help = tree.run({.arguments = {"--help"}});
  EXPECT_EQ(help.status, 0);
  for (const char* file : {"gotprog/ok/cpisok ", "zarplata/vedzar.1 to zarplata/vedzar.12\n", "pfreport.toml ",
                           "out.txt ", "hand.txt "}) {
    EXPECT_NE(help.out.find(std::string("\n  ") + file), std::string::npos) << file;
  }
}

TEST(WholeRun, TheCommandLineRunsOnlyWithoutArgumentsOrWithAFolder) {
  RunFixture tree;
  writeSmallYear(tree);
  const auto before = tree.snapshot();
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string outStart, errStart;
  };
  const Case cases[] = {
      {{"--help"}, 0, "usage: pfreport [-C DIR] [--lang ru|en]\n", ""},
      {{"-h"}, 0, "usage: pfreport [-C DIR] [--lang ru|en]\n", ""},
      {{"--version"}, 0, "pfreport " PFREPORT_VERSION "\n", ""},
      {{"--frobnicate"}, 64, "", "pfreport: unknown argument '--frobnicate'\nusage: pfreport [-C DIR] [--lang ru|en]\n"},
      {{"--"}, 64, "", "pfreport: unknown argument '--'\nusage: pfreport [-C DIR] [--lang ru|en]\n"},
      {{"out.txt"}, 64, "", "pfreport: unknown argument 'out.txt'\nusage: pfreport [-C DIR] [--lang ru|en]\n"},
      {{"-C"}, 64, "", "pfreport: unknown argument '-C without a folder'\nusage: pfreport [-C DIR] [--lang ru|en]\n"},
      {{"--lang", "de"}, 64, "", "pfreport: unknown argument '--lang takes ru or en'\nusage: pfreport [-C DIR]"},
      {{"--lang"}, 64, "", "pfreport: unknown argument '--lang takes ru or en'\nusage: pfreport [-C DIR]"},
      {{"--lang", "ru", "-x"}, 64, "", "pfreport: неизвестный аргумент «-x»\nКак запускать: pfreport [-C ПАПКА]"},
      {{"-h", "--lang", "ru"}, 0, "Как запускать: pfreport [-C ПАПКА] [--lang ru|en]\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    auto result = tree.run({.arguments = c.arguments});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out.substr(0, c.outStart.size()), c.outStart);
    EXPECT_EQ(result.err.substr(0, c.errStart.size()), c.errStart);
    if (c.outStart.empty()) {
      EXPECT_EQ(result.out, "");
    }
    if (c.errStart.empty()) {
      EXPECT_EQ(result.err, "");
    }
    EXPECT_EQ(tree.snapshot(), before);  // nothing read, created or written
  }

  // -C works in the folder as if started there.
  RunFixture elsewhere, reference;
  writeSmallYear(reference);
  auto expected = reference.run();
  auto result = elsewhere.run({.arguments = {"-C", tree.dir()}});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, expected.out);
  EXPECT_EQ(tree.readFile("out.txt"), reference.readFile("out.txt"));
  EXPECT_EQ(elsewhere.listing(), "");
  auto missing = elsewhere.run({.arguments = {"-C", tree.path("nowhere")}});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "pfreport: cannot work in " + tree.path("nowhere") + ": No such file or directory\n");
}

// Russian changes the hints and nothing else: the progress on standard
// output and both files are the same bytes as in English.
TEST(WholeRun, RussianTellsTheHintsInRussianAndWritesTheSameBytes) {
  RunFixture english, russian;
  for (RunFixture* tree : {&english, &russian}) {
    tree->writeFile(kListPath, listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95") +
                                   listLine("27", "Петрова", "Мария", "Сергеевна", "123-456-789 01"));
    tree->writeFile("zarplata/vedzar.1", dosText("15,1000.50,0,0,0,0,0,0,0,0,0,0,0,0,0,\n"
                                                 "99,200,0,0,0,0,0,0,0,0,0,0,0,0,0,\n"
                                                 "98,300,0,0,0,0,0,0,0,0,0,0,0,0,0,\n"));
    for (int month = 2; month <= 12; ++month) tree->writeFile("zarplata/vedzar." + std::to_string(month), "");
  }
  auto inEnglish = english.run({.arguments = {"--lang", "en"}});
  auto inRussian = russian.run({.arguments = {"--lang", "ru"}});
  EXPECT_EQ(inRussian.status, 0);
  EXPECT_EQ(inRussian.out, inEnglish.out);
  EXPECT_EQ(russian.readFile("out.txt"), english.readFile("out.txt"));
  EXPECT_EQ(russian.readFile("hand.txt"), english.readFile("hand.txt"));
  EXPECT_EQ(inEnglish.err,
            "pfreport: 2 rows with amounts matched no person in the list; run pfcheck for details\n"
            "pfreport: out.txt carries the built-in employer 012-345-678901; name yours in pfreport.toml (see the "
            "README)\n");
  EXPECT_EQ(inRussian.err,
            "pfreport: суммы из 2 строк ведомостей не попали в отчёт: таких табельных номеров нет в списке; "
            "подробности покажет pfcheck\n"
            "pfreport: в out.txt записан встроенный страхователь 012-345-678901; укажите своего в pfreport.toml "
            "(см. README.ru.md)\n");
  // A failure, in Russian.
  RunFixture broken;
  broken.writeFile(kListPath, "");
  broken.makeDir("zarplata/vedzar.3");
  auto failed = broken.run({.arguments = {"--lang", "ru"}});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err,
            "pfreport: не удаётся открыть zarplata/vedzar.3: это папка\n"
            "pfreport: недостающие ведомости созданы пустыми (2 ведомости); подробности покажет pfcheck\n");
  // A settings problem, at its file and line.
  broken.writeFile("pfreport.toml", "[employer]\nregistration = \"087-654-321000\"\nname = \"ЗАО ВОСХОД\"\n[pack]\n"
                                    "number = 3\ndate = \"15/01/2002\"\nsignature = 1\n");
  auto unsettled = broken.run({.arguments = {"--lang", "ru"}});
  EXPECT_EQ(unsettled.status, 1);
  EXPECT_EQ(unsettled.err, "pfreport.toml:7: неизвестный ключ «signature» в [pack]\n");
}

// 250 persons, all reported; key 250 is credited 30 times, in several rows a month.
void writeLargeYear(const RunFixture& tree) {
  std::string list;
  for (int key = 1; key <= 250; ++key) list += listLine(std::to_string(key), "Фамилия", "Имя", "Отчество", "112-233-445 95");
  tree.writeFile(kListPath, list);
  for (int month = 1; month <= 12; ++month) {
    std::string sheet;
    for (int key = 1; key <= 250; ++key) sheet += sheetRow({std::to_string(key), std::to_string(month * 1000 + key)});
    for (int extra = 0; extra < (month <= 6 ? 3 : 2); ++extra) sheet += sheetRow({"250", "1.5"});
    tree.writeFile("zarplata/vedzar." + std::to_string(month), sheet);
  }
}

TEST(WholeRun, KeepsEveryPersonAndEveryEntry) {
  RunFixture tree;
  writeLargeYear(tree);
  auto result = tree.run();
  EXPECT_EQ(result.status, 0);
  const std::string report = tree.readFile("out.txt");
  auto count = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_NE(report.find(cp866("\"ТИПД\",\"ИНДС\",250\r\n")), std::string::npos);
  EXPECT_EQ(count(report, cp866("\"ИНДС\",")), 251u);  // 250 blocks and the header line
  EXPECT_EQ(count(report, cp866("\"СТАЖ\",")), 250u);
  EXPECT_EQ(count(report, cp866("\"НЧСЛ\",")), 250u * 12 + 30);
  // the last block: twelve monthly entries and the extra rows of each month
  std::string lastBlock = report.substr(report.find(cp866("\"ИНДС\",250,")));
  EXPECT_EQ(count(lastBlock, cp866("\"НЧСЛ\",1,")), 4u);
  EXPECT_EQ(count(lastBlock, cp866("\"НЧСЛ\",12,")), 3u);
  EXPECT_NE(lastBlock.find(cp866("\"НЧСЛ\",12,12250,0\r\n\"НЧСЛ\",12,1.5,0\r\n\"НЧСЛ\",12,1.5,0\r\n\"СТАЖ\"")),
            std::string::npos);
  EXPECT_EQ(count(result.out, cp866(" 250 1.5 0\r\n")), 30u);
  EXPECT_EQ(count(result.out, " 0\r\n"), 250u * 12 + 30);  // every credited row echoed
}

#ifndef _WIN32
TEST(PosixWholeRun, OnOneThreadTheRunIsTheSame) {
  // What a run does when it cannot start threads: every phase on one thread.
  struct Case {
    const char* what;
    int status;
    std::function<void(const RunFixture&)> write;
  };
  const Case cases[] = {
      {"small year", 0, writeSmallYear},
      {"large year", 0, writeLargeYear},
      {"sheet folder missing", 1,
       [](const RunFixture& tree) { tree.writeFile(kListPath, listLine("1", "A", "B", "C", "112-233-445 95")); }},
      {"sheet unreadable", 1,
       [](const RunFixture& tree) {
         writeSmallYear(tree);
         std::remove(tree.path("zarplata/vedzar.3").c_str());
         if (symlink("/proc/self/mem", tree.path("zarplata/vedzar.3").c_str()) != 0) FAIL();
       }},
      {"out.txt a folder", 2,
       [](const RunFixture& tree) {
         writeSmallYear(tree);
         tree.makeDir("out.txt/inside");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture threaded, single;
    c.write(threaded);
    c.write(single);
    auto expected = threaded.run();
    auto result = single.runOnOneThread();
    EXPECT_EQ(expected.status, c.status);
    EXPECT_EQ(result.status, expected.status);
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(result.err, expected.err);
    for (const char* file : {"out.txt", "hand.txt"}) {
      EXPECT_EQ(single.exists(file), threaded.exists(file)) << file;
      if (threaded.exists(file) && !std::filesystem::is_directory(threaded.path(file))) {
        EXPECT_EQ(single.readFile(file), threaded.readFile(file)) << file;
      }
    }
  }
}

TEST(PosixWholeRun, AConsoleClosedEarlyDoesNotStopTheRun) {
  RunFixture tree;
  writeLargeYear(tree);
  RunFixture reference;
  writeLargeYear(reference);
  ASSERT_EQ(reference.run().status, 0);

  auto result = tree.run({.closeOutputAfter = 1});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(tree.readFile("out.txt"), reference.readFile("out.txt"));
  EXPECT_TRUE(tree.exists("hand.txt"));
}

TEST(PosixWholeRun, AHundredMegabyteSheetWithoutALineFeedStreams) {
  RunFixture tree;
  tree.writeFile(kListPath, listLine("8", "Иванов", "Иван", "Петрович", "112-233-445 95"));
  tree.makeDir("zarplata");
  // A run forked from this same test process: the peak memory of a child
  // includes what it shared with its parent before it started pfreport.
  auto baseline = tree.run();
  ASSERT_EQ(baseline.status, 0);

  // Without a line end, the rest of each row is skipped 499 bytes at a time,
  // so a row of 15 columns and 499 more bytes reads as one row.
  const std::string row = "7,1.5,,,x,2,,,,,,,,,," + std::string(499, 'z');
  std::string block;
  while (block.size() < 1000000) block += row;
  {
    std::ofstream sheet(tree.path("zarplata/vedzar.1"), std::ios::binary);
    for (int i = 0; i < 100; ++i) sheet << block;
    sheet << "\n" << dosText("8,3,,,,,,,,,,,,,,\n");
  }
  auto result = tree.run();
  EXPECT_EQ(result.status, 0);
  // every row is key 7, which nobody has; the row after the one line feed is credited
  EXPECT_EQ(result.out, "8\r\n8\r\n\r\n\r\n1\r\n" + dosText("\"Иванов\",\"Иван\",\"Петрович\" 8 3 0\n") +
                            monthHeaders(2, 12) + summary(1));
  EXPECT_LT(result.maxResidentKb - baseline.maxResidentKb, 32 * 1024);
}
#endif  // !_WIN32

}  // namespace
