#include "system/replacement_set.h"

#include <cerrno>
#include <new>
#include <string_view>

#include "system/folder.h"
#include "system/replacement_platform.h"
#include "system/signal_cleanup.h"

// The journal is text, one line an entry, fields apart by tabs (no member's
// path holds a tab or a line end):
//   pfreport replacement set
//   preparing | renaming
//   folder PATH                         made by the set
//   file PATH TEMPORARY ASIDE           TEMPORARY and ASIDE empty while preparing;
//                                       ASIDE empty when no file stood at PATH
//   end
// A set renames its copies kept as NAME.orig first, and the journal lists
// its files in the order of the renames.

namespace {

constexpr const char* kJournalName = ".pfreport.journal";
constexpr std::string_view kHead = "pfreport replacement set\n";
// Where a file being replaced stays until the set is committed: .NAME then
// this (never a stray temporary's six characters).
constexpr const char* kAsideMark = ".pfreport-kept";

ReplacementFaultHook faultHook = nullptr;

std::string asideOf(const std::string& path) { return folderOf(path) + "." + nameOf(path) + kAsideMark; }

struct Journal {
  bool renaming = false;
  std::vector<std::string> folders;
  struct Entry {
    std::string path, temporary, aside;
  };
  std::vector<Entry> files;
};

// The journal names its files from its own folder (the data folder), so
// that the names hold wherever the folder is found again.
std::string fromFolder(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.starts_with(folder) ? path.substr(folder.size()) : path;
}
std::string inFolder(std::string_view path, const std::string& folder) {
  const bool absolute = path.starts_with('/') || path.starts_with('\\') || (path.size() > 1 && path[1] == ':');
  return path.empty() || absolute ? std::string(path) : folder + std::string(path);
}

std::string journalText(const Journal& journal, const std::string& folder) {
  std::string text(kHead);
  text += journal.renaming ? "renaming\n" : "preparing\n";
  for (const std::string& made : journal.folders) text += "folder\t" + fromFolder(made, folder) + "\n";
  for (const Journal::Entry& entry : journal.files) {
    text += "file\t" + fromFolder(entry.path, folder) + "\t" + fromFolder(entry.temporary, folder) + "\t" +
            fromFolder(entry.aside, folder) + "\n";
  }
  return text + "end\n";
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

// false when text is no whole journal; its names are read from folder.
bool parseJournal(std::string_view text, Journal& into, const std::string& folder) {
  if (!text.starts_with(kHead)) return false;
  text.remove_prefix(kHead.size());
  bool ended = false;
  bool first = true;
  for (std::string_view line : split(text, '\n')) {
    if (ended) return line.empty();
    const std::vector<std::string_view> fields = split(line, '\t');
    if (first) {
      if (line != "renaming" && line != "preparing") return false;
      into.renaming = line == "renaming";
      first = false;
    } else if (fields[0] == "folder" && fields.size() == 2 && !fields[1].empty()) {
      into.folders.push_back(inFolder(fields[1], folder));
    } else if (fields[0] == "file" && fields.size() == 4 && !fields[1].empty()) {
      into.files.push_back({inFolder(fields[1], folder), inFolder(fields[2], folder), inFolder(fields[3], folder)});
    } else if (line == "end") {
      ended = true;
    } else {
      return false;
    }
  }
  return false;
}

int readJournal(const std::string& path, std::string& text) {
  File file;
  if (int error = File::openExisting(path, file)) return error;
  char block[4096];
  for (;;) {
    std::size_t got = 0;
    if (int error = file.read(block, sizeof block, got)) return error;
    if (got == 0) break;
    text.append(block, got);
  }
  return file.close();
}

// Puts back every file the set had replaced, from where it was kept aside,
// and removes what the set made: its temporary files, the new files where
// none stood, the folders. 0, or the first put-back that failed (failed
// names its file).
int undo(const Journal& journal, std::string& failed) {
  int first = 0;
  for (auto entry = journal.files.rbegin(); entry != journal.files.rend(); ++entry) {
    const bool temporaryStands = !entry->temporary.empty() && somethingAt(entry->temporary);
    if (!entry->aside.empty() && somethingAt(entry->aside)) {
      if (temporaryStands && somethingAt(entry->path)) {
        removeFile(entry->aside);  // not renamed over yet: path is the old file
      } else if (int error = renameOver(entry->aside, entry->path); error != 0) {
        if (first == 0) {
          first = error;
          failed = entry->path;
        }
      } else if (somethingAt(entry->aside)) {
        removeFile(entry->aside);  // a second name of path's file: renaming it changed nothing
      }
    } else if (journal.renaming && entry->aside.empty() && !temporaryStands) {
      removeFile(entry->path);  // the new file, where none stood
    }
    if (temporaryStands) removeFile(entry->temporary);
    if (!journal.renaming) removeStrayTemporaries(entry->path);  // the journal names no temporary yet
  }
  for (auto folder = journal.folders.rbegin(); folder != journal.folders.rend(); ++folder) removeEmptyFolder(*folder);
  return first;
}

// Makes every rename the journal lists that is not made yet; 0, or the
// failure (failed names its file).
int finish(const Journal& journal, std::string& failed) {
  // A file not yet kept aside is, so that the set can still be undone.
  for (const Journal::Entry& entry : journal.files) {
    if (entry.aside.empty() || !somethingAt(entry.temporary) || somethingAt(entry.aside)) continue;
    if (!somethingAt(entry.path)) continue;
    if (int error = keepAside(entry.path, entry.aside)) {
      failed = entry.path;
      return error;
    }
  }
  for (const Journal::Entry& entry : journal.files) {
    if (!somethingAt(entry.temporary)) continue;  // renamed already
    int error = faultHook != nullptr ? faultHook(entry.path) : 0;
    if (error == 0) error = renameOver(entry.temporary, entry.path);
    if (error != 0) {
      failed = entry.path;
      return error;
    }
  }
  for (const Journal::Entry& entry : journal.files) {
    if (!entry.aside.empty()) removeFile(entry.aside);
  }
  return 0;
}

}  // namespace

void setReplacementFaultHook(ReplacementFaultHook hook) { faultHook = hook; }

std::size_t ReplacementSet::add(const std::string& path, How how) {
  Member member;
  member.path = path;
  member.how = how;
  members_.push_back(std::move(member));
  return members_.size() - 1;
}

int ReplacementSet::fail(const std::string& path, int error) {
  std::string failed = path;  // path may be a member's, which discard() removes
  discard();
  failedPath_ = std::move(failed);
  return error;
}

int ReplacementSet::writeJournal(bool renaming) {
  Journal journal;
  journal.renaming = renaming;
  journal.folders = madeFolders_;
  std::string owner;
  for (const Member& member : members_) {
    journal.files.push_back({member.path, renaming ? member.file->temporary() : "", renaming ? member.aside : ""});
    if (owner.empty() && !member.copy && member.file && somethingAt(member.path)) owner = member.path;
  }
  ReplacementFile file;
  // The journal tells no more than names, but keeps to the owner and the
  // mode of the files it names.
  if (!owner.empty()) file.takeOwnerFrom(owner);
  if (!renaming) file.skipFlush();
  const std::string path = folder_ + kJournalName;
  if (int error = file.create(path, LinkAtPath::kRefused)) return error;
  const std::string text = journalText(journal, folder_);
  if (int error = file.write(text.data(), text.size())) return error;
  // The first journal's name is left to the system's own pace, as its bytes are.
  if (int error = file.commit(renaming)) return error;
  if (!journaled_) registerTemporary(path.c_str());
  journaled_ = true;
  return 0;
}

int ReplacementSet::copyOriginal(Member& copy) {
  File original;
  if (int error = File::openExisting(copy.original, original)) return error;
  char block[1 << 16];
  for (;;) {
    std::size_t got = 0;
    if (int error = original.read(block, sizeof block, got)) return error;
    if (got == 0) break;
    if (int error = copy.file->write(block, got)) return error;
  }
  if (int error = original.close()) return error;
  return copy.file->finish();
}

int ReplacementSet::open() {
  discard();
  opened_ = true;
  failedPath_.clear();
  if (somethingAt(folder_ + kJournalName)) return fail(folder_ + kJournalName, EEXIST);
  // The copies kept as NAME.orig come first, in the journal and the renames.
  std::vector<Member> copies;
  for (Member& member : members_) {
    if (member.path.find_first_of("\t\n") != std::string::npos) return fail(member.path, EINVAL);
    const std::string orig = member.path + ".orig";
    // Only a file that may be replaced is copied: what else stands is
    // refused as the member's own failure.
    if (!member.how.keepOriginal || !somethingAt(member.path) || replaceable(member.path, member.how.link) != 0 ||
        somethingAt(orig)) {
      continue;
    }
    Member copy;
    copy.path = orig;
    copy.copy = true;
    copy.original = member.path;
    copies.push_back(std::move(copy));
  }
  // A member is still found by the number add() gave it.
  copiesFirst_ = copies.size();
  members_.insert(members_.begin(), std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
  for (const Member& member : members_) {
    const std::string folder = folderOf(member.path);
    for (std::size_t end = folder.find_first_of(kFolderSeparators); end != std::string::npos;
         end = folder.find_first_of(kFolderSeparators, end + 1)) {
      const std::string part = folder.substr(0, end);
      if (part.empty() || somethingAt(part)) continue;
      bool listed = false;
      for (const std::string& made : madeFolders_) listed = listed || made == part;
      if (!listed) madeFolders_.push_back(part);
    }
  }
  if (int error = writeJournal(false)) return fail(folder_ + kJournalName, error);
  for (const std::string& folder : madeFolders_) {
    if (int error = createFolders(folder)) return fail(folder, error);
    registerTemporary(folder.c_str());
  }
  int first = 0;
  for (Member& member : members_) {
    member.file = std::make_unique<ReplacementFile>();
    if (member.copy) member.file->takeOwnerFrom(member.original);
    member.error = member.file->create(member.path, member.how.link);
    if (member.error == 0 && member.copy) member.error = copyOriginal(member);
    if (member.error != 0 && first == 0) {
      first = member.error;
      failedPath_ = member.path;
    }
  }
  return first;
}

int ReplacementSet::commit() {
  if (!opened_) return EBADF;
  for (Member& member : members_) {
    if (member.error == 0 && !member.file->finished()) member.error = member.file->finish();
    if (member.error != 0) return fail(member.path, member.error);
  }
  // From the journal to the last rename a signal waits.
  SignalHold hold;
  for (Member& member : members_) member.aside = somethingAt(member.path) ? asideOf(member.path) : "";
  // The temporary files' names last through a power cut before the journal
  // names them (the journal's own folder is flushed with it); the members'
  // folders are flushed again after the renames.
  std::vector<std::string> synced = {folder_}, renamedIn;
  auto sync = [&](const std::string& folder) {
    for (const std::string& done : synced) {
      if (done == folder) return 0;
    }
    synced.push_back(folder);
    return syncFolder(folder);
  };
  for (const std::string& made : madeFolders_) {
    if (int error = sync(folderOf(made))) return fail(made, error);
  }
  for (const Member& member : members_) {
    if (int error = sync(folderOf(member.path))) return fail(member.path, error);
    bool listed = false;
    for (const std::string& folder : renamedIn) listed = listed || folder == folderOf(member.path);
    if (!listed) renamedIn.push_back(folderOf(member.path));
  }
  const std::string journalPath = folder_ + kJournalName;
  if (int error = writeJournal(true)) return fail(journalPath, error);
  reach(ReplacementStep::kJournaled, journalPath);
  Journal journal;
  journal.renaming = true;
  journal.folders = madeFolders_;
  for (const Member& member : members_) journal.files.push_back({member.path, member.file->temporary(), member.aside});
  // From here to the last rename nothing is allocated on POSIX; running out
  // of memory on the way (Windows widens each path) undoes the renames made
  // before the exception goes on.
  const Member* failing = nullptr;
  int error = 0;
  try {
    for (const Member& member : members_) {
      if (member.aside.empty()) continue;
      if ((error = keepAside(member.path, member.aside)) != 0) {
        failing = &member;
        break;
      }
      reach(ReplacementStep::kKeptAside, member.path);
    }
    for (Member& member : members_) {
      if (failing != nullptr) break;
      error = faultHook != nullptr ? faultHook(member.path) : 0;
      if (error == 0) error = member.file->commit(false);
      if (error != 0) failing = &member;
    }
  } catch (const std::bad_alloc&) {
    std::string notPutBack;
    undo(journal, notPutBack);
    discard();
    throw;
  }
  if (failing != nullptr) {
    std::string notPutBack;
    undo(journal, notPutBack);
    return fail(failing->path, error);
  }
  for (const std::string& folder : renamedIn) syncFolder(folder);
  reach(ReplacementStep::kDone, journalPath);
  for (const Member& member : members_) {
    if (!member.aside.empty()) removeFile(member.aside);
  }
  removeFile(journalPath);
  unregisterTemporary(journalPath.c_str());
  for (const std::string& folder : madeFolders_) unregisterTemporary(folder.c_str());
  madeFolders_.clear();
  journaled_ = false;
  opened_ = false;
  return 0;
}

void ReplacementSet::discard() {
  if (!opened_) return;
  opened_ = false;
  for (Member& member : members_) {
    if (member.file) member.file->discard();
  }
  const std::string journalPath = folder_ + kJournalName;
  for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) {
    removeEmptyFolder(*folder);
    unregisterTemporary(folder->c_str());
  }
  madeFolders_.clear();
  if (journaled_) {
    removeFile(journalPath);
    unregisterTemporary(journalPath.c_str());
    journaled_ = false;
  }
  // The copies open() added go; the members add() named stay.
  for (auto member = members_.begin(); member != members_.end();) {
    member = member->copy ? members_.erase(member) : member + 1;
  }
  copiesFirst_ = 0;
}

InterruptedSet inspectInterruptedSet(const std::string& folder) {
  InterruptedSet found;
  const std::string path = folder + kJournalName;
  if (!somethingAt(path)) return found;
  std::string text;
  Journal journal;
  if (int error = readJournal(path, text)) {
    found.outcome = InterruptedSet::Outcome::kFailed;
    found.failedPath = path;
    found.error = error;
    return found;
  }
  // A journal cut short (it is not flushed while a set is written, and a
  // power cut may leave it so) is one of a set that had not reached its
  // renames: those journals are flushed before the first.
  const bool whole = parseJournal(text, journal, folder);
  found.outcome = whole && journal.renaming ? InterruptedSet::Outcome::kFinished : InterruptedSet::Outcome::kUndone;
  for (const Journal::Entry& entry : journal.files) found.paths.push_back(fromFolder(entry.path, folder));
  return found;
}

InterruptedSet recoverInterruptedSet(const std::string& folder) {
  const std::string path = folder + kJournalName;
  removeStrayTemporaries(path);
  InterruptedSet found = inspectInterruptedSet(folder);
  if (found.outcome == InterruptedSet::Outcome::kNone || found.outcome == InterruptedSet::Outcome::kFailed) {
    return found;
  }
  std::string text;
  Journal journal;
  readJournal(path, text);
  parseJournal(text, journal, folder);
  std::string failed;
  if (found.outcome == InterruptedSet::Outcome::kFinished) {
    if (int error = finish(journal, failed)) {
      found.outcome = InterruptedSet::Outcome::kUndone;
      found.failedPath = failed;
      found.error = error;
    }
  }
  if (found.outcome == InterruptedSet::Outcome::kUndone) {
    std::string notPutBack;
    if (int undone = undo(journal, notPutBack)) {
      found.outcome = InterruptedSet::Outcome::kFailed;
      found.failedPath = notPutBack;
      found.error = undone;
      return found;
    }
  }
  removeFile(path);
  syncFolder(folder);
  return found;
}
