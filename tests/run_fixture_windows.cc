// The fixture's runs on Windows: the program started by CreateProcessW in
// the directory, its standard output and error read through pipes; a
// signal is a console control event, delivered as a console delivers it.
// What only POSIX gives (a file size limit, a pipe closed early, a signal
// ignored from the start, a run forked from this process) is not offered:
// the tests that need it are built on POSIX alone.

#include "run_fixture.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

// Delivers a console control event to the process as a console does (on
// Ctrl-Break, or when it is closed): a thread started in it at the system's
// control routine (kernel32's CtrlRoutine), which calls the handlers the
// process registered with SetConsoleCtrlHandler, last registered first; the
// routine is at the same address in every process, as the system's
// libraries are. False when no thread could be started (the process has
// ended).
bool deliverControlEvent(HANDLE process, DWORD event) {
  const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
  if (routine == nullptr) return false;
  void* const argument = reinterpret_cast<void*>(static_cast<std::uintptr_t>(event));
  HANDLE thread = CreateRemoteThread(process, nullptr, 0, routine, argument, 0, nullptr);
  if (thread == nullptr) return false;
  CloseHandle(thread);
  return true;
}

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

// Reads the pipe until its writer is gone; sets begun when the first bytes
// come.
void drain(HANDLE pipe, std::string& into, HANDLE begun) {
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    into.append(buffer, got);
    if (begun != nullptr) SetEvent(begun);
  }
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

// Windows has no root; modesBindRoot is POSIX's.
bool RunFixture::modesCanBindRoot() { return false; }

RunFixture::Result RunFixture::run(const Options& options) const {
  if (options.closeOutputAfter != 0 || options.fileSizeLimit != 0 || options.ignoredSignal != 0 ||
      options.modesBindRoot) {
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
  // Under Wine on a busy machine a start has failed once, right after a
  // process had ended: it is tried three times before the test fails.
  BOOL started = FALSE;
  DWORD startError = 0;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, wide(dir_).c_str(),
                             &startup, &process);
    if (!started) startError = GetLastError();
  }
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  CloseHandle(input);
  Result result;
  // The event comes after the delay, and not before the run's first output:
  // a process still starting under Wine takes the event with the system's
  // own handling, which there ends it with status 0 (Windows gives the
  // status Ctrl-C gives, as the run's handler does).
  HANDLE outputBegun = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread out(drain, outRead, std::ref(result.out), outputBegun);
  std::thread err(drain, errRead, std::ref(result.err), nullptr);
  if (started && options.signal != 0 &&
      WaitForSingleObject(process.hProcess, static_cast<DWORD>(options.signalAfterMs)) == WAIT_TIMEOUT) {
    HANDLE beganOrEnded[] = {outputBegun, process.hProcess};
    if (WaitForMultipleObjects(2, beganOrEnded, FALSE, INFINITE) == WAIT_OBJECT_0) {
      result.signalSent = deliverControlEvent(process.hProcess, static_cast<DWORD>(options.signal));
    }
  }
  out.join();
  err.join();
  CloseHandle(outputBegun);
  if (!started) throw std::runtime_error("CreateProcessW failed with error " + std::to_string(startError));
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.status = static_cast<int>(status);
  return result;
}
