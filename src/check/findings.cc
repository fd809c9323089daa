#include "check/findings.h"

#include <algorithm>
#include <map>
#include <utility>

#include "check/check_texts.h"

void sortFindings(std::vector<Finding>& findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return std::pair(a.file, a.line) < std::pair(b.file, b.line);
  });
}

void Findings::add(Finding finding) {
  ++bySeverity_[static_cast<int>(finding.severity)];
  if (++totals_[{finding.file, finding.code}] > kKept && !every_) return;
  kept_.push_back(std::move(finding));
}

std::size_t Findings::total(std::size_t file, const std::string& code) const {
  auto found = totals_.find({file, code});
  return found == totals_.end() ? 0 : found->second;
}

void printFindings(const Findings& all, const std::vector<std::string>& paths, bool every, std::FILE* out) {
  std::vector<Finding> findings = all.kept();
  sortFindings(findings);
  constexpr std::size_t kShown = kFindingsShown;
  std::map<std::pair<std::size_t, std::string>, std::size_t> shown;
  for (const Finding& finding : findings) {
    const auto key = std::pair(finding.file, finding.code);
    const std::size_t count = ++shown[key];
    const std::string& path = paths[finding.file];
    if (every || count <= kShown) {
      if (finding.line > 0) {
        std::fprintf(out, "%s:%llu: %s: %s [%s]\n", path.c_str(), static_cast<unsigned long long>(finding.line),
                     severityWord(finding.severity), finding.text.c_str(), finding.code.c_str());
      } else {
        std::fprintf(out, "%s: %s: %s [%s]\n", path.c_str(), severityWord(finding.severity), finding.text.c_str(),
                     finding.code.c_str());
      }
    } else if (count == kShown + 1) {
      std::fprintf(out, tr(check_texts::kMoreLikeThis), path.c_str(), severityWord(finding.severity),
                   all.total(finding.file, finding.code) - kShown, finding.code.c_str());
    }
  }
}
