// The fixture's runs on Windows: the program started by CreateProcessW in
// the directory, its standard output and error read through pipes; a
// signal is Ctrl-Break, sent to the run's own process group. What only
// POSIX gives (a file size limit, a pipe closed early, a signal ignored from
// the start, a run forked from this process) is not offered: the tests that
// need it are built on POSIX alone.

#include "run_fixture.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

// One argument of a command line as the C runtime's parser splits it again:
// quoted when it holds a blank or a quote or is empty, with the backslashes
// before a quote doubled.
std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring text = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    text += c;
  }
  text.append(backslashes * 2, L'\\');
  return text + L"\"";
}

// The folder of this test program, where the programs it runs are built.
std::wstring programFolder() {
  wchar_t name[MAX_PATH * 4];
  const DWORD size = GetModuleFileNameW(nullptr, name, MAX_PATH * 4);
  std::wstring path(name, size);
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// Reads the pipe until its writer is gone.
void drain(HANDLE pipe, std::string& into) {
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
  CloseHandle(pipe);
}

}  // namespace

RunFixture::RunFixture() {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::filesystem::path candidate =
        temporary / ("pfreport-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
    if (std::filesystem::create_directory(candidate)) {
      dir_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("no test folder could be made");
}

RunFixture::Result RunFixture::run(const Options& options) const {
  if (options.closeOutputAfter != 0 || options.fileSizeLimit != 0 || options.ignoredSignal != 0) {
    throw std::logic_error("a run option that only POSIX offers");
  }
  std::wstring commandLine = quoted(programFolder() + wide(options.binary));
  for (const std::string& argument : options.arguments) commandLine += L" " + quoted(wide(argument));

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(&outRead, &outWrite, &inherited, 0) || !CreatePipe(&errRead, &errWrite, &inherited, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0,
                             nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  // A run to be sent Ctrl-Break leads a process group of its own, so that
  // the event goes to it alone.
  const DWORD flags = options.signal != 0 ? CREATE_NEW_PROCESS_GROUP : 0;
  // Under Wine on a busy machine a start has failed once, right after a
  // process had ended: it is tried three times before the test fails.
  BOOL started = FALSE;
  DWORD startError = 0;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, wide(dir_).c_str(),
                             &startup, &process);
    if (!started) startError = GetLastError();
  }
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  CloseHandle(input);
  Result result;
  std::thread out(drain, outRead, std::ref(result.out));
  std::thread err(drain, errRead, std::ref(result.err));
  if (started && options.signal != 0 &&
      WaitForSingleObject(process.hProcess, static_cast<DWORD>(options.signalAfterMs)) == WAIT_TIMEOUT) {
    result.signalSent = GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId) != 0;
  }
  out.join();
  err.join();
  if (!started) throw std::runtime_error("CreateProcessW failed with error " + std::to_string(startError));
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.status = static_cast<int>(status);
  return result;
}
