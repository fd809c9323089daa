#include "check/check_run.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <new>
#include <optional>
#include <span>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_observer.h"
#include "check/check_report.h"
#include "check/check_texts.h"
#include "check/file_facts.h"
#include "check/comma_counts.h"
#include "check/findings.h"
#include "check/insurance_number.h"
#include "check/json_report.h"
#include "check/list_date_order.h"
#include "check/key_owners.h"
#include "check/meaning.h"
#include "check/observed_crediting.h"
#include "check/observed_reading.h"
#include "check/plain_cursor.h"
#include "check/review_page.h"
#include "check/text_report.h"
#include "check/value_text.h"
#include "input/file_source.h"
#include "input/line_index.h"
#include "input/memory_source.h"
#include "output/amount_form.h"
#include "output/cp866.h"
#include "output/report_file.h"
#include "register/register.h"
#include "register/report_year.h"
#include "system/producer.h"
#include "run/conversion_run.h"
#include "run/list_phase.h"
#include "run/month_pass.h"
#include "run/period_phase.h"
#include "run/settings.h"
#include "system/console_text.h"
#include "system/drive_path.h"
#include "system/file.h"
#include "system/folder.h"
#include "system/language.h"
#include "system/local_date.h"
#include "system/replacement_file.h"

namespace {

using namespace check_texts;

// Where the console of the phases goes: nowhere.
class NullSink : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return true; }
  bool discards() const override { return true; }
};

// The absolute path a file has or would have, in lower case, to compare
// names as the DOS names are matched.
std::string canonical(const std::string& path) {
  std::string resolved = canonicalPath(path);
  for (char& c : resolved) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return resolved;
}

// Writes the page to file, replacing it whole with mode 0600, unless file is
// one the report is made from or into; 0, or 2 after one line on errors.
int writePage(const std::string& file, const std::string& html, const std::vector<std::string>& taken,
              std::FILE* errors) {
  if (file == "-") {
    if (std::fwrite(html.data(), 1, html.size(), stdout) != html.size() || std::fflush(stdout) != 0) {
      writeText(errors, tr(kPageToOutput));
      return 2;
    }
    return 0;
  }
  const std::string target = canonical(file);
  for (const std::string& path : taken) {
    if (!path.empty() && canonical(path) == target) {
      writeText(errors, fill(kPageOverInput, {file, path}));
      return 2;
    }
  }
  ReplacementFile page;
  // Never through a link: the page holds insurance numbers, and a link may
  // lead anywhere.
  int error = page.create(file, LinkAtPath::kRefused);
  if (error == 0) {
    page.forceMode(0600);  // it holds insurance numbers
    error = page.write(html.data(), html.size());
  }
  if (error == 0) error = page.commit();
  if (error != 0) {
    writeText(errors, fill(kCannotWrite, {file, errorText(error)}));
    return 2;
  }
  return 0;
}

}  // namespace


namespace {

// The line ends of the bytes the run reads noted, and how many there are
// so far told to a caller that shows the progress, once a block.
class ToldLineIndex {
 public:
  struct Target {
    LineIndex& index;
    std::atomic<std::uint64_t>& told;
  };
  explicit ToldLineIndex(const Target& target) : target_(target) {}
  void add(std::string_view raw) {
    target_.index.add(raw);
    target_.told.store(target_.index.endsSoFar(), std::memory_order_relaxed);
  }
  void finish() { target_.index.finish(); }

 private:
  Target target_;
};

// pfcheck's policy: the run changes nothing, and every input's bytes are
// watched as the run reads them, for the file's facts and line ends.
class CheckPolicy : public OutputPolicy {
 public:
  CheckPolicy(std::vector<FileFacts>& facts, std::vector<LineIndex>& lines,
              std::vector<std::unique_ptr<PlainCursor>>& plain, Threads threads, std::atomic<int>* fileReached,
              std::atomic<std::uint64_t>* linesRead, DateOrder& listDateOrder)
      : facts_(facts), lines_(lines), plain_(plain), threads_(threads), fileReached_(fileReached),
        linesRead_(linesRead), listDateOrder_(listDateOrder) {}
  bool createsInputs() const override { return false; }
  InterruptedSet settleInterruptedSet() override { return inspectInterruptedSet(); }
  void opened(std::size_t file, const InputFile& input, std::unique_ptr<ByteSource>& source) override {
    if (linesRead_) *linesRead_ = 0;
    if (fileReached_) *fileReached_ = static_cast<int>(file);
    // The order of the list's slashed dates, before any line of it is read.
    if (file == 0 && !input.missing) listDateOrder_ = listDateOrder(input.path);
    // The sheets' facts are read ahead from the list's opening on, on a
    // thread of their own: nothing waits for them until a sheet is opened,
    // so they take the core the list phase leaves free.
    if (file == 0) sheetFacts_.emplace(threads_, 12, [month = 0](SheetFacts& sheet) mutable {
      if (++month > 12) return false;
      InputFile settled;
      sheet.read = !settleInput("\\zarplata\\vedzar." + std::to_string(month), settled) && !settled.missing &&
                   readFileFacts(settled.path, sheet.facts) == 0 && sheet.facts.exists;
      sheet.path = settled.path;
      return true;
    });
    const SheetFacts* ahead = nullptr;
    for (; sheetFacts_ && factsTaken_ < file; ++factsTaken_) ahead = sheetFacts_->next();
    const bool readAhead = ahead != nullptr && ahead->read && !input.missing && ahead->path == input.path;
    if (readAhead) facts_[file] = ahead->facts;
    facts_[file].exists = !input.missing;
    // The plain reading reads the same file through a source of its own,
    // on a thread of its own, and gathers the file's facts there unless
    // they were read ahead; when that source cannot be opened, the run's
    // reading gathers them.
    std::unique_ptr<ByteSource> own;
    if (input.missing || openExistingFileSource(input.path, own) != 0) {
      own = std::make_unique<MemorySource>("");
      source = std::make_unique<WatchedSource<FileFactsGatherer>>(std::move(source), facts_[file]);
    } else if (!readAhead) {
      own = std::make_unique<WatchedSource<FileFactsGatherer>>(std::move(own), facts_[file]);
    }
    plain_[file] = std::make_unique<PlainCursor>(std::move(own), file == 0 ? 25 : 15, threads_,
                                                 file == 0 ? PlainCursor::RowKind::kListLines : PlainCursor::RowKind::kSheetRows);
    if (linesRead_) {
      const ToldLineIndex::Target target{lines_[file], *linesRead_};
      source = std::make_unique<WatchedSource<ToldLineIndex>>(std::move(source), target);
    } else {
      source = std::make_unique<WatchedSource<LineIndex&>>(std::move(source), lines_[file]);
    }
  }

 private:
  std::vector<FileFacts>& facts_;
  std::vector<LineIndex>& lines_;
  std::vector<std::unique_ptr<PlainCursor>>& plain_;
  Threads threads_;  // of the plain reading
  std::atomic<int>* fileReached_;  // told each input opened, when given
  std::atomic<std::uint64_t>* linesRead_;  // told the lines of it read so far, when given
  DateOrder& listDateOrder_;
  struct SheetFacts {
    std::string path;  // as settled
    FileFacts facts;
    bool read = false;  // the file exists and was read whole
  };
  std::optional<Producer<SheetFacts>> sheetFacts_;  // month by month
  std::size_t factsTaken_ = 0;                       // months taken from it
};

// The rule of a failure that stops the run.
Rule ruleOf(Failure::Kind kind) {
  switch (kind) {
    case Failure::Kind::kFolderInUse:
      return Rule::kFolderInUse;
    case Failure::Kind::kFolderUnlistable:
      return Rule::kFolderUnlistable;
    case Failure::Kind::kNameClash:
      return Rule::kNameClash;
    case Failure::Kind::kBadSettings:
      return Rule::kBadSettings;
    case Failure::Kind::kInputNotOpened:
      return Rule::kInputNotOpened;
    default:
      return Rule::kInputUnreadable;
  }
}

}  // namespace

CheckReport checkFolder(bool every, bool withGrid, std::atomic<int>* fileReached,
                        std::atomic<std::uint64_t>* linesRead) {
  // Files 0 the list, 1 to 12 the sheets, 13 the settings; more when the run
  // stops at another file.
  constexpr std::size_t kSettingsFile = 13;
  std::vector<std::string> paths(14);
  std::vector<FileFacts> facts(14);
  std::vector<LineIndex> lines(14);
  std::vector<std::unique_ptr<PlainCursor>> plain(14);
  Findings findings(every);
  CheckObserver observer(findings, lines, plain);
  // The plain readings' threads call the observer: on any way out, an
  // exception's too, they end before it does.
  struct CursorsEnd {
    std::vector<std::unique_ptr<PlainCursor>>& cursors;
    ~CursorsEnd() {
      for (std::unique_ptr<PlainCursor>& cursor : cursors) cursor.reset();
    }
  } cursorsEnd{plain};
  if (withGrid) observer.keepSlotMonths();
  DateOrder listDates = DateOrder::kDayFirst;
  observer.readListDatesIn(listDates);
  CheckPolicy policy(facts, lines, plain, Threads::kSeveral, fileReached, linesRead, listDates);
  NullSink nowhere;
  TextWriter console(nowhere);

  // The same run as pfreport's, up to its outputs; what stops it is told as
  // pfreport tells it.
  RunState run;
  const Failure failure = runInputPhases(run, policy, console, Threads::kSeveral, observer);
  observer.finish();
  observer.joinCreditFindings();
  observer.tellListKeys();
  if (!failure) observer.comparePeriods(run.persons);
  for (const std::unique_ptr<PlainCursor>& cursor : plain) {
    if (cursor) cursor->finish();  // for the files' facts
  }
  paths[0] = "gotprog/ok/cpisok";
  for (std::size_t month = 1; month <= 12; ++month) paths[month] = "zarplata/vedzar." + std::to_string(month);
  for (std::size_t file = 0; file < run.inputs.size(); ++file) paths[file] = run.inputs[file].path;
  paths[kSettingsFile] = run.settings.path;
  if (failure) {
    std::size_t file = std::find(paths.begin(), paths.end(), failure.path) - paths.begin();
    if (file == paths.size()) paths.push_back(failure.path);
    observer.add(file, failure.line, ruleOf(failure.kind),
                 fill(kStops, {failureText(failure), std::to_string(failureStatus(failure))}));
  }
  if (run.settingsRead && !run.settings.fromFile) {
    observer.add(kSettingsFile, 0, Rule::kNoSettings,
                 fill(kNoSettings, {run.settings.employer.registration, utf8FromCp866(run.settings.employer.name)}));
  }
  const CalendarDate& packDate = run.settings.employer.packDate;
  if (run.settingsRead && run.settings.fromFile && packDate.year < 2002) {
    observer.add(kSettingsFile, run.settings.packDateLine, Rule::kEarlyPackDate,
                 fill(kEarlyPackDate, {dateForm(packDate.year, packDate.month, packDate.day)}));
  }
  if (run.settings.fromFile) readFileFacts(run.settings.path, facts[kSettingsFile]);

  // What each input is as a whole.
  for (std::size_t file = 0; file < run.inputs.size(); ++file) {
    if (run.inputs[file].missing) {
      if (file == 0) {
        observer.add(0, 0, Rule::kMissingList, tr(kMissingList));
        continue;
      }
      observer.add(file, 0, Rule::kMissingSheet,
                   fill(kMissingSheet, {monthName(static_cast<int>(file))}));
      if (file <= 9) {
        InputFile padded;
        FileFacts paddedFacts;
        if (!settleInput("\\zarplata\\vedzar.0" + std::to_string(file), padded) &&
            readFileFacts(padded.path, paddedFacts) == 0 && paddedFacts.exists) {
          observer.add(file, 0, Rule::kLeadingZeroSheet,
                       fill(kLeadingZeroSheet, {padded.path}));
        }
      }
      continue;
    }
    if (!facts[file].exists || (failure && failure.path == paths[file])) continue;  // the run stopped at it
    if (file > 0 && facts[file].size == 0) {
      observer.add(file, 0, Rule::kEmptySheet, tr(kEmptySheet));
    }
    // The list's names are the report's; a sheet's it never writes.
    if (facts[file].looksUtf8 || facts[file].looksWindows1251) {
      const char* const encoding = facts[file].looksUtf8 ? "UTF-8" : "Windows-1251";
      if (file == 0) {
        observer.add(file, 0, Rule::kNotCp866, fill(kNotCp866, {encoding}));
      } else {
        observer.add(file, 0, Rule::kSheetNotCp866, fill(kSheetNotCp866, {encoding}));
      }
    }
    if (facts[file].semicolonSeparated) {
      observer.add(file, 0, Rule::kSemicolons,
                   tr(kSemicolons));
    }
  }

  findings.sort();
  CheckReport report;
  report.every = every;
  report.errors = findings.total(Severity::kError);
  report.warnings = findings.total(Severity::kWarning);
  report.notes = findings.total(Severity::kNote);
  report.findings = std::move(findings);
  report.paths = paths;
  report.outputs = {run.reportPath, run.listPath};
  report.interrupted = run.interrupted;

  // The file the run stopped at for want of opening it (a link to nothing,
  // a FIFO or a device in its place).
  auto notOpened = [&](std::size_t file) {
    return failure.kind == Failure::Kind::kInputNotOpened && failure.path == paths[file];
  };
  // The settings file is listed when it was read, or when the run stopped at it.
  for (std::size_t file = 0; file <= kSettingsFile; ++file) {
    if (file == kSettingsFile && !run.settings.fromFile && !notOpened(file)) continue;
    using State = CheckReport::File::State;
    const State state = file < kSettingsFile && file >= run.inputs.size() ? State::kNotReached
                        : facts[file].exists                              ? State::kRead
                        : notOpened(file)                                 ? State::kNotOpened
                                                                          : State::kMissing;
    report.files.push_back({paths[file], state, facts[file].size, facts[file].sha256});
  }
  // Where the files pfimport wrote came from, where its record matches them.
  report.sources = readSourceRecord(kSourceRecordFile);
  report.sourceOf.assign(paths.size(), -1);
  for (std::size_t file = 0; file < paths.size() && file < kSettingsFile; ++file) {
    const SourceRecordEntry* entry = report.sources.find(paths[file]);
    if (entry == nullptr || !facts[file].exists) continue;
    if (entry->sha256 == facts[file].sha256) {
      report.sourceOf[file] = static_cast<int>(entry - report.sources.files.data());
    } else {
      report.staleSources.push_back(paths[file]);
    }
  }
  // The employer and pack lines out.txt carries, decoded: none where
  // pfreport stops before it writes out.txt.
  if (failure) {
    std::string message = failureLine(failure, "pfreport");
    message.pop_back();  // its line end
    report.stop = CheckReport::Stop{std::move(message), failureStatus(failure)};
  } else if (run.settingsRead) {
    StringSink header;
    TextWriter writer(header);
    writeReportHeader(writer, run.settings.employer, 0);
    writer.close();
    CheckReport::Employer employer;
    std::size_t at = header.bytes.find("\r\n") + 2;
    for (int line = 0; line < 2; ++line) {
      const std::size_t end = header.bytes.find("\r\n", at);
      employer.lines.push_back(utf8FromCp866(header.bytes.substr(at, end - at)));
      at = end + 2;
    }
    if (run.settings.fromFile) employer.from = run.settings.path;
    const EmployerHeader& fields = run.settings.employer;
    employer.registration = fields.registration;
    employer.name = utf8FromCp866(fields.name);
    employer.packNumber = fields.packNumber;
    employer.packYear = fields.packDate.year;
    employer.packMonth = fields.packDate.month;
    employer.packDay = fields.packDate.day;
    report.employer = std::move(employer);
  }
  std::size_t reasons[4] = {};
  for (const ListedPerson& person : observer.listed()) ++reasons[static_cast<int>(person.selection)];
  report.persons = {observer.listed().size(), reasons[0], reasons[1], reasons[2], reasons[3]};
  // Each month's money: what every row plainly pays, what the report
  // credits, and why the rest is not carried.
  for (int month = 1; month <= 12; ++month) {
    report.months[month - 1] = observer.month(month);
    report.year += report.months[month - 1];
  }
  // Whose money the report does not carry, the largest sums first: listed
  // persons, and keys that match nobody.
  {
    std::vector<Shortfall> all;
    for (std::size_t line = 0; line < observer.meantMoney().size(); ++line) {
      const std::int64_t lost = observer.meantMoney()[line] - observer.creditedMoney()[line];
      if (lost > 0) all.push_back({nameOf(observer.listed()[line].name), observer.listed()[line].line, lost});
    }
    for (const auto& [key, lost] : observer.unmatchedMoney()) {
      if (lost > 0) all.push_back({fill(kKeyOfNobody, {std::to_string(key)}), 0, lost});
    }
    // Largest first; of equal sums, list lines in order, then keys by text.
    std::sort(all.begin(), all.end(), [](const Shortfall& a, const Shortfall& b) {
      if (a.kopecks != b.kopecks) return a.kopecks > b.kopecks;
      if ((a.line == 0) != (b.line == 0)) return a.line != 0;
      return a.line != b.line ? a.line < b.line : a.who < b.who;
    });
    report.shortCount = all.size();
    if (all.size() > 5) all.resize(5);
    report.shortfalls = std::move(all);
  }
  if (!withGrid) return report;

  // The grid: each person's months.
  if (failure) runPeriodPhase(run.persons, console);
  const Register& persons = run.persons;
  std::map<std::pair<std::size_t, int>, std::size_t> firstFinding;  // (list line, month) -> number
  const std::vector<Finding>& kept = report.findings.kept();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // A note is lawful: it marks no cell and keeps nobody on the page.
    if (kept[i].person != Finding::kNobody && kept[i].severity != Severity::kNote) {
      firstFinding.try_emplace({kept[i].person, kept[i].month}, i + 1);
    }
  }
  auto personOf = [&](std::size_t listed, const ListedPerson& who) {
    ReportedPerson person;
    person.key = who.key;
    person.name = nameOf(who.name);
    person.insuranceNumber = who.hasInsuranceNumber ? who.insuranceNumber : "";
    person.status = reasonOf(who.selection, genderOf(who.name));
    if (auto found = firstFinding.find({listed, 0}); found != firstFinding.end()) person.personFinding = found->second;
    for (int month = 1; month <= 12; ++month) {
      if (auto found = firstFinding.find({listed, month}); found != firstFinding.end()) {
        person.finding[month - 1] = found->second;
      }
      if (listed < observer.meantMonths().size()) {
        person.leftOut[month - 1] = observer.meantMonths()[listed][month - 1] - observer.carriedMonths()[listed][month - 1];
      }
    }
    return person;
  };
  const auto& slots = observer.slotMonths();
  // Every listed person has a row: made once, not grown (a person's row is
  // most of a kilobyte; a grown vector holds two copies as it moves).
  report.grid.reserve(observer.listedPersons().size());
  for (std::size_t slot = 0; slot < persons.personCount(); ++slot) {
    const std::size_t listed = observer.reportedListed()[slot];
    ReportedPerson person = personOf(listed, observer.listedPersons()[listed]);
    person.ordinal = slot + 1;
    const InsuredPeriod& period = persons.persons()[slot].insuredPeriod;
    person.period = dateOf(period.periodStart) + " – " + dateOf(period.periodEnd);
    for (int month = 1; month <= 12; ++month) {
      person.inPeriod[month - 1] =
          notAfter(period.periodStart, CalendarDate(31, month, 2001)) && notAfter(CalendarDate(1, month, 2001), period.periodEnd);
      if (slot < slots.size() && (slots[slot].paid >> (month - 1) & 1) != 0) {
        const auto& amounts = slots[slot].months[month - 1];
        person.paid[month - 1] = true;
        person.credited[month - 1] = {kopecksOf(amounts.first), kopecksOf(amounts.second)};
        report.gridTotals[month - 1] += person.credited[month - 1];
      }
    }
    report.grid.push_back(std::move(person));
  }
  for (std::size_t listed = 0; listed < observer.listedPersons().size(); ++listed) {
    const ListedPerson& who = observer.listedPersons()[listed];
    if (who.selection != Selection::kReported) report.grid.push_back(personOf(listed, who));
  }
  return report;
}

namespace {

int checkAndRender(const CheckOptions& options, std::FILE* out, std::FILE* errors) {
  const CheckReport report = checkFolder(options.every, !options.html.empty());
  if (report.interrupted.outcome == InterruptedSet::Outcome::kFinished ||
      report.interrupted.outcome == InterruptedSet::Outcome::kUndone) {
    std::string files;
    for (const std::string& path : report.interrupted.paths) files += (files.empty() ? "" : ", ") + path;
    printFilled(errors,
                report.interrupted.outcome == InterruptedSet::Outcome::kFinished ? kInterruptedWillFinish
                                                                                   : kInterruptedWillUndo,
                {files});
  }
  errno = 0;
  const bool written = options.json ? writeJsonReport(report, out) : writeTextReport(report, out);
  if (!written) {
    const int error = errno != 0 ? errno : EIO;
    writeText(errors, fill(options.json ? kCannotWriteJson : kCannotWriteText, {errorText(error)}));
    return 2;
  }
  if (options.html.empty()) return report.status();
  PageOptions page;
  page.date = options.pageDate.empty() ? localDate() : options.pageDate;
  std::vector<std::string> taken = report.paths;
  taken.insert(taken.end(), report.outputs.begin(), report.outputs.end());
  if (int error = writePage(options.html, writeReviewPage(report, page), taken, errors)) return error;
  return report.status();
}

}  // namespace

int runCheck(const CheckOptions& options, std::FILE* out, std::FILE* errors) {
  try {
    return checkAndRender(options, out, errors);
  } catch (const std::bad_alloc&) {
    // What the check holds is let go in the unwinding, which allocates
    // nothing: the one line can be written.
    std::fflush(out);
    writeText(errors, tr(kOutOfMemory));
    return 2;
  }
}
