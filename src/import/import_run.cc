#include "import/import_run.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>

#include "import/import_texts.h"
#include "plain/source_record.h"
#include "system/sha256.h"
#include "system/drive_path.h"
#include "system/file.h"
#include "system/folder.h"
#include "system/replacement_file.h"
#include "system/replacement_set.h"
#include "system/signal_cleanup.h"

namespace {

using namespace import_texts;

bool isAbsolute(const std::string& path) {
  return path.starts_with('/') || path.starts_with('\\') || (path.size() > 1 && path[1] == ':');
}

std::string inFolder(const std::string& folder, const std::string& path) {
  if (folder.empty() || folder == "." || isAbsolute(path)) return path;
  return folder + "/" + path;
}

// The record of where each line came from (plain/source_record.h), written
// into its member of the set as the lines come: a file's head, its runs of
// rows a block at a time, its SHA-256 at its end. 0 or the first failure.
class RecordOut {
 public:
  RecordOut(ReplacementSet& set, std::size_t member) : set_(set), member_(member) {}
  void write(std::string_view text) {
    if (error_ == 0) error_ = set_.file(member_).write(text.data(), text.size());
  }
  void begin(const SourceRecordEntry& head) {
    entry_ = head;
    entry_.runs.clear();
    write(sourceEntryHead(entry_));
  }
  void addRow(std::uint64_t row) {
    entry_.addRow(row);
    if (entry_.runs.size() > kRunsABlock) {
      // The finished runs written; the last may go on.
      const SourceRecordEntry::Run last = entry_.runs.back();
      entry_.runs.pop_back();
      write(sourceEntryRuns(entry_.runs));
      entry_.runs = {last};
    }
  }
  void end(const std::string& sha256) {
    write(sourceEntryRuns(entry_.runs));
    entry_.runs.clear();
    entry_.sha256 = sha256;
    write(sourceEntryEnd(entry_));
  }
  int error() const { return error_; }

 private:
  static constexpr std::size_t kRunsABlock = 4096;
  ReplacementSet& set_;
  std::size_t member_;
  SourceRecordEntry entry_;
  int error_ = 0;
};

// Lines into a member of the set, gathered into blocks; or nowhere, for a
// dry import and once any file is refused.
class SetOut : public LineOut {
 public:
  SetOut(ReplacementSet* set, std::size_t member) : set_(set), member_(member) {}
  int write(std::string_view line) override {
    if (!set_) return 0;
    sha_.add(line);
    buffer_ += line;
    return buffer_.size() >= kBlock ? flush() : 0;
  }
  void madeFrom(std::uint64_t row) override {
    if (set_ && record_) record_->addRow(row);
  }
  // Where the rows of the lines go as they come.
  void recordInto(class RecordOut* record) { record_ = record; }
  // The SHA-256 of the lines written, in hex, and the source row of each.
  std::string sha256() {
    std::string hex;
    for (std::uint8_t byte : sha_.digest()) {
      static constexpr char kDigits[] = "0123456789abcdef";
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 15];
    }
    return hex;
  }

  int flush() {
    if (!set_ || buffer_.empty()) return 0;
    const int error = set_->file(member_).write(buffer_.data(), buffer_.size());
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
  ReplacementSet* set_;
  std::size_t member_;
  std::string buffer_;
  Sha256 sha_;
  class RecordOut* record_ = nullptr;
};

// Which column became which field, for the record: a field's key and its
// columns' letters; none for the legacy order.
std::vector<std::pair<std::string, std::string>> recordedColumns(const Placing& placing) {
  std::vector<std::pair<std::string, std::string>> columns;
  if (placing.legacyOrder) return columns;
  for (std::size_t f = 0; f < kImportFields; ++f) {
    if (placing.columns[f].empty()) continue;
    std::string letters;
    for (std::size_t column : placing.columns[f]) letters += (letters.empty() ? "" : " ") + columnLetters(column);
    columns.emplace_back(fieldKey(static_cast<ImportField>(f)), letters);
  }
  return columns;
}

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
  void passedOver(std::uint64_t line, PassedOver kind) override {
    if (listener_) listener_->passedOver(file_, source_.rowPlace(line), kind);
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
    const std::string root = request.folder.empty() || request.folder == "." ? "" : request.folder;
    const DrivePath sheet = findDrivePath("\\zarplata\\" + name, root);
    if (sheet.outcome != DrivePath::Outcome::kChosen || !somethingAt(sheet.path)) continue;
    left.push_back(root.empty() ? sheet.path : sheet.path.substr(root.size() + 1));
  }
  return left;
}

// Where the input's legacy file is written: where pfreport reads it, the
// spelling of its name that stands in any case (GOTPROG/OK/CPISOK in a tree
// copied from DOS media), below the data folder; "" or the line that says
// why no spelling can be chosen.
std::string settledTarget(const ImportRequest& request, const ImportInput& input, std::string& target) {
  const std::string root = request.folder.empty() || request.folder == "." ? "" : request.folder;
  std::string dosPath = "\\" + legacyTarget(input);
  std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
  const DrivePath found = findDrivePath(dosPath, root);
  auto inRoot = [&](const std::string& path) { return root.empty() ? path : path.substr(root.size() + 1); };
  switch (found.outcome) {
    case DrivePath::Outcome::kChosen:
      target = inRoot(found.path);
      return {};
    case DrivePath::Outcome::kUnlistable:
      return fill(kFailed, {found.path, errorText(found.error)});
    case DrivePath::Outcome::kClash:
      return fill(kNameClash, {inRoot(found.path), inRoot(found.other)});
  }
  return {};
}

ImportOutcome failed(ImportOutcome outcome, ImportStatus status, std::string line) {
  outcome.status = status;
  outcome.failure = std::move(line);
  return outcome;
}

// pfimport.toml of the data folder read into settings, its text kept in
// text; "" or the line that says why it cannot be used. No file names
// nothing.
std::string readColumnSettings(const ImportRequest& request, ColumnSettings& settings, std::string& text) {
  const std::string path = inFolder(request.folder, kColumnSettingsFile);
  if (!somethingAt(path)) return {};
  // One byte past the most that is taken, for a larger file to be refused
  // as such.
  if (int error = readWholeFile(path, text, kMaxColumnSettingsBytes + 1)) {
    return fill(kFailed, {kColumnSettingsFile, errorText(error)});
  }
  if (auto problem = parseColumnSettings(text, settings)) {
    return fill(kColumnsFile, {kColumnSettingsFile, std::to_string(problem->line), problem->what});
  }
  return {};
}

// pfimport.toml written with the placings found: 0, or the failure.
int saveColumns(const ImportRequest& request, const std::string& text) {
  ReplacementFile file;
  int error = file.create(inFolder(request.folder, kColumnSettingsFile));
  if (error == 0) error = file.write(text.data(), text.size());
  if (error == 0) error = file.finish();
  if (error == 0) {
    SignalHold hold;
    error = file.commit();
  }
  return error;
}

// Which column became which field, in one line; for a placing not placed,
// those that were (the open fields are the file's problems).
std::string describeColumns(const Placing& placing) {
  std::vector<std::string> lines = describePlacing(placing);
  if (!placing.placed() && !placing.open.empty()) lines.resize(lines.size() - 2 - placing.open.size());
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "; ") + line;
  return text.empty() ? std::string(tr(kColumnsOpen)) : text;
}

// The first placing by headings of each layout, for pfimport.toml.
struct FoundPlacings {
  std::optional<Placing> list, sheet;
};

// A source's rows passed on, and how many so far told to a caller that shows
// the progress.
class ToldRows : public RowSource {
 public:
  ToldRows(std::unique_ptr<RowSource> source, std::atomic<std::uint64_t>& told)
      : source_(std::move(source)), told_(told) {}
  bool next(SourceRow& row) override {
    const bool read = source_->next(row);
    if (read) told_.store(++rows_, std::memory_order_relaxed);
    return read;
  }
  const std::string& failure() const override { return source_->failure(); }
  std::string form() const override { return source_->form(); }
  std::string rowPlace(std::uint64_t row) const override { return source_->rowPlace(row); }
  std::string cellPlace(std::uint64_t row, std::size_t column) const override {
    return source_->cellPlace(row, column);
  }
  std::string fileName() const override { return source_->fileName(); }
  std::string sheetName() const override { return source_->sheetName(); }

 private:
  std::unique_ptr<RowSource> source_;
  std::atomic<std::uint64_t>& told_;
  std::uint64_t rows_ = 0;
};

ImportOutcome importAll(const ImportRequest& request, ImportListener* listener, const ColumnSettings& columnNames,
                        FoundPlacings& found) {
  ImportOutcome outcome;
  // One run at a time in a folder, as the conversion run takes it.
  File folderLock;
  if (int error = File::lockFolder(request.folder.empty() ? "." : request.folder, folderLock)) {
    if (error == EWOULDBLOCK) return failed(std::move(outcome), ImportStatus::kFolderInUse, tr(kFolderInUse));
    return failed(std::move(outcome), ImportStatus::kNotRead, fill(kFailed, {request.folder, errorText(error)}));
  }
  // What an earlier run left half replaced is finished or undone first (a
  // dry import only says what the next run will do).
  const std::string journalFolder = request.folder.empty() || request.folder == "." ? "" : request.folder + "/";
  outcome.interrupted = request.dry ? inspectInterruptedSet(journalFolder) : recoverInterruptedSet(journalFolder);
  if (outcome.interrupted.outcome == InterruptedSet::Outcome::kFailed) {
    return failed(std::move(outcome), ImportStatus::kNotWritten,
                  fill(kInterruptedStuck, {outcome.interrupted.failedPath, errorText(outcome.interrupted.error)}));
  }
  // Every file goes into the temporary file of its member as it is read;
  // the folders they need are made now, and removed again unless the set is
  // committed.
  std::vector<std::string> targets;
  for (const ImportInput& input : request.inputs) {
    if (std::string failure = settledTarget(request, input, targets.emplace_back()); !failure.empty()) {
      return failed(std::move(outcome), ImportStatus::kNotRead, failure);
    }
  }
  std::optional<ReplacementSet> set;
  std::vector<std::size_t> members;
  std::size_t recordMember = 0;
  // Where each line written came from, the files not written now kept.
  const std::string recordPath = inFolder(request.folder, kSourceRecordFile);
  std::optional<RecordOut> record;
  if (!request.dry) {
    set.emplace(journalFolder);
    for (const std::string& target : targets) {
      // Temporary files no journal names (left by a run of an older build).
      removeStrayTemporaries(inFolder(request.folder, target));
      removeStrayTemporaries(inFolder(request.folder, target) + ".orig");
      members.push_back(set->add(inFolder(request.folder, target), {.keepOriginal = true}));
    }
    recordMember = set->add(recordPath);
    if (int error = set->open()) {
      // The first file that cannot be made, by its own name where it is
      // one (its copy NAME.orig fails too where a folder stands).
      std::string path = set->failedPath();
      for (std::size_t member : members) {
        if (set->error(member) == 0) continue;
        path = set->path(member);
        error = set->error(member);
        break;
      }
      return failed(std::move(outcome), ImportStatus::kNotWritten, fill(kNotWritten, {path, errorText(error)}));
    }
  }
  if (set) {
    // The record's entries of the files not written now, then each file's as it is written.
    record.emplace(*set, recordMember);
    record->write(sourceRecordHeader());
    for (const SourceRecordEntry& entry : readSourceRecord(recordPath).files) {
      bool written = false;
      for (const ImportInput& input : request.inputs) written = written || entry.target == legacyTarget(input);
      if (!written) record->write(sourceRecordText({{entry}}).substr(sourceRecordHeader().size()));
    }
  }
  bool refused = false;
  for (std::size_t i = 0; i < request.inputs.size(); ++i) {
    const ImportInput& input = request.inputs[i];
    ImportedFile& file = outcome.files.emplace_back();
    file.input = input;
    file.target = targets[i];
    std::string failure;
    // A pass to the first data row for the columns, and for the list one
    // over its dates; then the rows read and written.
    std::unique_ptr<RowSource> source;
    auto open = [&]() {
      source = openRowSource(inFolder(request.folder, input.path), input.shownName(), failure);
      if (!source) file.failure = failure;
      return source != nullptr;
    };
    if (!open()) return failed(std::move(outcome), ImportStatus::kNotRead, fill(kFailed, {input.shownName(), failure}));
    const Placing placing = filePlacing(*source, input.layout,
                                        input.layout == Layout::kList ? &columnNames.list : &columnNames.sheet);
    std::optional<Placing>& kept = input.layout == Layout::kList ? found.list : found.sheet;
    if (!kept && !placing.legacyOrder && placing.placed()) kept = placing;
    DateOrderPass dates;
    if (input.layout == Layout::kList && placing.placed() && source->failure().empty()) {
      if (!open()) return failed(std::move(outcome), ImportStatus::kNotRead, fill(kFailed, {input.shownName(), failure}));
      dates = listDateOrder(*source, &placing);
    }
    if (!source->failure().empty() || !open()) {
      if (file.failure.empty()) file.failure = source->failure();
      return failed(std::move(outcome), ImportStatus::kNotRead, fill(kFailed, {input.shownName(), file.failure}));
    }
    file.form = source->form();
    file.columns = describeColumns(placing);
    if (listener) listener->fileBegun(file);
    if (request.rowsRead) {
      *request.rowsRead = 0;
      source = std::make_unique<ToldRows>(std::move(source), *request.rowsRead);
    }
    SetOut out(refused || !set ? nullptr : &*set, set ? members[i] : 0);
    const bool recorded = set && !refused;
    if (recorded) {
      record->begin({file.target, "", source->fileName(), source->sheetName(), recordedColumns(placing), {}});
      out.recordInto(&*record);
    }
    FileNotes notes(file, *source, listener);
    try {
      file.counts = importRows(*source, input.layout, out, notes, dates, &placing);
    } catch (const std::bad_alloc&) {
      file.failure = tr(kNotReadInMemory);
    }
    if (file.failure.empty()) file.failure = source->failure();
    if (!file.failure.empty()) {
      return failed(std::move(outcome), ImportStatus::kNotRead, fill(kFailed, {input.shownName(), file.failure}));
    }
    int error = file.counts.writeError;
    if (error == 0 && !file.refused()) error = out.flush();
    if (error == 0 && recorded && !file.refused()) {
      record->end(out.sha256());
      if ((error = record->error()) != 0) {
        return failed(std::move(outcome), ImportStatus::kNotWritten, fill(kNotWritten, {recordPath, errorText(error)}));
      }
    }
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
  // The one commit point: every file of the set, or none.
  if (set) {
    if (int error = set->commit()) {
      return failed(std::move(outcome), ImportStatus::kNotWritten,
                    fill(kNotWritten, {set->failedPath(), errorText(error)}));
    }
  }
  outcome.status = request.dry ? ImportStatus::kWouldWrite : ImportStatus::kWritten;
  // The files are written: running out of memory from here on must not
  // change what the outcome says of them.
  try {
    outcome.sheetsLeft = sheetsLeft(request);
  } catch (const std::bad_alloc&) {
    outcome.sheetsLeft.clear();
  }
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

void saveFoundColumns(const ImportRequest& request, std::string_view settingsText, const FoundPlacings& found,
                      ImportOutcome& outcome);

// The import, with the columns named in pfimport.toml, and the placing
// found saved there when asked.
ImportOutcome importWithColumns(const ImportRequest& request, ImportListener* listener) {
  ColumnSettings columnNames;
  std::string settingsText;
  if (std::string failure = readColumnSettings(request, columnNames, settingsText); !failure.empty()) {
    return failed(ImportOutcome{}, ImportStatus::kNotRead, failure);
  }
  FoundPlacings found;
  ImportOutcome outcome = importAll(request, listener, columnNames, found);
  if (!request.saveColumns || outcome.status == ImportStatus::kFolderInUse) return outcome;
  try {
    saveFoundColumns(request, settingsText, found, outcome);
  } catch (const std::bad_alloc&) {
    // The files stand as the outcome says; only the columns are not saved.
    outcome.columnsSaved = false;
    if (outcome.failure.empty()) outcome.failure = tr(kOutOfMemory);
    if (outcome.exitStatus() == 0) outcome.status = ImportStatus::kNotWritten;
  }
  return outcome;
}

// pfimport.toml written with the placings found in place of its tables of
// them, the rest of it kept, and the outcome told so.
void saveFoundColumns(const ImportRequest& request, std::string_view settingsText, const FoundPlacings& found,
                      ImportOutcome& outcome) {
  const std::string text =
      columnSettingsText(settingsText, found.list ? &*found.list : nullptr, found.sheet ? &*found.sheet : nullptr);
  if (text.empty()) return;
  if (int error = saveColumns(request, text)) {
    if (outcome.failure.empty()) outcome.failure = fill(kColumnsNotWritten, {inFolder(request.folder, kColumnSettingsFile), errorText(error)});
    if (outcome.exitStatus() == 0) outcome.status = ImportStatus::kNotWritten;
    return;
  }
  outcome.columnsSaved = true;
}

ImportInput importInput(const PlannedInput& planned) {
  return {planned.path, planned.list ? Layout::kList : Layout::kSheet, planned.month, planned.name};
}

std::string plannedTarget(const std::string& folder, const PlannedInput& input) {
  ImportRequest request;
  request.folder = folder;
  std::string target;
  if (!settledTarget(request, importInput(input), target).empty()) return legacyTarget(importInput(input));
  return target;
}

// The given inputs planned and told, then imported with the inputs planned.
ImportOutcome planAndImport(const ImportRequest& request, ImportListener* listener) {
  if (request.given.empty()) return importWithColumns(request, listener);
  InputPlan plan = planInputs(request.given, request.folder);
  if (listener) listener->planned(plan);
  ImportOutcome outcome;
  if (plan.problems.empty()) {
    ImportRequest planned = request;
    planned.given.clear();
    for (const PlannedInput& input : plan.inputs) planned.inputs.push_back(importInput(input));
    outcome = importWithColumns(planned, listener);
  } else {
    outcome.status = ImportStatus::kRefused;
  }
  plan.workbooks.clear();
  outcome.plan = std::move(plan);
  return outcome;
}

ImportOutcome runImport(const ImportRequest& request, ImportListener* listener) {
  try {
    return planAndImport(request, listener);
  } catch (const std::bad_alloc&) {
    ImportOutcome outcome;
    outcome.status = ImportStatus::kOutOfMemory;
    outcome.failure = tr(kOutOfMemory);
    return outcome;
  }
}

std::string fileCountsText(const ImportedFile& file, const std::string& input) {
  const ImportCounts& counts = file.counts;
  std::string passed;
  auto part = [&](std::size_t count, const Noun& noun) {
    if (count == 0) return;
    if (!passed.empty()) passed += ", ";
    passed += counted(count, noun);
  };
  part(counts.headings, kHeadings);
  part(counts.departments, kDepartmentLines);
  part(counts.subtotals, kSubtotals);
  part(counts.totals, kTotals);
  part(counts.empty, kEmptyRows);
  const std::string rows = counted(counts.rows, kRows);
  std::string told = passed.empty() ? fill(kFileCounts, {input, rows}) : fill(kFileCountsPassed, {input, rows, passed});
  if (counts.total) told.insert(told.size() - 1, tr(counts.total->equal ? kTotalEqual : kTotalNotEqual));
  return told;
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
