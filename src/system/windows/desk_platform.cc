/*
 * Gives a desktop program its Windows services: random bytes, a browser launch, folder listings
 * and facts, well-known folders, a private folder and a scratch stream. Paths come in as UTF-8 and
 * turn into UTF-16 just before each system call; those handed back are UTF-8 with '/' between the
 * names. Failures come back as errno values, an empty string or a null stream, so callers need no
 * Win32 codes. The functions keep no state between calls; makePrivateFolder draws its names from
 * randomBytes, and listFolder and pathFacts share unixSeconds.
 */
#include "system/desk_platform.h"

#include "system/windows/win32.h"

#include <bcrypt.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

int randomBytes(unsigned char* into, std::size_t size) {
  while (size > 0) {
    // The call takes a 32-bit length, so a larger size_t must be split before the cast: 2.5 MiB
    // goes as 1 MiB, 1 MiB and 0.5 MiB.
    const ULONG part = size > 1u << 20 ? 1u << 20 : static_cast<ULONG>(size);
    if (BCryptGenRandom(nullptr, into, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return EIO;
    into += part;
    size -= part;
  }
  return 0;
}

int openBrowser(const std::string& url) {
  const std::wstring wide = widePath(url);
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success as a value above 32; smaller ones are its own codes, not errno
  // values.
  return result > 32 ? 0 : EIO;
}

namespace {

std::int64_t unixSeconds(const FILETIME& time) {
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  // 100 ns ticks since 1601-01-01.
  return static_cast<std::int64_t>(value.QuadPart / 10000000ULL) - 11644473600LL;
}

}  // namespace

int listFolder(const std::string& path, std::vector<FolderEntry>& entries) {
  const std::string pattern = (path.empty() ? std::string(".") : path) + "/*";
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(widePath(pattern).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // No match for the pattern means an empty listing, while a missing folder fails with another
    // code, ERROR_PATH_NOT_FOUND.
    return error == ERROR_FILE_NOT_FOUND ? 0 : errnoFromWin32(error);
  }
  do {
    const std::string name = utf8Path(entry.cFileName);
    // In a do-while, continue still evaluates the condition, so the search moves on.
    if (name == "." || name == "..") continue;
    FolderEntry found;
    found.name = name;
    found.folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Widened before the shift, or the high half would be lost: high 1 and low 5 make 4294967301
    // bytes.
    found.size = found.folder ? 0 : (static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    found.modified = unixSeconds(entry.ftLastWriteTime);
    entries.push_back(std::move(found));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return 0;
}

std::string workingFolder() {
  wchar_t path[32768];
  const DWORD size = GetCurrentDirectoryW(32768, path);
  // When the buffer is too small the result is the size needed, and the buffer holds no path.
  if (size == 0 || size >= 32768) return "";
  std::string text = utf8Path(path, static_cast<int>(size));
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

std::string homeFolder() {
  wchar_t path[MAX_PATH];
  if (SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, path) != S_OK) return "";
  std::string text = utf8Path(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

int makePrivateFolder(std::string& path) {
  wchar_t temporary[MAX_PATH + 1];
  const DWORD size = GetTempPathW(MAX_PATH + 1, temporary);
  if (size == 0 || size > MAX_PATH) return ENOENT;
  std::string base = utf8Path(temporary, static_cast<int>(size));
  // Only a name already taken leads to another try; path changes only on success.
  for (int attempt = 0; attempt < 16; ++attempt) {
    unsigned char bytes[8];
    if (int error = randomBytes(bytes, sizeof bytes)) return error;
    char name[32];
    std::snprintf(name, sizeof name, "pfdesk-%02x%02x%02x%02x%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2],
                  bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    // In the user's own temporary folder, whose access list admits the user
    // alone; the new folder inherits it.
    if (CreateDirectoryW(widePath(base + name).c_str(), nullptr)) {
      // GetTempPathW ends its path with a backslash, so the name follows directly.
      path = base + name;
      for (char& c : path) {
        if (c == '\\') c = '/';
      }
      return 0;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return errnoFromWin32(GetLastError());
  }
  return EEXIST;
}

int removePath(const std::string& path) {
  const std::wstring wide = widePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return errnoFromWin32(GetLastError());
  // RemoveDirectoryW takes only an empty folder, so contents must be removed first.
  const BOOL removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(wide.c_str()) : DeleteFileW(wide.c_str());
  return removed ? 0 : errnoFromWin32(GetLastError());
}

std::FILE* scratchStream() {
  // tmpfile() of the C runtime makes its file in the root of the drive,
  // which a user may not write: the user's temporary folder instead, the
  // file deleted when closed (D) and kept in memory while it can (T).
  wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
  const DWORD size = GetTempPathW(MAX_PATH + 1, folder);
  // With 0 as its number, GetTempFileNameW picks an unused name and creates the file, which the
  // open below then reuses.
  if (size == 0 || size > MAX_PATH || GetTempFileNameW(folder, L"pfd", 0, name) == 0) return nullptr;
  return _wfopen(name, L"w+bTD");
}

int pathFacts(const std::string& path, FolderEntry& entry) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // On failure entry stays untouched; on success its name is still the caller's to set.
  if (!GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &data)) return errnoFromWin32(GetLastError());
  entry.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.size = entry.folder ? 0 : (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  entry.modified = unixSeconds(data.ftLastWriteTime);
  return 0;
}
