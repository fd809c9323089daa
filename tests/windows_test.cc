// What only the Windows build does, run under Wine by scripts/test.sh: a
// folder named in Cyrillic, an output another program holds open, the
// folder lock that leaves nothing behind, paths longer than MAX_PATH and
// links in canonicalPath, the programs' texts handed to a console as
// Unicode. Ctrl-Break is WholeRun's signal test.

#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "run_fixture.h"
#include "system/file.h"
#include "system/folder.h"
#include "system/replacement_file.h"
#include "test_trees.h"

namespace {

std::wstring wide(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

// Key 15 in the list, paid 100 in January: the console lines are those of
// WholeRun.FindsUpperCaseFoldersAndFiles.
void writeOnePerson(const RunFixture& tree, const std::string& folder) {
  tree.writeFile(folder + "/gotprog/ok/cpisok", listLine("15", "Иванов", "Иван", "Петрович", "112-233-445 95"));
  tree.writeFile(folder + "/zarplata/vedzar.1", sheetRow({"15", "100"}));
}
const std::string kOnePersonConsole = "15\r\n15\r\n\r\n\r\n1\r\n" +
                                      dosText("\"Иванов\",\"Иван\",\"Петрович\" 15 100 0\n") + monthHeaders(2, 12) +
                                      summary(1);

// The bytes of the file at path, read through the system layer (UTF-8
// paths); "(none)" when it cannot be opened.
std::string contentOf(const std::string& path) {
  File file;
  if (File::openExisting(path, file) != 0) return "(none)";
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; file.read(buffer, sizeof buffer, got) == 0 && got > 0;) bytes.append(buffer, got);
  return bytes;
}

// The folder of this test program, where the programs it runs are built.
std::wstring programFolder() {
  wchar_t name[MAX_PATH * 4];
  const DWORD size = GetModuleFileNameW(nullptr, name, MAX_PATH * 4);
  const std::wstring path(name, size);
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// Each program's usage, in Russian, written to a console whose code page
// (1252) has no Cyrillic letter: UTF-8 bytes would show as "Ñ‚Ðµ..." there
// (U+00D1 U+201A U+00D0 U+00B5), the text handed over as UTF-16 shows as it
// is. The console is this process's, read back from a screen buffer of its
// own that the program takes as its standard output and error. Wine gives a
// console only to a program started on a terminal (without a display), so
// scripts/windows.sh runs the suite under script(1).
TEST(WindowsConsole, EachProgramHandsItsTextsToTheConsoleAsUnicode) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            &inherited, CONSOLE_TEXTMODE_BUFFER, nullptr);
  DWORD mode = 0;
  if (screen == INVALID_HANDLE_VALUE || !GetConsoleMode(screen, &mode)) {
    GTEST_SKIP() << "no console: under Wine, start the suite on a terminal (error " << GetLastError() << ")";
  }
  const UINT codePage = GetConsoleOutputCP();
  SetConsoleOutputCP(1252);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &info));
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  for (const wchar_t* program : {L"pfreport.exe", L"pfcheck.exe", L"pfimport.exe"}) {
    SCOPED_TRACE(std::string(program, program + std::wcslen(program)));
    DWORD done = 0;
    FillConsoleOutputCharacterW(screen, L' ', cells, COORD{0, 0}, &done);
    SetConsoleCursorPosition(screen, COORD{0, 0});
    std::wstring commandLine = L"\"" + programFolder() + program + L"\" --lang ru --help";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = screen;
    startup.hStdError = screen;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                               &process));
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(status, 0u);
    std::wstring shown(cells, L' ');
    ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, shown.data(), cells, COORD{0, 0}, &done));
    EXPECT_NE(shown.find(L"этот текст"), std::wstring::npos);  // the usage's --help line
    EXPECT_EQ(shown.find(L"\u00D1"), std::wstring::npos);      // Ñ: no UTF-8 byte shown as a character
  }
  SetConsoleOutputCP(codePage);
  CloseHandle(screen);
}

TEST(WindowsRun, EachProgramWorksInAFolderNamedInCyrillicWithASpace) {
  RunFixture tree;
  writeOnePerson(tree, "data");
  tree.writeFile("data/export/jan.csv", "15;100;;;;;;;;;;;;;\n");
  // Named through the wide API: the fixture's own files take narrow names.
  ASSERT_TRUE(MoveFileW(wide(tree.path("data")).c_str(), wide(tree.path("Зарплата 2001")).c_str()));

  auto report = tree.run({.arguments = {"-C", "Зарплата 2001"}});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(report.out, kOnePersonConsole);
  EXPECT_NE(contentOf(tree.path("Зарплата 2001/out.txt")), "(none)");
  EXPECT_NE(contentOf(tree.path("Зарплата 2001/hand.txt")), "(none)");

  auto check = tree.run({.binary = PFCHECK_BINARY, .arguments = {"-C", "Зарплата 2001"}});
  EXPECT_EQ(check.err, "");
  EXPECT_NE(check.out.find("Persons: 1 in the list, 1 reported, 0 not reported"), std::string::npos) << check.out;

  auto imported = tree.run({.binary = PFIMPORT_BINARY, .arguments = {"-C", "Зарплата 2001", "--month", "2",
                                                                     "export/jan.csv"}});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(contentOf(tree.path("Зарплата 2001/zarplata/vedzar.2")),
            "15,100.00,0.00,0.00,,0.00,,,,0.00,0.00,0.00,,,,\r\n");

  auto missing = tree.run({.arguments = {"-C", "Зарплата 2002"}});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "pfreport: cannot work in Зарплата 2002: No such file or directory\n");
}

// A program that reads out.txt and keeps it open without letting it be
// deleted (no FILE_SHARE_DELETE, as many editors open a file) keeps it from
// being replaced: the run says so and, since the two outputs are replaced
// together or not at all, leaves both as they were and no temporary file.
TEST(WindowsRun, AnOutputHeldOpenByAnotherProgramIsLeftAsItWas) {
  RunFixture tree;
  writeOnePerson(tree, ".");
  tree.writeFile("out.txt", "old report");
  tree.writeFile("hand.txt", "old list");
  HANDLE held = CreateFileW(wide(tree.path("out.txt")).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  auto result = tree.run();
  CloseHandle(held);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, kOnePersonConsole);
  EXPECT_EQ(result.err.rfind("pfreport: cannot write out.txt: Permission denied\n", 0), 0u) << result.err;
  EXPECT_EQ(tree.readFile("out.txt"), "old report");
  EXPECT_EQ(tree.readFile("hand.txt"), "old list");
  EXPECT_EQ(tree.listing().find(".pfreport"), std::string::npos) << tree.listing();

  // Let go, the file is replaced by the next run.
  auto again = tree.run();
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(tree.readFile("out.txt"), "old report");
}

// pfimport's last sheet held open by the spreadsheet that shows it: the
// list and the first sheet, moved aside before it, are put back, so that
// every file is as it was, with no copy, temporary file or journal left.
TEST(WindowsRun, AnImportWhoseLastFileIsHeldOpenReplacesNone) {
  RunFixture tree;
  tree.writeFile("list.csv", "5;Ли;;;1;;1;;;;;1.2.1990;;;;;;;;;;;;;\n");
  tree.writeFile("jan.csv", "5;1;;;;;;;;;;;;;\n");
  tree.writeFile("gotprog/ok/cpisok", "old list");
  tree.writeFile("zarplata/vedzar.1", "old January");
  tree.writeFile("zarplata/vedzar.2", "old February");
  const auto before = tree.snapshot();
  HANDLE held = CreateFileW(wide(tree.path("zarplata/vedzar.2")).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  auto result = tree.run({.binary = PFIMPORT_BINARY,
                          .arguments = {"--list", "list.csv", "--month", "1", "jan.csv", "--month", "2", "jan.csv"}});
  CloseHandle(held);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "pfimport: cannot write zarplata/vedzar.2: Permission denied; nothing replaced\n");
  EXPECT_EQ(tree.snapshot(), before);
}

// Whether the file at path has an access list of its own (nothing
// inherited) of one entry; its number of entries in entries.
bool keptToOne(const std::string& path, DWORD& entries) {
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(wide(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list,
                            nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  entries = list == nullptr ? 0 : list->AceCount;
  LocalFree(descriptor);
  return (control & SE_DACL_PROTECTED) != 0 && entries == 1;
}

// A list kept to its user alone (an access list of its own that grants this
// user everything, no one else anything), imported in place: the copy kept
// as cpisok.orig and the new list are kept to that user as well.
TEST(WindowsRun, AnImportInPlaceKeepsTheListsAccessList) {
  RunFixture tree;
  tree.writeFile("gotprog/ok/cpisok", dosText("5,Ли,,,1,,1,-,,,,01.02.90,,,,,,,,,,,,,\n"));
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<char> user(size);
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, user.data(), size, &size));
  CloseHandle(token);
  PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  std::vector<char> list(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
  ACL* acl = reinterpret_cast<ACL*>(list.data());
  ASSERT_TRUE(InitializeAcl(acl, static_cast<DWORD>(list.size()), ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid));
  std::wstring path = wide(tree.path("gotprog/ok/cpisok"));
  DWORD entries = 0;
  if (SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, acl, nullptr) != ERROR_SUCCESS ||
      !keptToOne(tree.path("gotprog/ok/cpisok"), entries)) {
    GTEST_SKIP() << "this system keeps no access list of a file's own (Wine 8 does not), so none can be copied";
  }
  auto result = tree.run({.binary = PFIMPORT_BINARY, .arguments = {"--list", "gotprog/ok/cpisok"}});
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* file : {"gotprog/ok/cpisok", "gotprog/ok/cpisok.orig"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(keptToOne(tree.path(file), entries)) << entries << " entries";
  }
}

// The folder lock is a hidden file that goes with the last handle to it: a
// second run finds the folder held while the first has it, and a run leaves
// the folder as it found it.
TEST(WindowsRun, TheFolderLockLeavesNothingBehind) {
  RunFixture tree;
  writeOnePerson(tree, ".");
  const auto before = tree.snapshot();
  auto checked = tree.run({.binary = PFCHECK_BINARY});
  EXPECT_EQ(checked.err, "");
  EXPECT_EQ(tree.snapshot(), before);

  File held;
  ASSERT_EQ(File::lockFolder(tree.dir(), held), 0);
  EXPECT_TRUE(tree.exists(".pfreport.lock"));
  auto refused = tree.run();
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "pfreport: another run is using this folder\n");
  held.close();
  EXPECT_EQ(tree.snapshot(), before);

  auto reported = tree.run();
  EXPECT_EQ(reported.status, 0) << reported.err;
  EXPECT_FALSE(tree.exists(".pfreport.lock"));
}

// Paths of more than MAX_PATH characters: the system layer gives Win32 the
// \\?\ form of a full path, which has no such limit.
TEST(WindowsSystem, PathsLongerThanMaxPath) {
  RunFixture tree;
  std::string deep = tree.dir();
  for (int level = 0; level < 14; ++level) deep += "/a-folder-of-twenty-";
  ASSERT_GT(deep.size(), static_cast<std::size_t>(MAX_PATH));
  ASSERT_EQ(createFolders(deep), 0);
  EXPECT_TRUE(somethingAt(deep));

  const std::string file = deep + "/out.txt";
  ReplacementFile replacement;
  ASSERT_EQ(replacement.create(file), 0);
  ASSERT_EQ(replacement.write("new bytes", 9), 0);
  ASSERT_EQ(replacement.commit(), 0);
  EXPECT_EQ(contentOf(file), "new bytes");
  ASSERT_EQ(replacement.create(file), 0);
  ASSERT_EQ(replacement.write("newer", 5), 0);
  ASSERT_EQ(replacement.commit(), 0);
  EXPECT_EQ(contentOf(file), "newer");

  const std::string canonical = canonicalPath(file);
  EXPECT_TRUE(canonical.ends_with("/a-folder-of-twenty-/out.txt")) << canonical;
  EXPECT_EQ(canonicalPath(deep + "/./missing.txt"), canonical.substr(0, canonical.size() - 7) + "missing.txt");

  File lock;
  EXPECT_EQ(File::lockFolder(deep, lock), 0);
  EXPECT_TRUE(somethingAt(deep + "/.pfreport.lock"));
  lock.close();
  EXPECT_FALSE(somethingAt(deep + "/.pfreport.lock"));

  // The fixture's removal does not reach so deep: the file and the folders
  // go here, deepest first, by their \\?\ names; nothing else is left in them.
  auto longName = [](std::string path) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return L"\\\\?\\" + wide(path);
  };
  EXPECT_TRUE(DeleteFileW(longName(file).c_str()));
  for (std::string folder = deep; folder.size() > tree.dir().size(); folder.erase(folder.rfind('/'))) {
    EXPECT_TRUE(RemoveDirectoryW(longName(folder).c_str())) << folder;
  }
}

// canonicalPath follows a symbolic link as the system resolves it.
TEST(WindowsSystem, CanonicalPathFollowsALink) {
  RunFixture tree;
  tree.writeFile("real/list", "1\n");
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  if (!CreateSymbolicLinkW(wide(tree.path("link")).c_str(), wide(tree.path("real")).c_str(),
                           SYMBOLIC_LINK_FLAG_DIRECTORY | kUnprivileged)) {
    GTEST_SKIP() << "no symbolic link can be made here (error " << GetLastError() << ")";
  }
  if (GetFileAttributesW(wide(tree.path("link/list")).c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "the link was made, but no path through it opens (error " << GetLastError()
                 << "): Wine 8 keeps a link as a reparse point it does not follow";
  }
  const std::string real = canonicalPath(tree.path("real"));
  ASSERT_NE(real, "");
  EXPECT_TRUE(real.ends_with("/real")) << real;
  EXPECT_EQ(canonicalPath(tree.path("link/list")), real + "/list");
  EXPECT_EQ(canonicalPath(tree.path("link/out.txt")), real + "/out.txt");
  EXPECT_EQ(canonicalPath(tree.path("missing/out.txt")), "");
}

}  // namespace
