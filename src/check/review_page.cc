#include "check/review_page.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace {

// The pieces one after the other. (Appending, where "text" + string at -O3
// has g++ 12 warn of an overlap that cannot happen.)
std::string join(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (std::string_view piece : pieces) joined += piece;
  return joined;
}

std::string count(std::size_t number, const char* noun) {
  return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
}

std::string money(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char* classOf(CellKind kind) {
  switch (kind) {
    case CellKind::kNone:
      return "none";
    case CellKind::kGap:
      return "gap";
    case CellKind::kPaid:
      return "paid";
    case CellKind::kPaidOutside:
      return "outside";
    case CellKind::kFinding:
      return "finding";
  }
  return "none";
}


constexpr const char* kStyle =
    "body{font:14px/1.4 system-ui,sans-serif;margin:1.5em;color:#222}"
    "h1{font-size:1.4em}h2{font-size:1.15em;margin-top:1.6em}"
    "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:2px 6px;text-align:left}"
    "td.amount,th.amount{text-align:right}"
    ".grid td{white-space:nowrap}.grid td.cell{text-align:right;min-width:4.5em}"
    ".paid{background:#d9f2d9}.gap{background:#ffe9a8}.outside{background:#c9d8ff}"
    ".finding{background:#f8b4b4}.none{background:#fff}"
    ".left{color:#777}.error{color:#a00}.warning{color:#a60}.note{color:#357}"
    ".legend span{display:inline-block;padding:1px 8px;margin-right:6px;border:1px solid #ccc}"
    "ol.findings li{margin:2px 0}code{font-size:95%}";

}  // namespace

std::string escapeHtml(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

CellKind cellKind(const ReviewPerson& person, int month) {
  if (person.finding[month] != 0) return CellKind::kFinding;
  if (person.paid[month]) return person.inPeriod[month] ? CellKind::kPaid : CellKind::kPaidOutside;
  if (person.inPeriod[month]) return CellKind::kGap;
  return CellKind::kNone;
}

std::string writeReviewPage(const ReviewPage& page) {
  // Which findings are listed; a link to one that is not goes to the line
  // that counts its kind's rest.
  std::vector<std::string> anchors(page.findings.size());
  std::map<std::pair<std::size_t, std::string>, std::size_t> listed;
  for (std::size_t i = 0; i < page.findings.size(); ++i) {
    const Finding& finding = page.findings[i];
    const std::size_t count = ++listed[{finding.file, finding.code}];
    anchors[i] = count <= page.listedPerKind ? join({"f", std::to_string(i + 1)})
                                             : join({"g", std::to_string(finding.file), "-", finding.code});
  }
  auto anchorOf = [&](std::size_t number) {
    return number - 1 < anchors.size() ? anchors[number - 1] : join({"f", std::to_string(number)});
  };
  std::string html;
  auto out = [&](const std::string& text) { html += text; };
  out("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Review of the 2001 report</title>"
      "<style>");
  out(kStyle);
  out("</style></head><body>\n<h1>Review of the 2001 pension report</h1>\n");
  out("<p>Made by pfcheck on " + escapeHtml(page.date) + ", from the files below, before the report is filed.</p>\n");

  out("<h2>Employer in out.txt</h2>\n<pre>");
  for (const std::string& line : page.employerLines) out(escapeHtml(line) + "\n");
  out("</pre>\n");
  out("<p id=\"counts\">Persons: " + std::to_string(page.listed) + " in the list, " +
      std::to_string(page.reported) + " reported, " + std::to_string(page.listed - page.reported) +
      " left out. Findings: " + count(page.errors, "error") + ", " + count(page.warnings, "warning") + ", " +
      count(page.notes, "note") + ".</p>\n");

  // The grid.
  out("<h2>Persons and months</h2>\n<p class=\"legend\"><span class=\"paid\">paid</span><span class=\"gap\">no pay "
      "inside the insured period</span><span class=\"outside\">paid outside it</span><span class=\"finding\">a "
      "finding</span> Each cell shows the first amounts credited in the month; its title, the second.</p>\n");
  out("<table class=\"grid\" id=\"grid\"><tr><th>#</th><th>key</th><th>name</th><th>insurance number</th>"
      "<th>insured period</th><th>report</th>");
  for (const char* month : kMonths) out(std::string("<th class=\"amount\">") + month + "</th>");
  out("</tr>\n");
  std::size_t shown = 0, hidden = 0;
  for (const ReviewPerson& person : page.persons) {
    bool always = person.ordinal == 0 || person.personFinding != 0;
    for (std::size_t finding : person.finding) always = always || finding != 0;
    if (!always && shown >= page.gridLimit) {
      ++hidden;
      continue;
    }
    if (!always) ++shown;
    out("<tr class=\"person\" data-key=\"" + std::to_string(person.key) + "\"><td>" +
        (person.ordinal ? std::to_string(person.ordinal) : "") + "</td><td>" + std::to_string(person.key) + "</td><td>");
    if (person.personFinding != 0) {
      out(join({"<a href=\"#", anchorOf(person.personFinding), "\">", escapeHtml(person.name), "</a>"}));
    } else {
      out(escapeHtml(person.name));
    }
    out("</td><td>" + escapeHtml(person.insuranceNumber) + "</td><td>" + escapeHtml(person.period) + "</td><td" +
        (person.ordinal ? ">" : " class=\"left\">") + escapeHtml(person.status) + "</td>");
    for (int month = 0; month < 12; ++month) {
      const CellKind kind = cellKind(person, month);
      out(std::string("<td class=\"cell ") + classOf(kind) + "\"");
      if (person.paid[month]) out(" title=\"second amounts " + money(person.secondAmounts[month]) + "\"");
      out(">");
      const std::string amount = person.paid[month] ? money(person.firstAmounts[month]) : "";
      if (kind == CellKind::kFinding) {
        out(join({"<a href=\"#", anchorOf(person.finding[month]), "\">", amount.empty() ? "!" : amount, "</a>"}));
      } else {
        out(amount);
      }
      out("</td>");
    }
    out("</tr>\n");
  }
  out("<tr class=\"totals\"><th colspan=\"6\">month totals of the first amounts</th>");
  for (double total : page.totalFirst) out("<td class=\"cell\">" + money(total) + "</td>");
  out("</tr>\n</table>\n");
  if (hidden > 0) {
    out("<p id=\"hidden\">" + std::to_string(hidden) +
        " more reported persons without findings are not shown here; every person with a finding, and every "
        "person left out, is.</p>\n");
  }

  // The chart: both amounts per month, as bars.
  double largest = 1;
  for (int month = 0; month < 12; ++month) largest = std::max({largest, page.totalFirst[month], page.totalSecond[month]});
  out("<h2>Monthly totals</h2>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"760\" height=\"240\" "
      "role=\"img\" aria-label=\"monthly totals of both amounts\">\n");
  for (int month = 0; month < 12; ++month) {
    const double x = 40 + month * 60;
    const double first = 180 * page.totalFirst[month] / largest, second = 180 * page.totalSecond[month] / largest;
    char bars[512];
    std::snprintf(bars, sizeof bars,
                  "<rect x=\"%.0f\" y=\"%.1f\" width=\"22\" height=\"%.1f\" fill=\"#4a8\"><title>%s first %s</title></rect>"
                  "<rect x=\"%.0f\" y=\"%.1f\" width=\"22\" height=\"%.1f\" fill=\"#88c\"><title>%s second %s</title></rect>"
                  "<text x=\"%.0f\" y=\"226\" font-size=\"12\">%s</text>\n",
                  x, 200 - first, first, kMonths[month], money(page.totalFirst[month]).c_str(), x + 24, 200 - second,
                  second, kMonths[month], money(page.totalSecond[month]).c_str(), x + 6, kMonths[month]);
    out(bars);
  }
  out("<line x1=\"36\" y1=\"200\" x2=\"760\" y2=\"200\" stroke=\"#888\"/></svg>\n"
      "<p class=\"legend\"><span style=\"background:#4a8\">&nbsp;</span>first amounts "
      "<span style=\"background:#88c\">&nbsp;</span>second amounts</p>\n");

  // The findings.
  out("<h2>Findings</h2>\n<ol class=\"findings\">\n");
  listed.clear();
  for (std::size_t i = 0; i < page.findings.size(); ++i) {
    const Finding& finding = page.findings[i];
    const auto group = std::pair(finding.file, finding.code);
    const std::size_t count = ++listed[group];
    if (count > page.listedPerKind) {
      if (count == page.listedPerKind + 1) {
        auto total = page.groupTotals.find(group);
        const std::size_t all = total == page.groupTotals.end() ? count : std::max(total->second, count);
        out("<li id=\"" + anchors[i] + "\" class=\"" + severityName(finding.severity) + "\"><code>" +
            escapeHtml(page.paths[finding.file]) + "</code> " + std::to_string(all - page.listedPerKind) +
            " more like this <code>[" + escapeHtml(finding.code) + "]</code>; pfcheck --all lists every one</li>\n");
      }
      continue;
    }
    std::string where = page.paths[finding.file];
    if (finding.line > 0) {
      where += ':';
      where += std::to_string(finding.line);
    }
    out("<li id=\"f" + std::to_string(i + 1) + "\" class=\"" + severityName(finding.severity) + "\"><code>" +
        escapeHtml(where) + "</code> " + severityName(finding.severity) + ": " + escapeHtml(finding.text) + " <code>[" +
        escapeHtml(finding.code) + "]</code></li>\n");
  }
  out("</ol>\n");
  out("<h2>Inputs</h2>\n<table><tr><th>file</th><th class=\"amount\">bytes</th><th>SHA-256</th></tr>\n");
  for (const ReviewFile& file : page.files) {
    out("<tr><td>" + escapeHtml(file.path) + "</td>");
    if (file.exists) {
      out("<td class=\"amount\">" + std::to_string(file.size) + "</td><td><code>" + escapeHtml(file.sha256) +
          "</code></td></tr>\n");
    } else {
      out("<td colspan=\"2\" class=\"left\">does not exist</td></tr>\n");
    }
  }
  out("</table>\n</body></html>\n");
  return html;
}
