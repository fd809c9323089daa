#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "system/replacement_file.h"

// Files that replace theirs together: all of them, or none. Each member is a
// ReplacementFile, written beside its place (as it goes, any amount); a
// member may keep a copy of the file it replaces as NAME.orig, written and
// flushed beside it too. commit() then renames them all under one
// SignalHold: a rename that fails puts back every file renamed before it,
// so that a failed commit leaves every file as it was.
//
// A journal, .pfreport.journal in the set's folder (the data folder, whose
// lock the caller holds), says what the set is doing: written by open()
// (the members' names and the folders it made, for the removing of their
// temporary files should the run be killed) and again, flushed, with its
// folder and the members' folders flushed, before the first rename (the
// temporary files and where each old file is kept aside meanwhile); removed
// after the last. A run killed (kill -9, a power cut) meanwhile leaves it for
// the next run, whose recoverInterruptedSet() finishes the renames (or, when
// a rename cannot be made, undoes them) or removes what a set being written
// had made. Folders a member needs are made by open() and removed again
// unless the set is committed. Every operation gives 0 or an errno value
// (or a SystemError).
class ReplacementSet {
 public:
  // folder: where the journal goes, with its separator ("" for the working
  // directory).
  explicit ReplacementSet(std::string folder = "") : folder_(std::move(folder)) {}
  ~ReplacementSet() { discard(); }
  ReplacementSet(const ReplacementSet&) = delete;
  ReplacementSet& operator=(const ReplacementSet&) = delete;

  struct How {
    LinkAtPath link = LinkAtPath::kReplaced;
    // A copy of the file the member replaces is kept as NAME.orig, unless
    // something stands there already.
    bool keepOriginal = false;
  };
  // Names a member: its number. Nothing is made yet.
  std::size_t add(const std::string& path, How how);
  std::size_t add(const std::string& path) { return add(path, How{}); }

  // Writes the journal, makes the folders the members need, then each
  // member's temporary file and each copy kept as NAME.orig (written whole).
  // Every member is tried; 0, or the first failure (failedPath() names its
  // file), each member's own in error(member).
  int open();
  // The member's file, for writing (and finish()) once open() has made it.
  ReplacementFile& file(std::size_t member) { return *members_[copiesFirst_ + member].file; }
  int error(std::size_t member) const { return members_[copiesFirst_ + member].error; }
  const std::string& path(std::size_t member) const { return members_[copiesFirst_ + member].path; }

  // Finishes every member and renames them all over their places; 0, or the
  // failure (failedPath() names its file) with every file as it was.
  int commit();
  // Removes every temporary file, the folders open() made and the journal.
  void discard();
  const std::string& failedPath() const { return failedPath_; }

 private:
  struct Member {
    std::string path;
    How how;
    std::unique_ptr<ReplacementFile> file;
    int error = 0;
    std::string aside;  // where the old file is kept during the renames, "" when there is none
    bool copy = false;  // the copy another member keeps as NAME.orig
    std::string original;  // for a copy: the file it copies
  };
  int fail(const std::string& path, int error);
  int writeJournal(bool renaming);
  int copyOriginal(Member& copy);

  std::string folder_;
  std::vector<Member> members_;  // the copies open() adds, then the members add() named
  std::size_t copiesFirst_ = 0;
  std::vector<std::string> madeFolders_;  // by open(), the outermost first
  bool opened_ = false;
  bool journaled_ = false;
  std::string failedPath_;
};

// What the journal of a set that a run never finished said, and what became
// of it.
struct InterruptedSet {
  enum class Outcome {
    kNone,      // no journal: no set was interrupted
    kFinished,  // its renames had begun: all of them are made, every file new
    kUndone,    // it had not reached its renames, or one could not be made: every file is as it was
    kFailed,    // it could be neither finished nor undone: failedPath and error say why
  };
  Outcome outcome = Outcome::kNone;
  std::vector<std::string> paths;  // the files of the set, from the folder of the journal
  std::string failedPath;
  int error = 0;
};

// Finishes or undoes the set whose journal stands in folder, which the
// caller holds locked, and removes the journal.
InterruptedSet recoverInterruptedSet(const std::string& folder = "");
// What recoverInterruptedSet would do, changing nothing: kFinished when the
// renames had begun, kUndone when not, kFailed when the journal cannot be read.
InterruptedSet inspectInterruptedSet(const std::string& folder = "");

// The test hook of the renames: the error that the rename of the member at
// path is to fail with (0 for none). The programs set none.
using ReplacementFaultHook = int (*)(const std::string& path);
void setReplacementFaultHook(ReplacementFaultHook hook);
