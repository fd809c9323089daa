#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "import/import.h"
#include "import/input_plan.h"
#include "system/replacement_set.h"

// One import of spreadsheet exports into a data folder, as pfimport's main
// and pfdesk ask for it: the inputs as the user gave them in, planned
// (input_plan.h: which file and sheet becomes which legacy file), the plan
// and the outcome of each file out, and the legacy files replaced all
// together or not at all. Each input is read as it comes (import.h) and its lines go
// straight into the temporary file of its member of one ReplacementSet
// (system/replacement_set.h); nothing is replaced unless every file was read
// without a problem, and then all are, at one commit point. The folder is
// held with the lock every run takes, and a set an earlier run left half
// replaced there is finished or undone first.

// An input and the legacy file it becomes.
struct ImportInput {
  std::string path;  // as the user gave it; a relative one lies in the data folder
  Layout layout = Layout::kSheet;
  int month = 0;     // 1 to 12 for a sheet
  // The file's name in what is told and in the record, where it is not the
  // path's: pfdesk reads the files dropped on its page under names of its own.
  std::string name = {};
  const std::string& shownName() const { return name.empty() ? path : name; }
};

struct ImportRequest {
  std::string folder = ".";  // the data folder
  // The inputs as given (a workbook alone gives its sheets by what they
  // name), planned by planInputs before any row is read: the planned inputs
  // are imported after those in inputs. A plan with problems is refused
  // (kRefused, no file read).
  std::vector<GivenInput> given;
  // Inputs already planned, each with its legacy file.
  std::vector<ImportInput> inputs;
  // Read and check everything, and write nothing: the outcome says what
  // would have been written.
  bool dry = false;
  // Write the columns found by their headings to pfimport.toml in the data
  // folder (columnSettingsText), whatever else becomes of the import.
  bool saveColumns = false;
  // When given, set to the rows of the file being imported read so far (0
  // as each file's rows begin), for a caller that shows the progress from
  // another thread.
  std::atomic<std::uint64_t>* rowsRead = nullptr;
};

// The file in the data folder that names the columns by their headings.
inline constexpr const char* kColumnSettingsFile = "pfimport.toml";

// How many changes of a kind a file had; the field too for kLeftEmpty, which
// is told once per field.
struct ChangeCount {
  ChangeKind kind;
  std::string field;
  std::size_t count = 0;
};

// At most this many problems of a file are kept in its outcome (the
// listener is told every one).
inline constexpr std::size_t kKeptProblems = 1000;

struct ImportedFile {
  ImportInput input;
  std::string target;   // the legacy file, within the data folder: "zarplata/vedzar.10"
  std::string form;     // how its rows were read: "UTF-8, cells split by semicolons"
  std::string columns;  // which column became which field
  ImportCounts counts;
  std::vector<ChangeCount> changes;   // in the order first met
  std::vector<ImportNote> problems;   // the first kKeptProblems, in the order of the rows
  std::string failure;  // why the file could not be read; then nothing else was
  bool refused() const { return counts.problems > 0 || !failure.empty(); }
};

enum class ImportStatus {
  kWritten,      // every file replaced
  kWouldWrite,   // a dry import with nothing wrong
  kRefused,      // a file had problems: nothing written
  kNotRead,      // an input could not be opened or read: nothing written
  kFolderInUse,  // another run holds the folder
  kNotWritten,   // a file could not be written: nothing replaced
  kOutOfMemory,
};

struct ImportOutcome {
  ImportStatus status = ImportStatus::kWritten;
  // The plan of the given inputs (its workbooks no longer held): the inputs
  // it chose, the sheets passed over, and its problems, which refuse the
  // import before any file is read.
  InputPlan plan;
  std::vector<ImportedFile> files;  // the inputs read, in order
  // The one line (with its line end) that says a failure other than a
  // refusal: a file not read, the folder in use, a file not written, out of
  // memory; "" otherwise.
  std::string failure;
  // The month sheets in the folder that this import does not write, which
  // pfreport reads as they stand.
  std::vector<std::string> sheetsLeft;
  // What an earlier run (pfimport or pfreport) left half replaced in the
  // folder, and what became of it (a dry import changes nothing: what the
  // next run will do).
  InterruptedSet interrupted;
  // With saveColumns: whether pfimport.toml was written (nothing is, where no
  // column was placed by its heading).
  bool columnsSaved = false;
  // The exit status: 0 written (or would be), 1 refused, not read or the
  // folder in use, 2 not written or out of memory.
  int exitStatus() const;
};

// Told as the import goes, on the caller's thread. place is the row as the
// source names it ("oct.csv:8", "Октябрь, row 8").
class ImportListener {
 public:
  virtual ~ImportListener() = default;
  // The given inputs planned, before any file is read (only where inputs
  // were given).
  virtual void planned(const InputPlan&) {}
  virtual void fileBegun(const ImportedFile&) {}
  virtual void problem(const ImportedFile&, const std::string& /*place*/, const ImportNote&) {}
  virtual void change(const ImportedFile&, const std::string& /*place*/, const ImportChange&) {}
  virtual void passedOver(const ImportedFile&, const std::string& /*place*/, PassedOver) {}
  virtual void fileEnded(const ImportedFile&) {}
};

// The legacy file an input of layout becomes: gotprog/ok/cpisok, or
// zarplata/vedzar.N.
std::string legacyTarget(const ImportInput& input);

// The input a planned one becomes.
ImportInput importInput(const PlannedInput& planned);

// The legacy file a planned input becomes below folder, in the spelling that
// stands there (ZARPLATA/VEDZAR.1 in a tree copied from DOS media), the
// plain one where none can be chosen (the import then says why).
std::string plannedTarget(const std::string& folder, const PlannedInput& input);

// Runs the import the request asks for: plans the given inputs, tells the
// plan, and imports the inputs planned. Running out of memory is an outcome
// (kOutOfMemory; while a file's rows are read, kNotRead naming the file),
// never an exception.
ImportOutcome runImport(const ImportRequest& request, ImportListener* listener = nullptr);

// The words for a change count, for people: "112 amounts written with a
// point", "column 7: 3 values left empty".
std::string changeCountText(const ChangeCount& count);

// The line that tells a file's rows, the rows passed over and whether its
// total equals the rows' sums, for people, the file named input: "jan.csv:
// 7 rows; passed over: 1 heading, 1 total; the total equals the rows'
// sums\n".
std::string fileCountsText(const ImportedFile& file, const std::string& input);
