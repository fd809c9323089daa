/*
 * Converts paths, error codes and file handles between the forms Win32 uses and those of the
 * portable code. Paths go out through widePath, which hands long ones to longForm, and come back
 * through utf8Path. createUniqueFile makes a file under a fresh name, and descriptorFor can then
 * take over its handle. The name counter is the only state kept between calls, and it is atomic.
 */
#include "system/windows/win32.h"

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cerrno>

namespace {

// Paths from this long on are given to Win32 with the \\?\ prefix: without it
// a path may not reach MAX_PATH (260) characters, and a folder being created
// 12 fewer. A path given so is taken as it stands, so it is made full first
// ('.' and '..' taken out, '\\' between the names).
constexpr std::size_t kLongPath = MAX_PATH - 12;

// Returns path unchanged when it has the prefix already or cannot be made full, leaving the
// caller's own Win32 call to report the trouble.
std::wstring longForm(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\")) return path;
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  // The first call counts the final NUL and a successful second one does not: "C:\a" gives 5, then
  // 4. A result of size or more means the path did not fit.
  if (written == 0 || written >= size) return path;
  full.resize(written);
  // The two leading backslashes give way to the prefix, so \\server\share\x becomes
  // \\?\UNC\server\share\x.
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
  return L"\\\\?\\" + full;
}

}  // namespace

std::wstring widePath(const std::string& path) {
  // MultiByteToWideChar treats a length of 0 as an error, so an empty path is answered here.
  if (path.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  // The length is counted in UTF-16 units after conversion, not in UTF-8 bytes; the long form
  // starts at 260 - 12 = 248.
  return wide.size() >= kLongPath ? longForm(wide) : wide;
}

std::string utf8Path(const wchar_t* text, int size) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, size, narrow.data(), bytes, nullptr, nullptr);
  // A length of -1 counts the final NUL.
  if (size < 0 && !narrow.empty() && narrow.back() == '\0') narrow.pop_back();
  return narrow;
}

// Several codes share one errno value, so a caller that must tell them apart checks the Win32 code
// first, as replaceable does for ERROR_FILE_NOT_FOUND.
int errnoFromWin32(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EWOULDBLOCK;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

// The descriptor still owns the handle, so callers must not close it themselves.
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

int descriptorFor(HANDLE handle, int flags) {
  // _O_BINARY keeps the C runtime from translating line ends in data passed through the
  // descriptor.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

HANDLE createUniqueFile(std::string& pattern, DWORD access, DWORD share, DWORD flags) {
  static std::atomic<unsigned> counter{0};
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Needs a pattern of at least six characters; with fewer the subtraction would wrap around.
  const std::size_t at = pattern.size() - 6;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // The counter moves on at every attempt, so retries and other threads within one clock tick
    // get different seeds; the process id helps keep processes apart.
    unsigned long long seed = GetTickCount64() * 2654435761ull + GetCurrentProcessId() * 40503ull +
                              counter.fetch_add(1) * 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < 6; ++i) {
      // Writes the seed's lowest base-36 digits, least significant first: a seed of 37 gives
      // "bbaaaa".
      pattern[at + i] = kLetters[seed % 36];
      seed /= 36;
    }
    HANDLE handle = CreateFileW(widePath(pattern).c_str(), access, share, nullptr, CREATE_NEW, flags, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    const DWORD error = GetLastError();
    // Only a name already taken is worth another try; any other error ends the search, with
    // GetLastError left for the caller.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}
