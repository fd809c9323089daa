#include "plain/source_record.h"

#include "system/language.h"

namespace {

constexpr Text kSourcePlace{"({1}, row {2})", "({1}, строка {2})"};
constexpr Text kSourceSheetPlace{"({1}, {2}, row {3})", "({1}, {2}, строка {3})"};
constexpr std::string_view kHeader = "pfimport sources 1";

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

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
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
  }
  return out;
}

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

std::string SourceRecordEntry::placeOf(std::uint64_t line) const {
  if (line == 0 || line > rows.size()) return {};
  const std::string row = std::to_string(rows[line - 1]);
  return sheet.empty() ? fill(kSourcePlace, {file, row}) : fill(kSourceSheetPlace, {file, sheet, row});
}

const SourceRecordEntry* SourceRecord::find(std::string_view target) const {
  for (const SourceRecordEntry& entry : files) {
    if (sameName(entry.target, target)) return &entry;
  }
  return nullptr;
}

std::string sourceRecordText(const SourceRecord& record) {
  std::string text(kHeader);
  text += '\n';
  for (const SourceRecordEntry& entry : record.files) {
    text += "file";
    for (const std::string* field : {&entry.target, &entry.sha256, &entry.file, &entry.sheet}) {
      text += '\t';
      appendEscaped(text, *field);
    }
    text += "\ncolumns";
    for (const auto& [field, letters] : entry.columns) {
      text += '\t';
      appendEscaped(text, field);
      text += ' ';
      appendEscaped(text, letters);
    }
    text += "\nrows\t";
    for (std::size_t i = 0; i < entry.rows.size(); ++i) {
      if (i > 0) text += ' ';
      text += std::to_string(entry.rows[i]);
    }
    text += '\n';
  }
  return text;
}

std::optional<SourceRecord> parseSourceRecord(std::string_view text) {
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
      if (fields.size() != 5) return std::nullopt;
      SourceRecordEntry& entry = record.files.emplace_back();
      entry.target = unescaped(fields[1]);
      entry.sha256 = unescaped(fields[2]);
      entry.file = unescaped(fields[3]);
      entry.sheet = unescaped(fields[4]);
    } else if (fields[0] == "columns" && !record.files.empty()) {
      for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::size_t blank = fields[i].find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        record.files.back().columns.emplace_back(unescaped(fields[i].substr(0, blank)), unescaped(fields[i].substr(blank + 1)));
      }
    } else if (fields[0] == "rows" && !record.files.empty() && fields.size() == 2) {
      std::vector<std::uint64_t>& rows = record.files.back().rows;
      std::uint64_t value = 0;
      bool digits = false;
      for (char c : fields[1]) {
        if (c >= '0' && c <= '9') {
          if (value > (~std::uint64_t{0} - 9) / 10) return std::nullopt;
          value = value * 10 + static_cast<std::uint64_t>(c - '0');
          digits = true;
        } else if (c == ' ' && digits) {
          rows.push_back(value);
          value = 0;
          digits = false;
        } else {
          return std::nullopt;
        }
      }
      if (digits) rows.push_back(value);
    } else {
      return std::nullopt;
    }
  }
  return record;
}
