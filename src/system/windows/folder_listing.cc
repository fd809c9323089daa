/*
 * Looks up what is on disk: how a folder spells a name, whether a path is a folder or an empty
 * file, and whether two files hold equal bytes. Each question goes to Win32 afresh through
 * widePath, and nothing is kept between calls. Only spellings tells a failure from a negative
 * answer; the other three say false for a path they cannot query.
 */
#include "system/folder_listing.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "system/windows/win32.h"

namespace {

// Folds only A to Z, byte by byte, so "ReadMe" matches "README" while letters outside ASCII must
// have identical UTF-8 bytes.
bool sameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Fetches the attributes along with the size; data is filled only when this returns true.
bool sizeOf(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  return GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

Handle openToRead(const std::string& path) {
  HANDLE handle = CreateFileW(widePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, which is not null: turned into null here,
  // it makes the Handle test false and keeps HandleCloser from running on it.
  return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

}  // namespace

// Appends to found without clearing it, and sets error only when returning false. Where a folder
// holds both "Data" and "data", asking for "DATA" adds both.
bool spellings(const std::string& folder, const std::string& name, std::vector<std::string>& found, int& error) {
  const std::string pattern = (folder.empty() ? std::string(".") : folder) + "/*";
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(widePath(pattern).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD why = GetLastError();
    // An empty folder has no entry at all (not even . on some file systems).
    if (why == ERROR_FILE_NOT_FOUND || why == ERROR_NO_MORE_FILES) return true;
    error = errnoFromWin32(why);
    return false;
  }
  do {
    const std::string entryName = utf8Path(entry.cFileName);
    if (sameIgnoringAsciiCase(entryName, name)) found.push_back(entryName);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return true;
}

bool isFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isEmpty(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return sizeOf(path, data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && data.nFileSizeHigh == 0 &&
         data.nFileSizeLow == 0;
}

bool sameBytes(const std::string& a, const std::string& b) {
  WIN32_FILE_ATTRIBUTE_DATA dataA, dataB;
  if (!sizeOf(a, dataA) || !sizeOf(b, dataB)) return false;
  if ((dataA.dwFileAttributes | dataB.dwFileAttributes) & FILE_ATTRIBUTE_DIRECTORY) return false;
  if (dataA.nFileSizeHigh != dataB.nFileSizeHigh || dataA.nFileSizeLow != dataB.nFileSizeLow) return false;
  Handle fileA = openToRead(a), fileB = openToRead(b);
  if (!fileA || !fileB) return false;
  std::vector<char> blockA(1 << 16), blockB(1 << 16);
  for (;;) {
    DWORD gotA = 0, gotB = 0;
    if (!ReadFile(fileA.get(), blockA.data(), static_cast<DWORD>(blockA.size()), &gotA, nullptr)) return false;
    if (gotA == 0) return true;
    // Asks b for exactly as many bytes as a gave, so the two blocks stay in step even after a
    // short read.
    if (!ReadFile(fileB.get(), blockB.data(), gotA, &gotB, nullptr) || gotB != gotA) return false;
    if (!std::equal(blockA.begin(), blockA.begin() + gotA, blockB.begin())) return false;
  }
}
