// What a ReplacementFile asks of Windows (system/replacement_platform.h).

#include <cerrno>
#include <vector>

#include "system/replacement_platform.h"
#include "system/windows/win32.h"
// After windows.h, which it needs.
#include <aclapi.h>

// As on POSIX, but: the new file gets the old one's access list (its own,
// or the folder's inherited one, as the old file has it) and no owner, and
// forceMode knows one mode, that
// of a file for its owner alone (no bit for the group or others): an access
// list of its own that grants this user everything and no one else anything;
// the flush is FlushFileBuffers, and the rename MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, which returns only once
// the new name is on the disk. The write-back every 8 MB starts nothing:
// Win32 has no call that starts it without waiting (FlushFileBuffers waits
// for all of it, which would stop the writing 8 MB at a time), and the
// system's cache already writes a file's changed pages behind within
// seconds of their writing, which is what the early start buys on Linux.

namespace {

// Gives the file of handle an access list of its own (nothing inherited)
// that lets this process's user alone at it; 0 or an errno value.
int keepToOwner(HANDLE handle) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return errnoFromWin32(GetLastError());
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<char> user(size);
  const BOOL got = size != 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
  const DWORD tokenError = GetLastError();
  CloseHandle(token);
  if (!got) return errnoFromWin32(tokenError);
  PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  std::vector<char> list(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
  ACL* acl = reinterpret_cast<ACL*>(list.data());
  if (!InitializeAcl(acl, static_cast<DWORD>(list.size()), ACL_REVISION) ||
      !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid)) {
    return errnoFromWin32(GetLastError());
  }
  const DWORD error = SetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, acl, nullptr);
  return error == ERROR_SUCCESS ? 0 : errnoFromWin32(error);
}

// Gives the file of handle the access list of the file at path (a copy
// kept as NAME.orig, or a file replacing it, is no more open than the file
// was): inherited from the folder as that one's is, or its own. 0 when no
// file stands at path (the folder's list applies) or this system keeps no
// access lists; else 0 or an errno value.
int takeAccessOf(HANDLE handle, const std::string& path) {
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD got = GetNamedSecurityInfoW(widePath(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                          nullptr, &list, nullptr, &descriptor);
  if (got == ERROR_FILE_NOT_FOUND || got == ERROR_PATH_NOT_FOUND || got == ERROR_NOT_SUPPORTED ||
      got == ERROR_CALL_NOT_IMPLEMENTED || got == ERROR_INVALID_FUNCTION) {
    return 0;
  }
  if (got != ERROR_SUCCESS) return errnoFromWin32(got);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  const SECURITY_INFORMATION kind = DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED)
                                                                     ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                     : UNPROTECTED_DACL_SECURITY_INFORMATION);
  const DWORD set = list == nullptr ? ERROR_SUCCESS : SetSecurityInfo(handle, SE_FILE_OBJECT, kind, nullptr, nullptr, list, nullptr);
  LocalFree(descriptor);
  return set == ERROR_SUCCESS || set == ERROR_NOT_SUPPORTED || set == ERROR_CALL_NOT_IMPLEMENTED ? 0 : errnoFromWin32(set);
}

}  // namespace

const char* const kFolderSeparators = "/\\";

int replaceable(const std::string& path, LinkAtPath link) {
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : errnoFromWin32(error);
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return link == LinkAtPath::kReplaced ? 0 : kIsLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
  return 0;
}

void startWriteBack(const File&, std::uint64_t, std::uint64_t) {}

int settleReplacement(const File& file, const std::string& path, int forcedMode, bool flush) {
  if (forcedMode >= 0 && (forcedMode & 077) == 0) {
    if (int error = keepToOwner(handleOf(file.descriptor()))) return error;
  } else if (forcedMode < 0) {
    if (int error = takeAccessOf(handleOf(file.descriptor()), path)) return error;
  }
  if (!flush) return 0;
  return FlushFileBuffers(handleOf(file.descriptor())) ? 0 : errnoFromWin32(GetLastError());
}

// Moved: a file another program holds open without sharing its deletion
// cannot be, and is then left as it is.
int keepAside(const std::string& path, const std::string& aside) {
  if (MoveFileExW(widePath(path).c_str(), widePath(aside).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  // Held open by another program: the file may not be replaced, as when
  // the rename over it fails.
  const DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION ? EACCES : errnoFromWin32(error);
}

// MoveFileExW with MOVEFILE_WRITE_THROUGH has made every name lasting.
int syncFolder(const std::string&) { return 0; }

void removeEmptyFolder(const std::string& path) { RemoveDirectoryW(widePath(path).c_str()); }

int renameOver(const std::string& temporary, const std::string& path, bool) {
  return MoveFileExW(widePath(temporary).c_str(), widePath(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : errnoFromWin32(GetLastError());
}

void removeFile(const std::string& path) { DeleteFileW(widePath(path).c_str()); }

std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(widePath(folder + prefix + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = utf8Path(entry.cFileName);
    if (name.starts_with(prefix)) names.push_back(std::move(name));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}
