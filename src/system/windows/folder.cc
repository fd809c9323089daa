#include "system/folder.h"

#include <cerrno>

#include "system/windows/win32.h"

int createFolders(const std::string& path) {
  // Each prefix that ends before a separator, then path itself; a drive
  // ("C:") or the root is never created.
  for (std::size_t end = path.find_first_of("/\\", 1);; end = path.find_first_of("/\\", end + 1)) {
    const std::string part = path.substr(0, end);
    if (!part.empty() && part.back() != ':' && !CreateDirectoryW(widePath(part).c_str(), nullptr)) {
      const DWORD error = GetLastError();
      if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) return errnoFromWin32(error);
    }
    if (end == std::string::npos) break;
  }
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return errnoFromWin32(GetLastError());
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ENOTDIR;
}

int changeFolder(const std::string& path) {
  if (SetCurrentDirectoryW(widePath(path).c_str())) return 0;
  const DWORD error = GetLastError();
  // A file where a folder is asked for.
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ENOTDIR;
  return errnoFromWin32(error);
}

bool somethingAt(const std::string& path) { return GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string canonicalPath(const std::string& path) {
  // The full path, '.' and '..' taken out; links are not followed (a
  // junction or a symbolic link in a payroll folder is rare on Windows).
  const std::wstring wide = widePath(path);
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return "";
  std::wstring full(size, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (written == 0 || written >= size) return "";
  full.resize(written);
  for (wchar_t& c : full) {
    if (c == L'\\') c = L'/';
  }
  return utf8Path(full.data(), static_cast<int>(full.size()));
}
