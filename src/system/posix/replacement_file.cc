#include "system/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "system/signal_cleanup.h"

namespace {

constexpr const char* kMark = ".pfreport-";

// The folder of path ("" for the working directory) and its last name.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a newly created file gets: 0666 less the process's umask.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// 0 when nothing, a regular file or (if allowed) a symbolic link stands at
// path, else why the file there must not be replaced.
int replaceable(const std::string& path, LinkAtPath link) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISREG(status.st_mode)) return 0;
  if (S_ISLNK(status.st_mode)) return link == LinkAtPath::kReplaced ? 0 : kIsLink;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (S_ISFIFO(status.st_mode)) return kIsFifo;
  if (S_ISSOCK(status.st_mode)) return kIsSocket;
  return kIsDevice;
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
    // A signal between the creating and the registering would leave the
    // file behind: it waits until both are done.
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
  // The disk's write-back of each completed 8 MB is started at once, so that
  // the flush at commit finds little left to do.
  constexpr std::uint64_t kWriteBackStep = 8 << 20;
  if (written_ - flushedFrom_ >= kWriteBackStep) {
    ::sync_file_range(file_.descriptor(), static_cast<off_t>(flushedFrom_), static_cast<off_t>(written_ - flushedFrom_),
                      SYNC_FILE_RANGE_WRITE);
    flushedFrom_ = written_;
  }
  return 0;
}

int ReplacementFile::finish() {
  if (!file_.isOpen()) return EBADF;
  const int fd = file_.descriptor();
  struct stat old;
  if (forcedMode_ >= 0) {
    if (::fchmod(fd, static_cast<mode_t>(forcedMode_)) != 0) return errno;
  } else if (::lstat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    // Another owner can be kept only with the right to give files away;
    // without it the file stays the run's own.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) return errno;
    if (::fchmod(fd, old.st_mode & 07777) != 0) return errno;
  } else if (::fchmod(fd, newFileMode()) != 0) {
    return errno;
  }
  if (::fsync(fd) != 0) return errno;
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
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    discard();
    return error;
  }
  unregisterTemporary(temporary_.c_str());
  temporary_.clear();
  finished_ = false;
  reach(ReplacementStep::kRenamed, path_);
  // The new name lasts through a power cut once the folder is flushed too.
  const std::string folder = folderOf(path_);
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

void ReplacementFile::discard() {
  file_.close();
  finished_ = false;
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    unregisterTemporary(temporary_.c_str());
    temporary_.clear();
  }
}

void removeStrayTemporaries(const std::string& path) {
  const std::string folder = folderOf(path);
  std::string prefix = ".";
  prefix += nameOf(path);
  prefix += kMark;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) return;
  while (dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) ::unlink((folder + entry->d_name).c_str());
  }
}
