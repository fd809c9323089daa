#include "system/replacement_file.h"

#include <cerrno>

#include "system/replacement_platform.h"
#include "system/signal_cleanup.h"

namespace {

constexpr const char* kMark = ".pfreport-";

// The disk's write-back of each completed 8 MB is started at once, so that
// the flush at commit finds little left to do (5% off the time of a run
// that writes 290 MB, see docs/benchmarks.md).
constexpr std::uint64_t kWriteBackStep = 8 << 20;

}  // namespace

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of(kFolderSeparators);
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
std::string nameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of(kFolderSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {
ReplacementStepHook stepHook = nullptr;
}  // namespace

void reach(ReplacementStep step, const std::string& path) {
  if (stepHook != nullptr) stepHook(step, path);
}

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
    // A signal (a console event on Windows) between the creating and the
    // registering would leave the file behind: it waits until both are done.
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
  if (written_ - flushedFrom_ >= kWriteBackStep) {
    startWriteBack(file_, flushedFrom_, written_ - flushedFrom_);
    flushedFrom_ = written_;
  }
  return 0;
}

int ReplacementFile::finish() {
  if (!file_.isOpen()) return EBADF;
  if (int error = settleReplacement(file_, ownerPath_.empty() ? path_ : ownerPath_, forcedMode_, flush_)) {
    return error;
  }
  if (int error = file_.close()) {
    discard();
    return error;
  }
  finished_ = true;
  reach(ReplacementStep::kFinished, path_);
  return 0;
}

int ReplacementFile::commit(bool flushFolder) {
  if (!finished_) {
    if (int error = finish()) return error;
  }
  if (temporary_.empty()) return EBADF;
  if (int error = replaceable(path_, link_)) {
    discard();
    return error;
  }
  if (int error = renameOver(temporary_, path_, flushFolder)) {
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
    removeFile(temporary_);
    unregisterTemporary(temporary_.c_str());
    temporary_.clear();
  }
}

void removeStrayTemporaries(const std::string& path) {
  const std::string folder = folderOf(path);
  std::string prefix = ".";
  prefix += nameOf(path);
  prefix += kMark;
  for (const std::string& name : namesStartingWith(folder, prefix)) {
    // And the second name a ReplacementSet keeps an old file under until its
    // journal goes (system/replacement_set.cc), once no journal needs it.
    if (name.size() == prefix.size() + 6 || name == prefix + "kept") removeFile(folder + name);
  }
}
