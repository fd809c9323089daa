#include "system/file.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "system/windows/win32.h"

namespace {

// The standard streams carry bytes, as on POSIX: in the C runtime's text
// mode "\n" would go out as "\r\n". Set before main, for every program.
const bool kBinaryStreams = [] {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return true;
}();

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether a folder on the way to path is a file: where POSIX says ENOTDIR,
// Windows says only that the path was not found.
bool fileOnTheWay(const std::wstring& path) {
  for (std::size_t end = path.find_last_of(L"/\\"); end != std::wstring::npos && end > 0;
       end = path.find_last_of(L"/\\", end - 1)) {
    const DWORD attributes = GetFileAttributesW(path.substr(0, end).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  return false;
}

// What a path whose open failed with error holds: a link whose target is
// gone gives kLinkToNothing, a folder EISDIR, a file where a folder of the
// path belongs ENOTDIR, else error as an errno value.
int openFailure(DWORD error, const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (error == ERROR_FILE_NOT_FOUND || error == ERROR_FILE_EXISTS)) {
      return kLinkToNothing;
    }
  } else if (error == ERROR_PATH_NOT_FOUND && fileOnTheWay(path)) {
    return ENOTDIR;
  }
  return errnoFromWin32(error);
}

// The error for an open handle that is not a file on a disk, or 0.
int notRegular(HANDLE handle) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      return 0;
    case FILE_TYPE_PIPE:
      return kIsFifo;
    default:
      return kIsDevice;
  }
}

// 0 when this process may create a file in folder (its access list grants
// FILE_ADD_FILE to the process's token, as the creation would ask), else
// EACCES, or the errno value of a question that could not be asked.
int mayAddFile(const std::wstring& folder) {
  constexpr SECURITY_INFORMATION kAsked = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                          DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  GetFileSecurityW(folder.c_str(), kAsked, nullptr, 0, &size);
  if (size == 0) return errnoFromWin32(GetLastError());
  std::vector<char> descriptor(size);
  if (!GetFileSecurityW(folder.c_str(), kAsked, descriptor.data(), size, &size)) return errnoFromWin32(GetLastError());
  HANDLE process = nullptr, token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process)) {
    return errnoFromWin32(GetLastError());
  }
  // AccessCheck takes an impersonation token.
  const BOOL duplicated = DuplicateToken(process, SecurityImpersonation, &token);
  CloseHandle(process);
  if (!duplicated) return errnoFromWin32(GetLastError());
  GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  DWORD wanted = FILE_ADD_FILE;
  MapGenericMask(&wanted, &mapping);
  PRIVILEGE_SET privileges{};
  DWORD privilegesSize = sizeof privileges, granted = 0;
  BOOL allowed = FALSE;
  const BOOL asked = AccessCheck(descriptor.data(), token, wanted, &mapping, &privileges, &privilegesSize, &granted,
                                 &allowed);
  const DWORD error = GetLastError();
  CloseHandle(token);
  if (!asked) return errnoFromWin32(error);
  return allowed ? 0 : EACCES;
}

}  // namespace

int File::adoptForReading(int fd, const std::string& path, File& into) {
  if (fd < 0) return openFailure(GetLastError(), widePath(path));
  File file(fd, true);
  if (int error = notRegular(handleOf(fd))) return error;
  into = std::move(file);
  return 0;
}

namespace {

// A descriptor for reading path, opened with disposition, or -1 with
// GetLastError() saying why.
int openHandle(const std::wstring& path, DWORD disposition) {
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  return descriptorFor(handle, _O_RDONLY);
}

}  // namespace

int File::openForReading(const std::string& path, File& into, bool& created) {
  const std::wstring wide = widePath(path);
  int fd = openHandle(wide, OPEN_EXISTING);
  created = fd < 0 && GetLastError() == ERROR_FILE_NOT_FOUND;
  if (created) {
    // CREATE_NEW fails where a link to nothing stands: nothing is created
    // through it.
    fd = openHandle(wide, CREATE_NEW);
  }
  const int error = adoptForReading(fd, path, into);
  if (error != 0) created = false;
  return error;
}

int File::openExisting(const std::string& path, File& into) {
  return adoptForReading(openHandle(widePath(path), OPEN_EXISTING), path, into);
}

int File::checkCreatable(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      File target;
      if (openExisting(path, target) == kLinkToNothing) return kLinkToNothing;
    }
    return EEXIST;
  }
  const std::size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const DWORD folderAttributes = GetFileAttributesW(widePath(folder).c_str());
  if (folderAttributes == INVALID_FILE_ATTRIBUTES) return errnoFromWin32(GetLastError());
  if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) return ENOTDIR;
  return mayAddFile(widePath(folder));
}

int File::createUnique(std::string& pattern, File& into) {
  // WRITE_DAC, which a file's owner always may ask, lets a ReplacementFile
  // keep its file to the owner alone (forceMode).
  HANDLE handle = createUniqueFile(pattern, GENERIC_READ | GENERIC_WRITE | WRITE_DAC, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   FILE_ATTRIBUTE_NORMAL);
  if (handle == INVALID_HANDLE_VALUE) return errnoFromWin32(GetLastError());
  const int fd = descriptorFor(handle, _O_RDWR);
  if (fd < 0) return EMFILE;
  into = File(fd, true);
  return 0;
}

int File::lockFolder(const std::string& path, File& into) {
  // A folder cannot be locked itself on Windows: the lock is on a hidden
  // file in it, .pfreport.lock, which goes when the last run that has it
  // open closes it (FILE_FLAG_DELETE_ON_CLOSE, also at the process's end
  // however it ends), so a run leaves the folder as it found it. Every run
  // opens it sharing everything, so that a second run opens the same file
  // and finds it locked.
  std::string lockPath = path;
  if (!lockPath.empty() && lockPath.back() != '/' && lockPath.back() != '\\') lockPath += '/';
  lockPath += ".pfreport.lock";
  HANDLE handle = CreateFileW(widePath(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return errnoFromWin32(GetLastError());
  const int fd = descriptorFor(handle, _O_RDWR);
  if (fd < 0) return EMFILE;
  into = File(fd, true);
  OVERLAPPED whole{};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
    const DWORD error = GetLastError();
    return error == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : errnoFromWin32(error);
  }
  return 0;
}

File File::standardOutput() { return File(_fileno(stdout), false); }

int File::read(char* into, std::size_t capacity, std::size_t& got) {
  got = 0;
  DWORD size = 0;
  const DWORD asked = capacity > (1u << 30) ? (1u << 30) : static_cast<DWORD>(capacity);
  if (!ReadFile(handleOf(fd_), into, asked, &size, nullptr)) {
    const DWORD error = GetLastError();
    // A pipe whose writer has gone has ended.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    return errnoFromWin32(error);
  }
  got = size;
  return 0;
}

int File::write(const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD asked = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handleOf(fd_), data, asked, &written, nullptr)) return errnoFromWin32(GetLastError());
    if (written == 0) return ENOSPC;
    data += written;
    size -= written;
  }
  return 0;
}

int File::close() {
  if (fd_ < 0) return 0;
  int fd = fd_;
  fd_ = -1;
  if (!owned_) return 0;
  return _close(fd) == 0 ? 0 : errno;
}
