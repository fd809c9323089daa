#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/findings.h"
#include "plain/source_record.h"
#include "system/replacement_set.h"

// What a check found, filled once by the run (check_run.h) and rendered as
// the text (text_report.h), the JSON document (json_report.h) and the review
// page (review_page.h), which compute nothing of their own. Texts are UTF-8;
// money is in whole kopecks, rounded once, where the report is filled
// (kopecksOf).

// Sums of kopecks stop at the ends of std::int64_t instead of wrapping: a
// sheet may hold an amount of 10^19 roubles, which the legacy read takes.
inline std::int64_t addKopecks(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return b < 0 ? INT64_MIN : INT64_MAX;
  return sum;
}
inline std::int64_t subtractKopecks(std::int64_t a, std::int64_t b) {
  std::int64_t difference;
  if (__builtin_sub_overflow(a, b, &difference)) return b > 0 ? INT64_MIN : INT64_MAX;
  return difference;
}

// Both amounts of a row, a month or a year: what was paid (the first) and
// the insurance contributions (the second), in kopecks.
struct Money {
  std::int64_t first = 0, second = 0;
  Money& operator+=(const Money& other) {
    first = addKopecks(first, other.first);
    second = addKopecks(second, other.second);
    return *this;
  }
  friend Money operator+(Money a, const Money& b) { return a += b; }
  friend Money operator-(const Money& a, const Money& b) {
    return {subtractKopecks(a.first, b.first), subtractKopecks(a.second, b.second)};
  }
  friend bool operator==(const Money&, const Money&) = default;
  std::int64_t both() const { return addKopecks(first, second); }
};

// A sum in roubles to whole kopecks, halves away from zero: the one rounding
// of money in the report. Beyond std::int64_t it stops at its ends; NaN is 0.
std::int64_t kopecksOf(double roubles);

// "1,234.50", "-0.75"; Russian "1 234,50": the form of the run's language the
// text and the page write money in (kopecksForm, system/language.h).
std::string moneyText(std::int64_t kopecks);
// "1234.50", "-0.75" whatever the language: a JSON number.
std::string decimalText(std::int64_t kopecks);

// One line of the month table. Meant is what every row of the month's sheet
// plainly pays, reported or not; credited what the report credits; not
// carried the rest, split by why: the row's person is not reported, its key
// matches nobody in the list, or it is read otherwise than it plainly says
// (amounts, a row the reading never began, a row credited to another
// person's key). meant = credited + notCarried() on every line.
struct MonthLine {
  std::uint64_t rowsRead = 0, rowsCredited = 0;
  Money meant, credited;
  Money notReported, matchedNobody, readOtherwise;
  Money notCarried() const { return notReported + matchedNobody + readOtherwise; }
  MonthLine& operator+=(const MonthLine& other);
};

// One who is owed money the report does not carry: a listed person, or a
// key that matches nobody.
struct Shortfall {
  std::string who;        // the person's name, or the key
  std::uint64_t line = 0;  // the list line; 0 for a key of nobody
  std::int64_t kopecks = 0;  // both amounts
};

// What a month's cell of a person shows, by precedence: a finding about that
// person and month; pay outside the insured period; pay; no row in a month
// inside the insured period; nothing.
enum class MonthCell { kNone, kGap, kPaid, kPaidOutside, kFinding };

struct ReportedPerson {
  std::size_t ordinal = 0;  // in the report, from 1; 0 when not reported
  std::int32_t key = 0;
  std::string name;
  std::string insuranceNumber;
  std::string period;  // "01.03.2001 – 31.08.2001", empty when not reported
  std::string status;  // "reported", or why not
  std::array<Money, 12> credited{};  // what the report credits the person each month
  std::array<bool, 12> paid{};
  std::array<bool, 12> inPeriod{};
  // What the rows plainly pay the person each month that the report does not
  // carry to them (their money on another person's key included).
  std::array<Money, 12> leftOut{};
  std::array<std::size_t, 12> finding{};  // 1 + the index of a finding about the month, 0 for none
  std::size_t personFinding = 0;          // 1 + the index of a finding about the person's line
  Money year() const;                     // the paid months added up
};

MonthCell monthCell(const ReportedPerson& person, int month);  // month 0 to 11

struct CheckReport {
  struct File {
    enum class State { kRead, kMissing, kNotOpened, kNotReached };
    std::string path;
    State state = State::kRead;
    std::uint64_t size = 0;
    std::string sha256;
  };
  struct Employer {
    std::vector<std::string> lines;  // the employer and pack lines out.txt carries, decoded
    std::string from;                // the settings file; empty for the built-in employer
    // What the lines say, field by field.
    std::string registration, name;
    std::int64_t packNumber = 0;
    int packYear = 0, packMonth = 0, packDay = 0;
  };
  struct Persons {
    std::size_t listed = 0, reported = 0, withoutInsuranceNumber = 0, hiredAfterYear = 0, leftBeforeYear = 0;
  };

  bool every = false;              // every finding shown, not five per code and file
  Findings findings{false};        // sorted
  std::vector<std::string> paths;  // of the files findings name, by index
  std::vector<File> files;         // the list, the sheets, the settings when read or stopped at
  std::vector<std::string> outputs;  // the paths of out.txt and hand.txt
  // A set of files an earlier run was replacing when it was killed, and
  // what the next run that writes will do with it.
  InterruptedSet interrupted;
  // Why pfreport stops before it writes out.txt: its line on standard error
  // ("pfreport: cannot open gotprog/ok/cpisok: No such file or directory",
  // without the line end) and its exit status.
  struct Stop {
    std::string message;
    int status = 0;
  };
  // The employer out.txt will carry; none when pfreport stops before it
  // writes out.txt, and then stop says why (the one or the other).
  std::optional<Employer> employer;
  std::optional<Stop> stop;
  Persons persons;
  std::array<MonthLine, 12> months{};  // January first
  MonthLine year;                      // the months added up
  // The largest sums not carried, largest first, and how many there are.
  std::vector<Shortfall> shortfalls;
  std::size_t shortCount = 0;
  std::size_t errors = 0, warnings = 0, notes = 0;
  // When the grid is asked for: the reported persons in report order, then
  // the others, and what the report credits each month over them.
  std::vector<ReportedPerson> grid;
  std::array<Money, 12> gridTotals{};

  // pfimport's record of where the lines of the files it wrote came from
  // (pfimport-sources.txt), and for each file of paths the entry that
  // matches its bytes (its SHA-256 as written), -1 for none; the files the
  // record holds but that changed since, whose findings name their legacy
  // lines only.
  SourceRecord sources;
  std::vector<int> sourceOf;
  std::vector<std::string> staleSources;
  // The entry of the file at paths[file], where the record matches it.
  const SourceRecordEntry* sourceEntry(std::size_t file) const {
    if (file >= sourceOf.size() || sourceOf[file] < 0) return nullptr;
    return &sources.files[static_cast<std::size_t>(sourceOf[file])];
  }
  // "(zarplata-2001.xlsx, Октябрь, row 8)" for a line of such a file; "".
  std::string sourcePlace(std::size_t file, std::uint64_t line) const {
    const SourceRecordEntry* entry = sourceEntry(file);
    return entry == nullptr ? std::string() : entry->placeOf(line);
  }

  // 0 with no error and no warning, else 1.
  int status() const { return errors + warnings > 0 ? 1 : 0; }
};
