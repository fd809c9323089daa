#include "system/replacement_file.h"

#include <cerrno>
#include <vector>

#include "system/signal_cleanup.h"
#include "system/windows/win32.h"
// After windows.h, which it needs.
#include <aclapi.h>

// As on POSIX, but: the new file gets no owner or mode of the old one (a
// file's access on Windows is its folder's inherited access list, which a
// new file in the same folder gets too), and forceMode knows one mode, that
// of a file for its owner alone (no bit for the group or others): an access
// list of its own that grants this user everything and no one else anything;
// the flush is FlushFileBuffers, and the rename MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, which returns only once
// the new name is on the disk.

namespace {

constexpr const char* kMark = ".pfreport-";

// The folder of path ("" for the working directory), with its separator,
// and its last name.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
std::string nameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// 0 when nothing, a regular file or (if allowed) a link stands at path, else
// why the file there must not be replaced.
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

ReplacementStepHook stepHook = nullptr;

void reach(ReplacementStep step, const std::string& path) {
  if (stepHook != nullptr) stepHook(step, path);
}

}  // namespace

void setReplacementStepHook(ReplacementStepHook hook) { stepHook = hook; }

int ReplacementFile::create(const std::string& path, LinkAtPath link) {
  discard();
  if (int error = replaceable(path, link)) return error;
  path_ = path;
  link_ = link;
  temporary_ = folderOf(path);
  temporary_ += ".";
  temporary_ += nameOf(path);
  temporary_ += kMark;
  temporary_ += "XXXXXX";
  {
    // A control event between the creating and the registering would leave
    // the file behind: it waits until both are done.
    SignalHold hold;
    if (int error = File::createUnique(temporary_, file_)) {
      temporary_.clear();
      return error;
    }
    reach(ReplacementStep::kMade, path);
    registerTemporary(temporary_.c_str());
  }
  written_ = flushedFrom_ = 0;
  finished_ = false;
  reach(ReplacementStep::kCreated, path_);
  return 0;
}

int ReplacementFile::write(const char* data, std::size_t size) {
  if (!file_.isOpen()) return EBADF;
  if (int error = file_.write(data, size)) return error;
  written_ += size;
  return 0;
}

int ReplacementFile::finish() {
  if (!file_.isOpen()) return EBADF;
  if (forcedMode_ >= 0 && (forcedMode_ & 077) == 0) {
    if (int error = keepToOwner(handleOf(file_.descriptor()))) return error;
  }
  if (!FlushFileBuffers(handleOf(file_.descriptor()))) return errnoFromWin32(GetLastError());
  if (int error = file_.close()) {
    discard();
    return error;
  }
  finished_ = true;
  reach(ReplacementStep::kFinished, path_);
  return 0;
}

int ReplacementFile::commit() {
  if (!finished_) {
    if (int error = finish()) return error;
  }
  if (temporary_.empty()) return EBADF;
  if (int error = replaceable(path_, link_)) {
    discard();
    return error;
  }
  if (!MoveFileExW(widePath(temporary_).c_str(), widePath(path_).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const int error = errnoFromWin32(GetLastError());
    discard();
    return error;
  }
  unregisterTemporary(temporary_.c_str());
  temporary_.clear();
  finished_ = false;
  reach(ReplacementStep::kRenamed, path_);
  return 0;
}

void ReplacementFile::discard() {
  file_.close();
  finished_ = false;
  if (!temporary_.empty()) {
    DeleteFileW(widePath(temporary_).c_str());
    unregisterTemporary(temporary_.c_str());
    temporary_.clear();
  }
}

void removeStrayTemporaries(const std::string& path) {
  const std::string folder = folderOf(path);
  std::string prefix = ".";
  prefix += nameOf(path);
  prefix += kMark;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(widePath(folder + prefix + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = utf8Path(entry.cFileName);
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) DeleteFileW(widePath(folder + name).c_str());
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}
