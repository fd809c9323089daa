#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "system/file.h"

// A file that replaces the one at path whole, or not at all. The bytes go to
// a temporary file beside it, named .NAME.pfreport-XXXXXX so that a person
// who sees one knows what it is; commit() flushes it to disk, gives it the
// owner and mode of the file it replaces (or the usual mode of a new file)
// and renames it over path; finish() does all but the renaming ahead, so
// that commit() then takes no time. If path is a link, the link itself is replaced,
// never what it points to. Until then the old file stays as it was: a
// failed write, a discard(), the File's end or a signal that ends the run
// (see signal_cleanup.h) removes the temporary file; after a crash or a
// power cut, at most the stray temporary file is left, which
// removeStrayTemporaries() clears. Every operation gives 0 or an errno value.
// What may stand at the path a ReplacementFile replaces, besides nothing and
// a regular file: a symbolic link (itself replaced), or not.
enum class LinkAtPath { kReplaced, kRefused };

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile() { discard(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Refuses, before anything is created, a path where neither nothing nor
  // a regular file stands: a folder (EISDIR), a FIFO, a device or a socket
  // (kIsFifo, kIsDevice, kIsSocket), and with LinkAtPath::kRefused a
  // symbolic link (kIsLink); commit() looks again before it renames.
  int create(const std::string& path, LinkAtPath link = LinkAtPath::kReplaced);
  // The mode the file gets at commit, instead of the old file's.
  void forceMode(unsigned mode) { forcedMode_ = static_cast<int>(mode); }
  // The owner, group and mode (on Windows the access list) the file gets
  // are those of the file at path, not of the one it replaces (a copy kept
  // as NAME.orig takes them from the file it copies).
  void takeOwnerFrom(const std::string& path) { ownerPath_ = path; }
  // finish() does not flush it to disk (a file only a crash needs, whose
  // loss in a power cut costs nothing).
  void skipFlush() { flush_ = false; }
  const std::string& path() const { return path_; }
  bool finished() const { return finished_; }
  // The temporary file, "" when there is none.
  const std::string& temporary() const { return temporary_; }
  int write(const char* data, std::size_t size);
  // The bytes are all written: the temporary file gets its owner and mode
  // and is flushed to disk and closed. Once only; commit() does it if not done.
  int finish();
  // flushFolder false: the new name is left for the caller to flush with
  // its folder (syncFolder), as a ReplacementSet does once for all its renames.
  int commit(bool flushFolder = true);
  void discard();

 private:
  std::string path_;
  std::string ownerPath_;
  std::string temporary_;
  File file_;
  std::uint64_t written_ = 0;
  std::uint64_t flushedFrom_ = 0;  // write-back has been started for the bytes before
  int forcedMode_ = -1;
  bool finished_ = false;
  bool flush_ = true;
  LinkAtPath link_ = LinkAtPath::kReplaced;
};

// The moments of a replacement at which a test acts (raises a signal, say):
// the temporary file of path made but not yet registered for removal (under
// the hold that makes a signal wait for the registering), created, finished,
// and renamed over path; in a ReplacementSet (system/replacement_set.h) also
// the old file at path kept aside, the journal at path written before the
// renames, and the renames done with the journal at path not yet removed.
// The programs set no hook; a test sets one in the process it starts.
enum class ReplacementStep { kMade, kCreated, kFinished, kRenamed, kKeptAside, kJournaled, kDone };
using ReplacementStepHook = void (*)(ReplacementStep step, const std::string& path);
void setReplacementStepHook(ReplacementStepHook hook);

// Removes the temporary files that runs which never finished left beside
// path: those named .NAME.pfreport-XXXXXX, and .NAME.pfreport-kept (an old
// file's second name in a ReplacementSet; called only once the set's
// journal, if any, has been met: see recoverInterruptedSet).
void removeStrayTemporaries(const std::string& path);
