/*
 * Builds the report as one ordered JSON tree and turns it into text in a single dump at the end.
 * The findings are walked once, in the order given, and a running count for each file and code
 * decides whether a finding is listed, opens an omitted entry or is passed over. The summary is
 * then filled from the report's own fields, and the finished parts are moved into the document.
 */
#include "check/json_report.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

namespace {

using nlohmann::ordered_json;

// A sum of money to the kopeck, as the text prints it.
double kopecks(double value) { return std::round(value * 100) / 100; }

ordered_json money(const JsonReport::Money& money) {
  return {{"first", kopecks(money.first)}, {"second", kopecks(money.second)}};
}

ordered_json month(const JsonReport::Month& month) {
  return {{"rowsRead", month.rowsRead},
          {"rowsCredited", month.rowsCredited},
          {"meant", money(month.meant)},
          {"credited", money(month.credited)},
          {"notCarried", money(month.notCarried)}};
}

}  // namespace

std::string writeJsonReport(const JsonReport& report, const Findings& all) {
  ordered_json findings = ordered_json::array(), omitted = ordered_json::array();
  const std::vector<Finding>& kept = all.kept();
  std::map<std::pair<std::size_t, std::string>, std::size_t> shown;
  for (const Finding& finding : kept) {
    // A new pair starts at zero, so its first finding counts 1. If five are shown, findings 1 to 5
    // are listed, the sixth adds the omitted entry and later ones add nothing.
    const std::size_t count = ++shown[{finding.file, finding.code}];
    const std::string& path = report.paths[finding.file];
    if (report.every || count <= kFindingsShown) {
      findings.push_back({{"file", path},
                          {"line", finding.line > 0 ? ordered_json(finding.line) : ordered_json(nullptr)},
                          {"severity", severityName(finding.severity)},
                          {"code", finding.code},
                          {"text", finding.text}});
    } else if (count == kFindingsShown + 1) {
      // The number left out comes from the total, not from this loop, so the entry is complete
      // when written: a total of 12 with five shown gives 7.
      omitted.push_back({{"file", path},
                         {"severity", severityName(finding.severity)},
                         {"code", finding.code},
                         {"count", all.total(finding.file, finding.code) - kFindingsShown}});
    }
  }

  ordered_json files = ordered_json::array();
  for (const JsonReport::File& file : report.files) {
    files.push_back({{"path", file.path},
                     {"read", file.read},
                     {"exists", file.exists},
                     {"size", file.read && file.exists ? ordered_json(file.size) : ordered_json(nullptr)},
                     {"sha256", file.read && file.exists ? ordered_json(file.sha256) : ordered_json(nullptr)}});
  }
  // Stays null when there are no employer lines, which differs from an object whose "from" is
  // null.
  ordered_json employer = nullptr;
  if (report.employerLines) {
    employer = {{"lines", *report.employerLines},
                {"from", report.employerFrom.empty() ? ordered_json(nullptr) : ordered_json(report.employerFrom)}};
  }
  ordered_json months = ordered_json::array();
  for (int number = 1; number <= 12; ++number) {
    ordered_json line = {{"month", number}};
    // Adds the sums after the month number, as ordered_json keeps the order of insertion.
    line.update(month(report.months[number - 1]));
    months.push_back(std::move(line));
  }

  // notReported is an unsigned difference, so reported must not exceed listed.
  ordered_json document = {
      {"findings", std::move(findings)},
      {"omitted", std::move(omitted)},
      {"summary",
       {{"files", std::move(files)},
        {"employer", std::move(employer)},
        {"persons",
         {{"listed", report.listed},
          {"reported", report.reported},
          {"notReported", report.listed - report.reported},
          {"withoutInsuranceNumber", report.withoutInsuranceNumber},
          {"hiredAfterYear", report.hiredAfterYear},
          {"leftBeforeYear", report.leftBeforeYear}}},
        {"months", std::move(months)},
        {"year", month(report.year)},
        {"counts", {{"errors", report.errors}, {"warnings", report.warnings}, {"notes", report.notes}}}}},
  };
  // Texts are UTF-8 already; a stray byte is replaced rather than thrown on.
  return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}
