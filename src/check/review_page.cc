/*
 * Turns a filled ReviewPage into HTML by appending to one string from top to bottom: counts, grid,
 * month table, chart, findings, inputs. Findings are walked twice, first to fix the link target of
 * each, since the grid above links to them, then to write them under the same ids; both walks must
 * count alike or links miss. The money helper writes the amounts of grid, month table and bar
 * titles, and cellKind picks the class that colours a grid cell. Totals come from the page as
 * given, except the year sums, which are added up here.
 */
#include "check/review_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "check/check_texts.h"

namespace {

using namespace check_texts;

// The pieces one after the other. (Appending, where "text" + string at -O3
// has g++ 12 warn of an overlap that cannot happen.)
std::string join(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (std::string_view piece : pieces) joined += piece;
  return joined;
}

std::string money(double value) {
  if (std::fabs(value) < 0.005) value = 0;  // no "-0.00" from a difference of sums
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The names are the class selectors in kStyle and in the legend's reach, so a new kind needs a
// name here and a colour there. The return after the switch covers a value that is none of the
// enumerators.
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


// Compact enough for all twelve months and the year at 1,366 px: small
// amounts, names cut short on screen (whole in their title) and wrapped in
// print. Printed on A4 landscape, the grid's header row repeats on each page
// and no row is split across two.
constexpr const char* kStyle =
    "body{font:14px/1.4 system-ui,sans-serif;margin:8px;color:#222}"
    "h1{font-size:1.4em}h2{font-size:1.15em;margin-top:1.6em}"
    "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:2px 6px;text-align:left}"
    "td.amount,th.amount{text-align:right}"
    ".grid{font-size:12px}.grid td,.grid th{padding:1px 3px;vertical-align:top}"
    ".grid td.cell,.grid td.sum{text-align:right;white-space:nowrap;font-size:11px;font-variant-numeric:tabular-nums}"
    ".grid .name div{max-width:9em;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}"
    ".grid .period{max-width:6.5em}.grid .status{max-width:7em}"
    ".second{color:#555}.grid td.sum{background:#f4f4f4}"
    ".paid{background:#d9f2d9}.gap{background:#ffe9a8}.outside{background:#c9d8ff}"
    ".finding{background:#f8b4b4}.none{background:#fff}"
    ".left{color:#777}.error{color:#a00}.warning{color:#a60}.note{color:#357}"
    ".months td{font-variant-numeric:tabular-nums}.months td.short{background:#f8b4b4}"
    ".legend span{display:inline-block;padding:1px 8px;margin-right:6px;border:1px solid #ccc}"
    "ol.findings li{margin:2px 0}code{font-size:95%}"
    "@page{size:A4 landscape;margin:10mm}"
    "@media print{body{margin:0;font-size:10px}.grid{font-size:8px}.grid td.cell,.grid td.sum{font-size:8px}"
    ".grid .name div{max-width:14em;white-space:normal;overflow:visible}"
    "thead{display:table-header-group}tr{break-inside:avoid}h2{break-after:avoid}"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}}";

// A step for the chart's axis: 1, 2 or 5 times a power of ten, about a fifth
// of the largest value.
double axisStep(double largest) {
  // The largest value must be above zero, as the logarithm of zero has no finite value; the chart
  // sees to it by starting its maximum at 1. For 7300, rough is 1460 and power 1000: 1000 is too
  // small, 2000 is enough, so the step is 2000.
  const double rough = largest / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 5.0}) {
    if (power * factor >= rough) return power * factor;
  }
  // Reached when rough lies above five times the power: for 30000 it is 6000, more than 5000, so
  // the step becomes 10000.
  return power * 10;
}

// The axis values: "1500", or "0.25" below one.
std::string axisValue(double value, double step) {
  // The step decides the form, not the value, so all labels of an axis have the same decimals:
  // with a step of 0.2 even zero reads "0.00".
  char text[64];
  std::snprintf(text, sizeof text, step < 1 ? "%.2f" : "%.0f", value);
  return text;
}

}  // namespace

// Works in one pass over the input, so the & of a reference it has just written is not escaped
// again. Going byte by byte leaves UTF-8 whole, because the bytes of a multi-byte character are
// all above the ASCII range. Quotes matter too: a name also goes into a title attribute.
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

// An amount in a month not marked paid is left out, just as the grid leaves that cell blank, so
// the year column agrees with the months beside it.
AmountPair yearTotals(const ReviewPerson& person) {
  AmountPair totals;
  for (int month = 0; month < 12; ++month) {
    if (!person.paid[month]) continue;
    totals.first += person.firstAmounts[month];
    totals.second += person.secondAmounts[month];
  }
  return totals;
}

// The order of the tests is the precedence. A month with both pay and a finding is kFinding, and
// its amount then serves as the link text; a finding in an unpaid month is shown as "!" instead.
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
  // Counts findings by file index and code. With listedPerKind at 20, the twentieth comma-count
  // finding of file 2 still gets its own "f" anchor, while the twenty-first and all later ones
  // share "g2-comma-count", the id of the line that counts the rest.
  std::map<std::pair<std::size_t, std::string>, std::size_t> listed;
  for (std::size_t i = 0; i < page.findings.size(); ++i) {
    const Finding& finding = page.findings[i];
    const std::size_t count = ++listed[{finding.file, finding.code}];
    anchors[i] = count <= page.listedPerKind ? join({"f", std::to_string(i + 1)})
                                             : join({"g", std::to_string(finding.file), "-", finding.code});
  }
  // Takes the one-based numbers kept in ReviewPerson. Callers test for 0, which means no finding,
  // before they ask. A number past the end gets a name made from it, so the vector is not read out
  // of range.
  auto anchorOf = [&](std::size_t number) {
    return number - 1 < anchors.size() ? anchors[number - 1] : join({"f", std::to_string(number)});
  };
  std::string html;
  auto out = [&](const std::string& text) { html += text; };
  out(join({"<!DOCTYPE html>\n<html lang=\"", tr(kPageLanguage), "\"><head><meta charset=\"utf-8\"><title>",
            tr(kPageTitle), "</title><style>"}));
  out(kStyle);
  out(join({"</style></head><body>\n<h1>", tr(kPageHeading), "</h1>\n"}));
  out("<p>" + fill(kPageMadeBy, {escapeHtml(page.date)}) + "</p>\n");

  if (!page.employerLines.empty()) {  // none when pfreport stops before it writes out.txt
    out(join({"<h2>", tr(kPageEmployer), "</h2>\n<pre>"}));
    for (const std::string& line : page.employerLines) out(escapeHtml(line) + "\n");
    out("</pre>\n");
  }
  // The difference is the number of persons left out; the counts are unsigned, so reported must
  // not exceed listed.
  out("<p id=\"counts\">" +
      fill(kPageCounts, {std::to_string(page.listed), std::to_string(page.reported),
                         std::to_string(page.listed - page.reported), counted(page.errors, kErrors),
                         counted(page.warnings, kWarnings), counted(page.notes, kNotes)}) +
      "</p>\n");

  // The grid.
  out(join({"<h2>", tr(kPageGridHeading), "</h2>\n<p class=\"legend\">", tr(kPageLegend), "</p>\n"}));
  // A person's row writes six cells before the months, then twelve months and the year. The
  // heading cells in kPageGridColumns and the colspan of the totals row have to match those six.
  out(join({"<table class=\"grid\" id=\"grid\"><thead><tr>", tr(kPageGridColumns)}));
  for (const Text& month : kPageMonths) out(join({"<th class=\"amount\">", tr(month), "</th>"}));
  out(join({"<th class=\"amount\">", tr(kPageYear), "</th></tr></thead>\n<tbody>\n"}));
  auto both = [&](const AmountPair& pair) {
    return join({"<td class=\"sum\">", money(pair.first), "<br><span class=\"second\">", money(pair.second),
                 "</span></td>"});
  };
  // Only persons the limit applies to are counted in shown. With a limit of 2000, 2500 reported
  // persons without findings and 30 who must appear, the grid gets 2030 rows and hidden ends at
  // 500.
  std::size_t shown = 0, hidden = 0;
  for (const ReviewPerson& person : page.persons) {
    // A person not reported, or with a finding on the line or in a month, gets past the limit: the
    // links to findings start from these rows, and they are what a reader has to look at.
    bool always = person.ordinal == 0 || person.personFinding != 0;
    for (std::size_t finding : person.finding) always = always || finding != 0;
    if (!always && shown >= page.gridLimit) {
      ++hidden;
      continue;
    }
    if (!always) ++shown;
    const std::string name = escapeHtml(person.name);
    out("<tr class=\"person\" data-key=\"" + std::to_string(person.key) + "\"><td>" +
        (person.ordinal ? std::to_string(person.ordinal) : "") + "</td><td>" + std::to_string(person.key) +
        "</td><td class=\"name\"><div title=\"" + name + "\">");
    if (person.personFinding != 0) {
      out(join({"<a href=\"#", anchorOf(person.personFinding), "\">", name, "</a>"}));
    } else {
      out(name);
    }
    out("</div></td><td>" + escapeHtml(person.insuranceNumber) + "</td><td class=\"period\">" +
        escapeHtml(person.period) + "</td><td class=\"status" + (person.ordinal ? "\">" : " left\">") +
        escapeHtml(person.status) + "</td>");
    // The cell shows the first amount; the second is in its title, and only for a paid month. A
    // paid month of zero therefore reads "0.00", while an unpaid one stays empty.
    for (int month = 0; month < 12; ++month) {
      const CellKind kind = cellKind(person, month);
      out(std::string("<td class=\"cell ") + classOf(kind) + "\"");
      if (person.paid[month]) out(" title=\"" + fill(kPageSecondAmounts, {money(person.secondAmounts[month])}) + "\"");
      out(">");
      const std::string amount = person.paid[month] ? money(person.firstAmounts[month]) : "";
      if (kind == CellKind::kFinding) {
        // An unpaid month has no amount to carry the link, so "!" gives the reader something to
        // click.
        out(join({"<a href=\"#", anchorOf(person.finding[month]), "\">", amount.empty() ? "!" : amount, "</a>"}));
      } else {
        out(amount);
      }
      out("</td>");
    }
    out(both(yearTotals(person)) + "</tr>\n");
  }
  // These sums come from the page, not from the rows above, so persons hidden by the limit do not
  // lower them. The year's pair is added up from the twelve months in the same loop.
  out(join({"<tr class=\"totals\"><th colspan=\"6\">", tr(kPageMonthTotals), "</th>"}));
  AmountPair all;
  for (int month = 0; month < 12; ++month) {
    out(both({page.totalFirst[month], page.totalSecond[month]}));
    all.first += page.totalFirst[month];
    all.second += page.totalSecond[month];
  }
  out(both(all) + "</tr>\n</tbody></table>\n");
  if (hidden > 0) {
    out("<p id=\"hidden\">" + fill(kPageHidden, {std::to_string(hidden)}) + "</p>\n");
  }

  // The check's month table.
  out(join({"<h2>", tr(kPageMonthsHeading), "</h2>\n<p>", tr(kPageMonthsNote),
            "</p>\n<table class=\"months\" id=\"months\"><thead><tr>", tr(kPageMonthsColumns),
            "</tr></thead>\n<tbody>\n"}));
  auto monthLine = [&](const std::string& label, const ReviewMonth& m) {
    // Only the two notCarried columns pass true. The absolute value lets a negative difference be
    // marked as well, and the limit keeps a cell that reads 0.00 uncoloured.
    auto amount = [&](double value, bool shortfall) {
      return join({"<td class=\"amount", shortfall && std::fabs(value) >= 0.005 ? " short" : "", "\">", money(value),
                   "</td>"});
    };
    out(join({"<tr><th>", label, "</th><td class=\"amount\">", std::to_string(m.rowsRead), "</td><td class=\"amount\">",
              std::to_string(m.rowsCredited), "</td>", amount(m.meant.first, false), amount(m.meant.second, false),
              amount(m.credited.first, false), amount(m.credited.second, false), amount(m.notCarried.first, true),
              amount(m.notCarried.second, true), "</tr>\n"}));
  };
  for (int month = 0; month < 12; ++month) monthLine(tr(kPageMonths[month]), page.months[month]);
  // The year line is taken as given in page.year, not summed from the lines above it.
  monthLine(tr(kPageYear), page.year);
  out("</tbody></table>\n");

  // The chart: both amounts per month, as bars, on an axis of round values.
  double largest = 1;
  // Starting from 1 keeps a year without any pay from a logarithm of zero and from a division by a
  // zero top further down.
  for (int month = 0; month < 12; ++month) largest = std::max({largest, page.totalFirst[month], page.totalSecond[month]});
  const double step = axisStep(largest);
  // Rounds up to a whole number of steps so that the highest bar stays under the top line: 7300
  // with a step of 2000 gives 8000.
  const double top = step * std::ceil(largest / step);
  out(join({"<h2>", tr(kPageChartHeading),
            "</h2>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"820\" height=\"270\" role=\"img\" "
            "aria-label=\"",
            tr(kPageChartLabel), "\">\n"}));
  // Adding the step again and again gathers rounding errors, so half a step of slack makes sure
  // the top line is drawn.
  for (double value = 0; value <= top + step / 2; value += step) {
    // SVG counts y downwards. Zero lies at 230 and the top value at 30, so 4000 on an axis to 8000
    // falls at 130.
    const double y = 230 - 200 * value / top;
    char tick[256];
    std::snprintf(tick, sizeof tick,
                  "<line x1=\"76\" y1=\"%.1f\" x2=\"800\" y2=\"%.1f\" stroke=\"#ddd\"/>"
                  "<text class=\"tick\" x=\"70\" y=\"%.1f\" font-size=\"11\" text-anchor=\"end\">%s</text>\n",
                  y, y, y + 4, axisValue(value, step).c_str());
    out(tick);
  }
  for (int month = 0; month < 12; ++month) {
    // Each month has 60 px: two bars of 22 with 2 between them. December starts at 744 and ends at
    // 790, just inside the axis, which ends at 800.
    const double x = 84 + month * 60;
    const double first = 200 * page.totalFirst[month] / top, second = 200 * page.totalSecond[month] / top;
    const char* name = tr(kPageMonths[month]);
    char bars[640];
    // A rect grows down from its y, hence 230 less the height to stand it on the baseline. The
    // strings behind the c_str calls are temporaries that live until this statement ends, long
    // enough for snprintf to copy them.
    std::snprintf(bars, sizeof bars,
                  "<rect x=\"%.0f\" y=\"%.1f\" width=\"22\" height=\"%.1f\" fill=\"#4a8\"><title>%s</title></rect>"
                  "<rect x=\"%.0f\" y=\"%.1f\" width=\"22\" height=\"%.1f\" fill=\"#88c\"><title>%s</title></rect>"
                  "<text x=\"%.0f\" y=\"250\" font-size=\"12\">%s</text>\n",
                  x, 230 - first, first, fill(kPageFirstBar, {name, money(page.totalFirst[month])}).c_str(), x + 24,
                  230 - second, second, fill(kPageSecondBar, {name, money(page.totalSecond[month])}).c_str(), x + 8,
                  name);
    out(bars);
  }
  // Drawn after the bars, so the baseline lies over their feet. The key's two colours repeat the
  // fills of the bars and must be changed with them.
  out("<line x1=\"76\" y1=\"230\" x2=\"800\" y2=\"230\" stroke=\"#888\"/>"
      "<rect x=\"84\" y=\"4\" width=\"12\" height=\"12\" fill=\"#4a8\"/><text x=\"100\" y=\"14\" font-size=\"12\">");
  out(join({tr(kPageFirstAmounts),
            "</text><rect x=\"200\" y=\"4\" width=\"12\" height=\"12\" fill=\"#88c\"/><text x=\"216\" y=\"14\" "
            "font-size=\"12\">",
            tr(kPageSecondAmountsKey), "</text></svg>\n"}));

  // The findings, when there are any.
  if (!page.findings.empty()) out(join({"<h2>", tr(kPageFindingsHeading), "</h2>\n<ol class=\"findings\">\n"}));
  // The second walk has to start from zero as the first did; with the old counts kept, a kind
  // would start above its real number and listed findings would be taken for surplus ones.
  listed.clear();
  for (std::size_t i = 0; i < page.findings.size(); ++i) {
    const Finding& finding = page.findings[i];
    const auto group = std::pair(finding.file, finding.code);
    const std::size_t count = ++listed[group];
    if (count > page.listedPerKind) {
      // Only the first finding over the limit writes the summary line, which carries the shared
      // "g" id; later ones add nothing, so the id occurs once.
      if (count == page.listedPerKind + 1) {
        auto total = page.groupTotals.find(group);
        // The total may include findings that were not kept, so it is preferred: 150 with a limit
        // of 20 leaves 130 more. Taking the larger of the two keeps the subtraction from going
        // below 1.
        const std::size_t all = total == page.groupTotals.end() ? count : std::max(total->second, count);
        out("<li id=\"" + anchors[i] + "\" class=\"" + severityName(finding.severity) + "\"><code>" +
            escapeHtml(page.paths[finding.file]) + "</code>" +
            fill(kPageMoreLikeThis, {std::to_string(all - page.listedPerKind), escapeHtml(finding.code)}) + "</li>\n");
      }
      continue;
    }
    std::string where = page.paths[finding.file];
    if (finding.line > 0) {
      where += ':';
      where += std::to_string(finding.line);
    }
    // This id must be built as in the first walk, from the index plus one, or the grid's links
    // lead nowhere.
    out("<li id=\"f" + std::to_string(i + 1) + "\" class=\"" + severityName(finding.severity) + "\"><code>" +
        escapeHtml(where) + "</code> " + severityWord(finding.severity) + ": " + escapeHtml(finding.text) + " <code>[" +
        escapeHtml(finding.code) + "]</code></li>\n");
  }
  if (!page.findings.empty()) out("</ol>\n");
  out(join({"<h2>", tr(kPageInputsHeading), "</h2>\n<table><tr>", tr(kPageInputsColumns), "</tr>\n"}));
  for (const ReviewFile& file : page.files) {
    out("<tr><td>" + escapeHtml(file.path) + "</td>");
    // Size and checksum are written only for a file that exists; otherwise one cell spans both
    // columns and says whether it was missing or not opened.
    if (file.exists) {
      out("<td class=\"amount\">" + std::to_string(file.size) + "</td><td><code>" + escapeHtml(file.sha256) +
          "</code></td></tr>\n");
    } else {
      const Text& state = file.notOpened ? kPageNotOpened : kPageMissing;
      out(join({"<td colspan=\"2\" class=\"left\">", tr(state), "</td></tr>\n"}));
    }
  }
  out("</table>\n</body></html>\n");
  return html;
}
