#include "check/json_report.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

namespace {

using nlohmann::ordered_json;

// A sum of money in roubles, from the kopecks the text prints.
ordered_json money(const Money& money) {
  return {{"first", static_cast<double>(money.first) / 100}, {"second", static_cast<double>(money.second) / 100}};
}

ordered_json month(const MonthLine& month) {
  return {{"rowsRead", month.rowsRead},
          {"rowsCredited", month.rowsCredited},
          {"meant", money(month.meant)},
          {"credited", money(month.credited)},
          {"notCarried", money(month.notCarried())},
          {"notCarriedWhy",
           {{"notReported", money(month.notReported)},
            {"matchedNobody", money(month.matchedNobody)},
            {"readOtherwise", money(month.readOtherwise)}}}};
}

ordered_json summaryOf(const CheckReport& report) {
  ordered_json files = ordered_json::array();
  for (const CheckReport::File& file : report.files) {
    const bool read = file.state != CheckReport::File::State::kNotReached;
    const bool exists = file.state == CheckReport::File::State::kRead;
    files.push_back({{"path", file.path},
                     {"read", read},
                     {"exists", exists},
                     {"size", exists ? ordered_json(file.size) : ordered_json(nullptr)},
                     {"sha256", exists ? ordered_json(file.sha256) : ordered_json(nullptr)}});
  }
  ordered_json employer = nullptr;
  if (report.employer) {
    employer = {{"lines", report.employer->lines},
                {"from", report.employer->from.empty() ? ordered_json(nullptr) : ordered_json(report.employer->from)}};
  }
  ordered_json months = ordered_json::array();
  for (int number = 1; number <= 12; ++number) {
    ordered_json line = {{"month", number}};
    line.update(month(report.months[number - 1]));
    months.push_back(std::move(line));
  }
  ordered_json shortfalls = ordered_json::array();
  for (const Shortfall& shortfall : report.shortfalls) {
    shortfalls.push_back({{"who", shortfall.who},
                          {"line", shortfall.line > 0 ? ordered_json(shortfall.line) : ordered_json(nullptr)},
                          {"notCarried", static_cast<double>(shortfall.kopecks) / 100}});
  }
  const CheckReport::Persons& persons = report.persons;
  return {{"files", std::move(files)},
          {"employer", std::move(employer)},
          {"persons",
           {{"listed", persons.listed},
            {"reported", persons.reported},
            {"notReported", persons.listed - persons.reported},
            {"withoutInsuranceNumber", persons.withoutInsuranceNumber},
            {"hiredAfterYear", persons.hiredAfterYear},
            {"leftBeforeYear", persons.leftBeforeYear}}},
          {"months", std::move(months)},
          {"year", month(report.year)},
          {"largestNotCarried", {{"shown", std::move(shortfalls)}, {"count", report.shortCount}}},
          {"counts", {{"errors", report.errors}, {"warnings", report.warnings}, {"notes", report.notes}}}};
}

// Writes pieces of the document to a file, or to a string.
class Output {
 public:
  explicit Output(std::FILE* file) : file_(file) {}
  explicit Output(std::string& text) : text_(&text) {}
  void put(const std::string& piece) {
    if (text_ != nullptr) {
      *text_ += piece;
    } else if (ok_ && std::fwrite(piece.data(), 1, piece.size(), file_) != piece.size()) {
      ok_ = false;
    }
  }
  // A value at a depth of the document, indented as dump(2) indents it there.
  // Texts are UTF-8 already; a stray byte is replaced rather than thrown on.
  void put(const ordered_json& value, int depth) {
    std::string text = value.dump(2, ' ', false, ordered_json::error_handler_t::replace);
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    std::string indented;
    indented.reserve(text.size());
    for (char c : text) {
      indented += c;
      if (c == '\n') indented += indent;
    }
    put(indented);
  }
  bool finish() { return text_ != nullptr || (ok_ && std::fflush(file_) == 0 && std::ferror(file_) == 0); }

 private:
  std::FILE* file_ = nullptr;
  std::string* text_ = nullptr;
  bool ok_ = true;
};

bool write(const CheckReport& report, Output& out) {
  ordered_json omitted = ordered_json::array();
  std::map<std::pair<std::size_t, std::string>, std::size_t> shown;
  bool first = true;
  out.put("{\n  \"findings\": [");
  for (const Finding& finding : report.findings.kept()) {
    const std::size_t count = ++shown[{finding.file, finding.code}];
    const std::string& path = report.paths[finding.file];
    if (report.every || count <= kFindingsShown) {
      out.put(first ? "\n    " : ",\n    ");
      first = false;
      out.put(ordered_json{{"file", path},
                           {"line", finding.line > 0 ? ordered_json(finding.line) : ordered_json(nullptr)},
                           {"severity", severityName(finding.severity)},
                           {"code", finding.code},
                           {"text", finding.text}},
              2);
    } else if (count == kFindingsShown + 1) {
      omitted.push_back({{"file", path},
                         {"severity", severityName(finding.severity)},
                         {"code", finding.code},
                         {"count", report.findings.total(finding.file, finding.code) - kFindingsShown}});
    }
  }
  out.put(first ? "],\n  \"omitted\": " : "\n  ],\n  \"omitted\": ");
  out.put(omitted, 1);
  out.put(",\n  \"summary\": ");
  out.put(summaryOf(report), 1);
  out.put("\n}\n");
  return out.finish();
}

}  // namespace

bool writeJsonReport(const CheckReport& report, std::FILE* file) {
  Output out(file);
  return write(report, out);
}

std::string jsonReport(const CheckReport& report) {
  std::string text;
  Output out(text);
  write(report, out);
  return text;
}
