#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where each line pfimport wrote came from: the record it keeps beside the
// files it writes (pfimport-sources.json in the data folder, written with
// them, all or none), which pfcheck reads to name the row of the workbook
// or export beside each legacy line it tells of. For each file written: its
// SHA-256 when written (so that a file changed since is known: the record is
// then stale for it), the file and sheet its rows came from, which column
// became which field, and the source row of each line in order, as runs of
// consecutive rows (a sheet of a million rows without a gap is one run).
// UTF-8 text, a line a fact, fields split by tabs (a tab, line feed or
// backslash in a name written \t, \n, \\):
//
//   pfimport sources 2
//   file<TAB>zarplata/vedzar.10<TAB>zarplata-2001.xlsx<TAB>Октябрь
//   columns<TAB>key A<TAB>first_amount C D
//   rows<TAB>8-9 11 13-1000012      (as many rows lines as it takes)
//   sha256<TAB>SHA-256
//
// so that pfimport writes it as it goes, the SHA-256 last, holding no row.
// Plain text rather than JSON, so that writing and reading it allocate
// nothing a failure to allocate could not unwind.

inline constexpr const char* kSourceRecordFile = "pfimport-sources.txt";

struct SourceRecordEntry {
  std::string target;  // the legacy file, within the data folder
  std::string sha256;  // of its bytes as written, in lower-case hex
  std::string file;    // the workbook or export, as the user named it
  std::string sheet;   // a workbook's sheet; empty for delimited text
  std::vector<std::pair<std::string, std::string>> columns;  // a field's key, its columns' letters
  // Lines line, line + 1, … (count of them) came from rows row, row + 1, ….
  struct Run {
    std::uint64_t line = 0, row = 0, count = 0;
    friend bool operator==(const Run&, const Run&) = default;
  };
  std::vector<Run> runs;

  // The next line came from row.
  void addRow(std::uint64_t row);
  std::uint64_t lines() const { return runs.empty() ? 0 : runs.back().line + runs.back().count - 1; }
  // The row line came from; 0 for a line the record has no row of.
  std::uint64_t rowOf(std::uint64_t line) const;

  // "(zarplata-2001.xlsx, Октябрь, row 8)" for line 5, in the user's
  // language; "" for a line the record has no row of.
  std::string placeOf(std::uint64_t line) const;
};

struct SourceRecord {
  std::vector<SourceRecordEntry> files;
  // The entry of target (compared without regard to ASCII case, as DOS
  // names are); nullptr for none.
  const SourceRecordEntry* find(std::string_view target) const;
};

std::string sourceRecordText(const SourceRecord& record);
// The parts of an entry's text, for a writer that goes as the lines come:
// its head (file and columns), its runs (rows lines; each call the runs
// given, none kept), its end (the SHA-256).
std::string sourceRecordHeader();
std::string sourceEntryHead(const SourceRecordEntry& entry);
std::string sourceEntryRuns(const std::vector<SourceRecordEntry::Run>& runs);
std::string sourceEntryEnd(const SourceRecordEntry& entry);
// None when text is no record of this form.
std::optional<SourceRecord> parseSourceRecord(std::string_view text);
// The record in the file at path; empty where there is none, or it cannot
// be read as one.
SourceRecord readSourceRecord(const std::string& path);
