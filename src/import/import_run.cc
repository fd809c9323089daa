#include "import/import_run.h"

#include <cerrno>
#include <memory>
#include <new>
#include <optional>

#include "import/import_texts.h"
#include "system/drive_path.h"
#include "system/file.h"
#include "system/folder.h"
#include "system/replacement_file.h"
#include "system/signal_cleanup.h"
#include "system/temporary_file.h"

namespace {

using namespace import_texts;

bool isAbsolute(const std::string& path) {
  return path.starts_with('/') || path.starts_with('\\') || (path.size() > 1 && path[1] == ':');
}

std::string inFolder(const std::string& folder, const std::string& path) {
  if (folder.empty() || folder == "." || isAbsolute(path)) return path;
  return folder + "/" + path;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Copies the file at from into into, a block at a time.
int copyInto(const std::string& from, ReplacementFile& into) {
  File file;
  if (int error = File::openExisting(from, file)) return error;
  std::string block(std::size_t{1} << 20, '\0');
  for (;;) {
    std::size_t got = 0;
    if (int error = file.read(block.data(), block.size(), got)) return error;
    if (got == 0) break;
    if (int error = into.write(block.data(), got)) return error;
  }
  return file.close();
}

// The files of one import, replaced together or not at all: members named,
// opened, written as they go, then committed together or discarded. Each
// member's bytes go to its ReplacementFile beside its place; a member whose
// folder does not exist yet writes to an unlinked temporary file instead, so
// that a refused import makes no folder, and commit() makes the folder and
// the file from it. A copy of each file replaced is kept as NAME.orig.
class ImportSet {
 public:
  std::size_t add(const std::string& path) {
    members_.push_back(std::make_unique<Member>());
    members_.back()->path = path;
    return members_.size() - 1;
  }

  // Every member's temporary file, and each copy kept; 0 or the first
  // failure, failedPath naming its file.
  int open() {
    for (auto& member : members_) {
      if (!somethingAt(folderOf(member->path))) {
        if (int error = member->spool.create()) return fail(member->path, error);
        continue;
      }
      member->file = std::make_unique<ReplacementFile>();
      if (int error = member->file->create(member->path)) return fail(member->path, error);
      const std::string orig = member->path + ".orig";
      if (!somethingAt(member->path) || somethingAt(orig)) continue;
      member->copy = std::make_unique<ReplacementFile>();
      if (int error = member->copy->create(orig)) return fail(orig, error);
      if (int error = copyInto(member->path, *member->copy)) return fail(orig, error);
      if (int error = member->copy->finish()) return fail(orig, error);
    }
    return 0;
  }

  int write(std::size_t index, std::string_view bytes) {
    Member& member = *members_[index];
    if (member.file) return member.file->write(bytes.data(), bytes.size());
    if (int error = member.spool.writeAt(member.spooled, bytes.data(), bytes.size())) return error;
    member.spooled += bytes.size();
    return 0;
  }

  // The one commit point: every file made whole and flushed beside its
  // place, then the copies and the files renamed under one signal hold.
  // 0, or the failure, failedPath naming the file and renamed saying
  // whether any file had been replaced before it.
  int commit(bool& renamed) {
    renamed = false;
    for (auto& member : members_) {
      if (member->file) continue;
      if (int error = createFolders(folderOf(member->path))) return fail(folderOf(member->path), error);
      member->file = std::make_unique<ReplacementFile>();
      if (int error = member->file->create(member->path)) return fail(member->path, error);
      std::string block(std::size_t{1} << 20, '\0');
      for (std::uint64_t at = 0; at < member->spooled;) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), member->spooled - at));
        if (int error = member->spool.readAt(at, block.data(), size)) return fail(member->path, error);
        if (int error = member->file->write(block.data(), size)) return fail(member->path, error);
        at += size;
      }
    }
    for (auto& member : members_) {
      if (int error = member->file->finish()) return fail(member->path, error);
    }
    // The copies first, so that no file is replaced before its copy stands.
    SignalHold hold;
    for (auto& member : members_) {
      if (!member->copy) continue;
      if (int error = member->copy->commit()) return fail(member->path + ".orig", error);
    }
    for (auto& member : members_) {
      if (int error = member->file->commit()) {
        renamed = true;
        return fail(member->path, error);
      }
    }
    return 0;
  }

  // Every temporary file removed; nothing replaced.
  void discard() { members_.clear(); }

  const std::string& failedPath() const { return failedPath_; }

 private:
  struct Member {
    std::string path;
    std::unique_ptr<ReplacementFile> file;
    std::unique_ptr<ReplacementFile> copy;
    TemporaryFile spool;
    std::uint64_t spooled = 0;
  };
  int fail(const std::string& path, int error) {
    failedPath_ = path;
    return error;
  }
  std::vector<std::unique_ptr<Member>> members_;
  std::string failedPath_;
};

// Lines into a member of the set, gathered into blocks; or nowhere, for a
// dry import and once any file is refused.
class SetOut : public LineOut {
 public:
  SetOut(ImportSet* set, std::size_t member) : set_(set), member_(member) {}
  int write(std::string_view line) override {
    if (!set_) return 0;
    buffer_ += line;
    return buffer_.size() >= kBlock ? flush() : 0;
  }
  int flush() {
    if (!set_ || buffer_.empty()) return 0;
    const int error = set_->write(member_, buffer_);
    buffer_.clear();
    return error;
  }
  // Writes nothing more.
  void stop() {
    set_ = nullptr;
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 18;
  ImportSet* set_;
  std::size_t member_;
  std::string buffer_;
};

// A file's notes counted and kept into its outcome, and told.
class FileNotes : public ImportNotes {
 public:
  FileNotes(ImportedFile& file, const RowSource& source, ImportListener* listener)
      : file_(file), source_(source), listener_(listener) {}
  void problem(const ImportNote& note) override {
    if (file_.problems.size() < kKeptProblems) file_.problems.push_back(note);
    if (listener_) listener_->problem(file_, source_.rowPlace(note.line), note);
  }
  void change(const ImportChange& change) override {
    const std::string field = change.kind == ChangeKind::kLeftEmpty ? change.field : std::string();
    ChangeCount* count = nullptr;
    for (ChangeCount& c : file_.changes) {
      if (c.kind == change.kind && c.field == field) count = &c;
    }
    if (!count) count = &file_.changes.emplace_back(ChangeCount{change.kind, field, 0});
    ++count->count;
    if (listener_) listener_->change(file_, source_.rowPlace(change.note.line), change);
  }

 private:
  ImportedFile& file_;
  const RowSource& source_;
  ImportListener* listener_;
};

std::vector<std::string> sheetsLeft(const ImportRequest& request) {
  std::vector<std::string> left;
  for (int month = 1; month <= 12; ++month) {
    const std::string name = "vedzar." + std::to_string(month);
    bool written = false;
    for (const ImportInput& input : request.inputs) written = written || (input.layout == Layout::kSheet && input.month == month);
    if (written) continue;
    std::string path = "zarplata/" + name;
    if (request.folder.empty() || request.folder == ".") {
      const DrivePath sheet = findDrivePath("\\zarplata\\" + name);
      if (sheet.outcome != DrivePath::Outcome::kChosen) continue;
      path = sheet.path;
    }
    if (somethingAt(inFolder(request.folder, path))) left.push_back(path);
  }
  return left;
}

ImportOutcome failed(ImportOutcome outcome, ImportStatus status, std::string line) {
  outcome.status = status;
  outcome.failure = std::move(line);
  return outcome;
}

ImportOutcome importAll(const ImportRequest& request, ImportListener* listener) {
  ImportOutcome outcome;
  // One run at a time in a folder, as the conversion run takes it.
  File folderLock;
  if (int error = File::lockFolder(request.folder.empty() ? "." : request.folder, folderLock)) {
    if (error == EWOULDBLOCK) return failed(std::move(outcome), ImportStatus::kFolderInUse, tr(kFolderInUse));
    return failed(std::move(outcome), ImportStatus::kNotRead, fill(kFailed, {request.folder, errorText(error)}));
  }
  std::optional<ImportSet> set;
  std::vector<std::size_t> members;
  if (!request.dry) {
    set.emplace();
    for (const ImportInput& input : request.inputs) members.push_back(set->add(inFolder(request.folder, legacyTarget(input))));
    if (int error = set->open()) {
      return failed(std::move(outcome), ImportStatus::kNotWritten,
                    fill(kNotWritten, {set->failedPath(), errorText(error)}));
    }
  }
  bool refused = false;
  for (std::size_t i = 0; i < request.inputs.size(); ++i) {
    const ImportInput& input = request.inputs[i];
    ImportedFile& file = outcome.files.emplace_back();
    file.input = input;
    file.target = legacyTarget(input);
    std::string failure;
    std::unique_ptr<RowSource> source = openRowSource(inFolder(request.folder, input.path), input.path, failure);
    if (!source) {
      file.failure = failure;
      return failed(std::move(outcome), ImportStatus::kNotRead, fill(kFailed, {input.path, failure}));
    }
    file.form = source->form();
    file.columns = tr(kLegacyColumns);
    if (listener) listener->fileBegun(file);
    SetOut out(refused || !set ? nullptr : &*set, set ? members[i] : 0);
    FileNotes notes(file, *source, listener);
    try {
      file.counts = importRows(*source, input.layout, out, notes);
    } catch (const std::bad_alloc&) {
      file.failure = tr(kNotReadInMemory);
    }
    if (file.failure.empty()) file.failure = source->failure();
    if (!file.failure.empty()) {
      return failed(std::move(outcome), ImportStatus::kNotRead, fill(kFailed, {input.path, file.failure}));
    }
    int error = file.counts.writeError;
    if (error == 0 && !file.refused()) error = out.flush();
    if (error != 0) {
      return failed(std::move(outcome), ImportStatus::kNotWritten,
                    fill(kNotWritten, {inFolder(request.folder, file.target), errorText(error)}));
    }
    if (listener) listener->fileEnded(file);
    if (file.refused() && !refused) {
      refused = true;
      if (set) set->discard();  // nothing of it will be replaced: the disk is given back now
    }
  }
  if (refused) return failed(std::move(outcome), ImportStatus::kRefused, "");
  if (set) {
    bool renamed = false;
    if (int error = set->commit(renamed)) {
      return failed(std::move(outcome), ImportStatus::kNotWritten,
                    fill(renamed ? kCannotWrite : kNotWritten, {set->failedPath(), errorText(error)}));
    }
  }
  outcome.status = request.dry ? ImportStatus::kWouldWrite : ImportStatus::kWritten;
  outcome.sheetsLeft = sheetsLeft(request);
  return outcome;
}

}  // namespace

int ImportOutcome::exitStatus() const {
  switch (status) {
    case ImportStatus::kWritten:
    case ImportStatus::kWouldWrite:
      return 0;
    case ImportStatus::kRefused:
    case ImportStatus::kNotRead:
    case ImportStatus::kFolderInUse:
      return 1;
    case ImportStatus::kNotWritten:
    case ImportStatus::kOutOfMemory:
      return 2;
  }
  return 2;
}

std::string legacyTarget(const ImportInput& input) {
  return input.layout == Layout::kList ? "gotprog/ok/cpisok" : "zarplata/vedzar." + std::to_string(input.month);
}

ImportOutcome runImport(const ImportRequest& request, ImportListener* listener) {
  try {
    return importAll(request, listener);
  } catch (const std::bad_alloc&) {
    ImportOutcome outcome;
    outcome.status = ImportStatus::kOutOfMemory;
    outcome.failure = tr(kOutOfMemory);
    return outcome;
  }
}

std::string changeCountText(const ChangeCount& count) {
  struct Words {
    const Text& text;
    const Noun& noun;
  };
  static const Words kWords[kChangeKinds] = {
      {kAmountsWritten, kAmounts},      {kDatesWritten, kDates},     {kNumbersWritten, kNumbers},
      {kInsuranceWritten, kInsurance},  {kNamesWritten, kNames},     {kEmptyWritten, kEmptyFields},
      {kTextsBlanked, kTexts},          {kTextsCut, kTexts},         {kInvisibleWritten, kCells},
      {kValuesLeftEmpty, kValues},
  };
  const Words& words = kWords[static_cast<std::size_t>(count.kind)];
  return fill(words.text, {counted(count.count, words.noun), count.field});
}
