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

namespace {

// A path as Win32 names it (\\?\C:\... or \\?\UNC\server\..., or without the
// prefix) in the usual form, UTF-8 with '/' between the names.
std::string usualForm(std::wstring name) {
  if (name.starts_with(L"\\\\?\\UNC\\")) {
    name = L"\\\\" + name.substr(8);
  } else if (name.starts_with(L"\\\\?\\")) {
    name = name.substr(4);
  }
  for (wchar_t& c : name) {
    if (c == L'\\') c = L'/';
  }
  return utf8Path(name.data(), static_cast<int>(name.size()));
}

// The path of the file or folder at path after every link, as the system
// names it (GetFinalPathNameByHandleW); "" when nothing is there. Where the
// system names none (Wine 8 names no path longer than MAX_PATH), the full
// path as it stands.
std::string finalPath(const std::string& path) {
  const std::wstring wide = widePath(path);
  // No access asked: enough to learn the name, and a folder opens too.
  HANDLE handle = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return "";
  std::wstring name(MAX_PATH, L'\0');
  DWORD size = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
  if (size >= name.size()) {
    name.resize(size);
    size = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
  }
  CloseHandle(handle);
  if (size != 0 && size < name.size()) {
    name.resize(size);
    return usualForm(name);
  }
  const DWORD fullSize = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (fullSize == 0) return "";
  std::wstring full(fullSize, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), fullSize, full.data(), nullptr);
  if (written == 0 || written >= fullSize) return "";
  full.resize(written);
  return usualForm(full);
}

}  // namespace

std::string canonicalPath(const std::string& path) {
  if (std::string resolved = finalPath(path); !resolved.empty()) return resolved;
  const std::size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string resolved = finalPath(folder);
  if (resolved.empty()) return "";
  return resolved + (resolved.ends_with('/') ? "" : "/") + path.substr(slash == std::string::npos ? 0 : slash + 1);
}
