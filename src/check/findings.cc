/*
 * Counts findings, keeps a bounded number of them, puts them in order and prints them. Each
 * finding raises two tallies, one by file and rule and one by severity, whether or not it is kept,
 * so the totals also cover those dropped. printFindings goes through the kept ones as they stand,
 * so they have to be sorted before it; the totals give it the number of those it leaves out.
 */
#include "check/findings.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "check/check_texts.h"
#include "system/console_text.h"

void sortFindings(std::vector<Finding>& findings) {
  // Needs a stable sort: the key does not tell apart two findings of one line and stage.
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return std::tuple(a.file, a.line, a.stage) < std::tuple(b.file, b.line, b.stage);
  });
}

void Findings::add(Finding finding) {
  ++bySeverity_[static_cast<int>(finding.severity)];
  // The total rises first, also when every finding is kept: the 1000th of a file and rule is still
  // kept, the 1001st only counted.
  if (++totalOf(finding.file, finding.rule) > kKept && !every_) return;
  kept_.push_back(std::move(finding));
}

void Findings::join(Findings&& other) {
  kept_.reserve(kept_.size() + other.kept_.size());
  // kKept is not applied again here: a rule present on both sides could end with more than that
  // kept.
  for (Finding& finding : other.kept_) kept_.push_back(std::move(finding));
  for (std::size_t file = 0; file < other.totals_.size(); ++file) {
    for (std::size_t rule = 0; rule < other.totals_[file].size(); ++rule) {
      totalOf(file, static_cast<Rule>(rule)) += other.totals_[file][rule];
    }
  }
  for (int severity = 0; severity < 3; ++severity) bySeverity_[severity] += other.bySeverity_[severity];
  // Leaves other empty with zero totals, so that joining it again adds nothing.
  other = Findings(other.every_);
}

std::size_t Findings::total(std::size_t file, const std::string& code) const {
  for (const RuleRow& row : ruleTable()) {
    if (code == row.code) return total(file, row.rule);
  }
  return 0;
}

void printFindings(const Findings& all, const std::vector<std::string>& paths, bool every, std::FILE* out,
                   const std::function<std::string(const Finding&)>& source) {
  const std::vector<Finding>& findings = all.kept();
  constexpr std::size_t kShown = kFindingsShown;
  std::map<std::pair<std::size_t, std::string>, std::size_t> shown;
  for (const Finding& finding : findings) {
    const auto key = std::pair(finding.file, finding.code);
    const std::size_t count = ++shown[key];
    const std::string& path = paths[finding.file];
    if (every || count <= kShown) {
      const std::string from = source && finding.line > 0 ? source(finding) : std::string();
      if (finding.line > 0 && !from.empty()) {
        writeFormatted(out, "%s:%llu %s: %s: %s [%s]\n", path.c_str(), static_cast<unsigned long long>(finding.line),
                       from.c_str(), severityWord(finding.severity), finding.text.c_str(), finding.code.c_str());
      } else if (finding.line > 0) {
        writeFormatted(out, "%s:%llu: %s: %s [%s]\n", path.c_str(), static_cast<unsigned long long>(finding.line),
                       severityWord(finding.severity), finding.text.c_str(), finding.code.c_str());
      } else {
        writeFormatted(out, "%s: %s: %s [%s]\n", path.c_str(), severityWord(finding.severity), finding.text.c_str(),
                       finding.code.c_str());
      }
    } else if (count == kShown + 1) {
      // Printed once, at the sixth finding of a code and file: with 12 made it tells of 7, and
      // later ones print nothing.
      writeFormatted(out, tr(check_texts::kMoreLikeThis), path.c_str(), severityWord(finding.severity),
                     counted(all.total(finding.file, finding.code) - kShown, check_texts::kLikeThis).c_str(),
                     finding.code.c_str());
    }
  }
}
