/*
 * Turns a record of which source row each written line came from into text and back, and answers
 * look-ups in it. A writer puts out the header once, then for each entry its head, its runs and
 * its end; sourceRecordText does this for a whole record. parseSourceRecord reverses it, giving
 * each later line to the entry that the latest file line opened. The text holds source rows but no
 * line numbers: addRow and the parser both derive those from the order of the runs.
 */
#include "plain/source_record.h"

#include "system/file.h"
#include "system/language.h"

namespace {

// The numbers in braces follow the order of the values placeOf passes to fill, so the row is {2}
// here but {3} once a sheet comes before it.
constexpr Text kSourcePlace{"({1}, row {2})", "({1}, строка {2})"};
constexpr Text kSourceSheetPlace{"({1}, {2}, row {3})", "({1}, {2}, строка {3})"};
constexpr std::string_view kHeader = "pfimport sources 2";

// Folds only A to Z; the bytes of letters outside ASCII must match exactly.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Escaping leaves raw tabs and line feeds as separators only, so the parser can split a line first
// and unescape its fields afterwards. Blanks pass through unchanged.
void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
}

std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept as it stands.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
  }
  return out;
}

std::optional<std::uint64_t> numberOf(std::string_view digits) {
  // Nineteen digits at most, because 9999999999999999999 still fits in 64 bits and so the sum
  // below cannot overflow.
  if (digits.empty() || digits.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// Gives at least one field, even for an empty line, so the parser may read fields[0] unchecked.
// The views point into line and live no longer than its text.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
    if (tab == std::string_view::npos) return fields;
    at = tab + 1;
  }
}

}  // namespace

void SourceRecordEntry::addRow(std::uint64_t row) {
  if (!runs.empty() && runs.back().row + runs.back().count == row) {
    ++runs.back().count;
    return;
  }
  runs.push_back({lines() + 1, row, 1});
}

std::uint64_t SourceRecordEntry::rowOf(std::uint64_t line) const {
  // The last run that begins at line or before.
  std::size_t low = 0, high = runs.size();
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (runs[middle].line <= line) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == 0 || line == 0) return 0;
  const Run& run = runs[low - 1];
  return line < run.line + run.count ? run.row + (line - run.line) : 0;
}

std::string SourceRecordEntry::placeOf(std::uint64_t line) const {
  const std::uint64_t found = rowOf(line);
  if (found == 0) return {};
  const std::string row = std::to_string(found);
  return sheet.empty() ? fill(kSourcePlace, {file, row}) : fill(kSourceSheetPlace, {file, sheet, row});
}

// The pointer is into files, so it holds only until that vector changes.
const SourceRecordEntry* SourceRecord::find(std::string_view target) const {
  for (const SourceRecordEntry& entry : files) {
    if (sameName(entry.target, target)) return &entry;
  }
  return nullptr;
}

std::string sourceRecordHeader() { return std::string(kHeader) + "\n"; }

std::string sourceEntryHead(const SourceRecordEntry& entry) {
  std::string text = "file";
  for (const std::string* field : {&entry.target, &entry.file, &entry.sheet}) {
    text += '\t';
    appendEscaped(text, *field);
  }
  text += "\ncolumns";
  for (const auto& [field, letters] : entry.columns) {
    text += '\t';
    // The parser splits at the first blank, so a field's key must hold none; the letters may, as
    // in "first_amount C D".
    appendEscaped(text, field);
    text += ' ';
    appendEscaped(text, letters);
  }
  text += '\n';
  return text;
}

std::string sourceEntryRuns(const std::vector<SourceRecordEntry::Run>& runs) {
  if (runs.empty()) return {};
  std::string text = "rows\t";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(runs[i].row);
    // The last row is included: row 8 with count 2 is written 8-9.
    if (runs[i].count > 1) text += "-" + std::to_string(runs[i].row + runs[i].count - 1);
  }
  text += '\n';
  return text;
}

std::string sourceEntryEnd(const SourceRecordEntry& entry) { return "sha256\t" + entry.sha256 + "\n"; }

std::string sourceRecordText(const SourceRecord& record) {
  std::string text = sourceRecordHeader();
  for (const SourceRecordEntry& entry : record.files) {
    text += sourceEntryHead(entry);
    text += sourceEntryRuns(entry.runs);
    text += sourceEntryEnd(entry);
  }
  return text;
}

std::optional<SourceRecord> parseSourceRecord(std::string_view text) {
  // The size test guards the index after it, and the line feed must follow at once, so a longer
  // first line that merely begins like the header is refused.
  if (!text.starts_with(kHeader) || text.size() == kHeader.size() || text[kHeader.size()] != '\n') return std::nullopt;
  text.remove_prefix(kHeader.size() + 1);
  SourceRecord record;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // a record cut short
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::vector<std::string_view> fields = fieldsOf(line);
    if (fields[0] == "file") {
      if (fields.size() != 4) return std::nullopt;
      SourceRecordEntry& entry = record.files.emplace_back();
      entry.target = unescaped(fields[1]);
      entry.file = unescaped(fields[2]);
      entry.sheet = unescaped(fields[3]);
    } else if (fields[0] == "sha256" && !record.files.empty() && fields.size() == 2) {
      record.files.back().sha256 = unescaped(fields[1]);
    } else if (fields[0] == "columns" && !record.files.empty()) {
      for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::size_t blank = fields[i].find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        record.files.back().columns.emplace_back(unescaped(fields[i].substr(0, blank)), unescaped(fields[i].substr(blank + 1)));
      }
    } else if (fields[0] == "rows" && !record.files.empty() && fields.size() == 2) {
      SourceRecordEntry& entry = record.files.back();
      // Runs "a" or "a-b", split by blanks.
      std::string_view runs = fields[1];
      while (!runs.empty()) {
        const std::size_t blank = runs.find(' ');
        const std::string_view run = runs.substr(0, blank);
        runs = blank == std::string_view::npos ? std::string_view() : runs.substr(blank + 1);
        const std::size_t dash = run.find('-');
        const std::optional<std::uint64_t> first = numberOf(run.substr(0, dash));
        const std::optional<std::uint64_t> last =
            dash == std::string_view::npos ? first : numberOf(run.substr(dash + 1));
        // Row 0 is refused because rowOf uses 0 for no row. Two blanks in a row leave an empty
        // run, which numberOf rejects.
        if (!first || !last || *last < *first || *first == 0) return std::nullopt;
        entry.runs.push_back({entry.lines() + 1, *first, *last - *first + 1});
      }
    } else {
      return std::nullopt;
    }
  }
  return record;
}

SourceRecord readSourceRecord(const std::string& path) {
  std::string text;
  if (readWholeFile(path, text) != 0) return {};
  std::optional<SourceRecord> read = parseSourceRecord(text);
  // One malformed line discards the whole record, including the entries parsed before it.
  return read ? std::move(*read) : SourceRecord{};
}
