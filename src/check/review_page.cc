/*
 * Turns a finished CheckReport into one self-contained HTML page with its style inline and its
 * chart as SVG. renderPage drives the work: it first decides the link target of every kept
 * finding, then writes the heading, the employer block and the counts, and calls grid, monthTable,
 * chart, findingList and inputs in page order. These share one HtmlWriter, which they append to,
 * so the order of calls is the order on the page. The anchors vector ties the grid's links to the
 * ids findingList writes. Both writeReviewPage overloads render the same page, one into a string
 * and one into a sink.
 */
#include "check/review_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include "check/check_texts.h"
#include "check/html_writer.h"
#include "system/language.h"

namespace {

using namespace check_texts;

// Money as the page writes it, in the page's language: Russian 10 000,00
// (a no-break space between thousands), English 10,000.00.
std::string money(std::int64_t kopecks) { return moneyText(kopecks); }

// The page's date, YYYY-MM-DD, in the page's language's form; as given when
// it is no such date.
std::string pageDate(const std::string& date) {
  // The fields start at 0, so a date that sscanf cannot fully read never reaches the range checks
  // with stray values.
  int year = 0, month = 0, day = 0;
  char end = 0;
  // The trailing %c is converted only when something follows the day, so a count of exactly 3
  // means three numbers and nothing after them. "2024-03-05" gives 3 and is reformatted;
  // "2024-03-05 x" gives 4 and "2024-03" gives 2, and both come back as they were given.
  if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3 || month < 1 || month > 12 ||
      day < 1 || day > 31) {
    return date;
  }
  return dateForm(year, month, day);
}

// A number of the chart: "%.1f" or "%.0f".
std::string decimal(double value, int decimals) {
  // snprintf cuts a longer number to fit the buffer and still ends it with a zero, so the return
  // below always reads a proper string.
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The CSS class of a cell's kind. These words must stay the same as the class names in kStyle,
// which the legend in grid also uses, or the cells lose their colours.
const char* classOf(MonthCell kind) {
  switch (kind) {
    case MonthCell::kNone:
      return "none";
    case MonthCell::kGap:
      return "gap";
    case MonthCell::kPaid:
      return "paid";
    case MonthCell::kPaidOutside:
      return "outside";
    case MonthCell::kFinding:
      return "finding";
  }
  // Reached only with a value outside the enumerators; without a default label, a compiler can
  // still warn when a new MonthCell is not handled above.
  return "none";
}

// Compact enough for all twelve months and the year at 1,366 px: small
// amounts, both of each month in its cell, names wrapped whole. Printed on
// A4 landscape, the grid's header row repeats on each page and no row is
// split across two.
constexpr HtmlWriter::Markup kStyle =
    "body{font:14px/1.4 system-ui,sans-serif;margin:8px;color:#222}"
    "h1{font-size:1.4em}h2{font-size:1.15em;margin-top:1.6em}"
    "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:2px 6px;text-align:left}"
    "td.amount,th.amount{text-align:right}"
    "dl.employer{display:flex;flex-wrap:wrap;gap:4px 24px;margin:4px 0}dl.employer div{display:flex;gap:6px}"
    "dl.employer dt{color:#555}dl.employer dt:after{content:':'}dl.employer dd{margin:0;font-weight:600}"
    "pre.lines{font-size:11px;color:#555}"
    ".grid{font-size:11px}.grid td,.grid th{padding:1px 2px;vertical-align:top}"
    ".grid td.cell,.grid td.sum{text-align:right;white-space:nowrap;font-size:10px;font-variant-numeric:tabular-nums}"
    ".grid td.name{min-width:7em;max-width:10em;white-space:normal;overflow-wrap:anywhere}"
    ".grid td.number{white-space:nowrap;font-size:10px}"
    ".grid td.period{max-width:5.5em;font-size:10px}.grid td.status{max-width:6em;font-size:10px}"
    ".second{color:#555}.grid td.sum{background:#f4f4f4}"
    ".lost{color:#b00000;font-weight:600}.why{color:#b00000;font-size:9px;white-space:normal}"
    ".paid{background:#d9f2d9}.gap{background:#ffe9a8}.outside{background:#c9d8ff}"
    ".finding{background:#f8b4b4}.none{background:#fff}"
    ".left{color:#777}.error{color:#a00}.warning{color:#a60}.note{color:#357}"
    ".months td{font-variant-numeric:tabular-nums}.months td.short{background:#f8b4b4}"
    ".legend span{display:inline-block;padding:1px 8px;margin-right:6px;border:1px solid #ccc}"
    "ol.findings li{margin:2px 0}code{font-size:95%}"
    "@page{size:A4 landscape;margin:8mm}"
    "@media print{body{margin:0;font-size:9px}.grid{font-size:7px}.grid td.cell,.grid td.sum,.grid td.number,"
    ".grid td.period,.grid td.status{font-size:6.5px}.grid td,.grid th{padding:0 1px}.why{font-size:6px}"
    "thead{display:table-header-group}tr{break-inside:avoid}h2{break-after:avoid}"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}}";

// A step for the chart's axis: 1, 2 or 5 times a power of ten, about a fifth
// of the largest value.
double axisStep(double largest) {
  // largest must be above zero, since log10 of zero is not finite; chart starts its maximum at 1
  // for this. With 1234, rough is 246.8 and power is 100; 100 and 200 are too small, so the step
  // is 500.
  const double rough = largest / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 5.0}) {
    if (power * factor >= rough) return power * factor;
  }
  // rough lies between 1 and 10 times power, so this is the case above 5 times: for 3500, rough is
  // 700, 500 is too small, and the step becomes 1000.
  return power * 10;
}

// The axis values: "1500", or "0.25" below one.
std::string axisValue(double value, double step) { return decimal(value, step < 1 ? 2 : 0); }

// Both amounts in a cell of their own: the first, and the second below it.
void both(HtmlWriter& out, const Money& pair) {
  // The "sum" class gives the cell the grey background and right alignment of the grid's year
  // column and totals row.
  out.markup("<td class=\"sum\">").text(money(pair.first)).markup("<br><span class=\"second\">");
  out.text(money(pair.second)).markup("</span></td>");
}

// Why a person's money of a month is left out, in a word or two and whole
// (the tooltip): the month's finding, else why the person is not reported.
struct LeftOutWhy {
  // The short words go into the cell itself and are translated text that is not owned here; whole
  // is a copy, as it may come from a finding or from the person's status.
  const char* words;
  std::string whole;
};
// Picks the wording by whether the person has an ordinal: 0 means not reported, another number
// means reported but with money read otherwise. cell calls it twice for a month with money left
// out, once for the tooltip and once for the visible words.
LeftOutWhy leftOutWhy(const CheckReport& report, const ReportedPerson& person, int month) {
  const Text& words = person.ordinal == 0 ? kPageNotReportedWords : kPageReadOtherwiseWords;
  const std::vector<Finding>& findings = report.findings.kept();
  // Finding numbers count from 1, with 0 for none, hence the - 1 below. A number can be larger
  // than the list of kept findings, so it is checked before it is used as an index.
  if (person.finding[month] != 0 && person.finding[month] <= findings.size()) {
    return {tr(words), findings[person.finding[month] - 1].text};
  }
  // Without a kept finding, an unreported person's status is the reason. A reported person's
  // status would not explain the missing money, so the short words serve as the whole text too.
  return {tr(words), person.ordinal == 0 ? person.status : tr(words)};
}

// A month's cell: what the report credits, what was paid above the
// insurance contributions, and the money left out in red, with why.
void cell(HtmlWriter& out, const CheckReport& report, const ReportedPerson& person, int month,
          const std::string& anchor) {
  // kind sets the colour and the link, while paid and leftOut decide which amounts are written.
  // They are independent, so a month can show credited money and, below it in red, money left out.
  const MonthCell kind = monthCell(person, month);
  const bool paid = person.paid[month];
  const bool leftOut = person.leftOut[month] != Money{};
  // The td tag stays open after its class so that the title attribute can still be added; the lone
  // ">" further down closes it.
  out.markup("<td class=\"cell ").text(classOf(kind)).markup("\"");
  // Both amounts stand in the cell; the whole reason for money left out in
  // its tooltip.
  if (leftOut) out.markup(" title=\"").text(leftOutWhy(report, person, month).whole).markup("\"");
  out.markup(">");
  // The link wraps the whole content of the cell. The closing tag below is written under the same
  // condition, and the two must change together to keep the markup balanced.
  if (kind == MonthCell::kFinding) out.markup("<a href=\"#").text(anchor).markup("\">");
  if (paid) {
    out.text(money(person.credited[month].first)).markup("<br><span class=\"second\">");
    out.text(money(person.credited[month].second)).markup("</span>");
  }
  if (leftOut) {
    if (paid) out.markup("<br>");
    out.markup("<span class=\"lost\">").text(money(person.leftOut[month].first)).markup("<br>");
    out.text(money(person.leftOut[month].second)).markup("</span><br><span class=\"why\">");
    out.text(leftOutWhy(report, person, month).words).markup("</span>");
  }
  // Without amounts the link would have no content and nothing to click, so an exclamation mark
  // stands in for them.
  if (kind == MonthCell::kFinding && !paid && !leftOut) out.text("!");
  if (kind == MonthCell::kFinding) out.markup("</a>");
  out.markup("</td>");
}

// Writes one row per person, then a totals row, then a line counting the persons held back by
// gridLimit. The header, the person rows and the totals row must agree on six leading columns,
// twelve months and a year.
void grid(HtmlWriter& out, const CheckReport& report, const PageOptions& options,
          const std::vector<std::string>& anchors) {
  // number counts from 1, as in ReportedPerson. The anchors cover only the kept findings, so a
  // number past them gets a name made from the number itself instead of reading outside the
  // vector.
  auto anchorOf = [&](std::size_t number) {
    return number - 1 < anchors.size() ? anchors[number - 1] : "f" + std::to_string(number);
  };
  out.markup("<h2>").text(tr(kPageGridHeading)).markup("</h2>\n<p id=\"amounts\">").text(tr(kPageAmounts));
  out.markup("</p>\n<p class=\"legend\">");
  out.markup("<span class=\"paid\">").text(tr(kPageLegendPaid)).markup("</span>");
  out.markup("<span class=\"gap\">").text(tr(kPageLegendGap)).markup("</span>");
  out.markup("<span class=\"outside\">").text(tr(kPageLegendOutside)).markup("</span>");
  out.markup("<span class=\"finding\">").text(tr(kPageLegendFinding)).markup("</span>");
  out.markup("<span class=\"lost\">").text(tr(kPageLegendLeftOut)).markup("</span></p>\n");
  out.markup("<table class=\"grid\" id=\"grid\"><thead><tr>");
  for (const Text& column : kPageGridColumns) out.markup("<th>").text(tr(column)).markup("</th>");
  for (const Text& month : kPageMonths) out.markup("<th class=\"amount\">").text(tr(month)).markup("</th>");
  out.markup("<th class=\"amount\">").text(tr(kPageYear)).markup("</th></tr></thead>\n<tbody>\n");
  std::size_t shown = 0, hidden = 0;
  for (const ReportedPerson& person : report.grid) {
    // A person without an ordinal or with a finding, either of the person or of a month, is
    // written whatever the limit is, and does not use it up. With a gridLimit of 2 and the persons
    // clean, finding, clean, clean, the first three are written and the last is counted as hidden.
    bool always = person.ordinal == 0 || person.personFinding != 0;
    for (std::size_t finding : person.finding) always = always || finding != 0;
    if (!always && shown >= options.gridLimit) {
      ++hidden;
      continue;
    }
    if (!always) ++shown;
    out.markup("<tr class=\"person\" data-key=\"").text(std::to_string(person.key)).markup("\"><td>");
    out.text(person.ordinal ? std::to_string(person.ordinal) : "").markup("</td><td>");
    out.text(std::to_string(person.key)).markup("</td><td class=\"name\">");
    if (person.personFinding != 0) {
      out.markup("<a href=\"#").text(anchorOf(person.personFinding)).markup("\">").text(person.name).markup("</a>");
    } else {
      out.text(person.name);
    }
    out.markup("</td><td class=\"number\">").text(person.insuranceNumber).markup("</td><td class=\"period\">");
    out.text(person.period);
    if (person.ordinal != 0) {
      out.markup("</td><td class=\"status\">");
    } else {
      out.markup("</td><td class=\"status left\">");
    }
    out.text(person.status).markup("</td>");
    for (int month = 0; month < 12; ++month) {
      // The anchor is empty for a month without a finding; cell uses it only for a cell of kind
      // kFinding.
      cell(out, report, person, month, person.finding[month] != 0 ? anchorOf(person.finding[month]) : "");
    }
    both(out, person.year());
    out.markup("</tr>\n");
  }
  // The six columns spanned are ordinal, key, name, insurance number, period and status. The
  // totals are taken from the report and not added up from the rows above, so persons hidden by
  // the limit do not change what is printed here.
  out.markup("<tr class=\"totals\"><th colspan=\"6\">").text(tr(kPageMonthTotals)).markup("</th>");
  Money all;
  for (const Money& total : report.gridTotals) {
    both(out, total);
    all += total;
  }
  both(out, all);
  out.markup("</tr>\n</tbody></table>\n");
  if (hidden == 0) return;
  out.markup("<p id=\"hidden\">").text(fill(kPageHidden, {std::to_string(hidden), counted(hidden, kPagePersons)}));
  out.markup("</p>\n");
}

// Writes the month by month account of money read, credited and not carried, then a list of whose
// money is missing when the year has a shortfall. The cells written by the line lambda must keep
// the order of kPageMonthsColumns: the label, two row counts, six single amounts and three cells
// holding a pair.
void monthTable(HtmlWriter& out, const CheckReport& report) {
  out.markup("<h2>").text(tr(kPageMonthsHeading)).markup("</h2>\n<p>").text(tr(kPageMonthsNote));
  out.markup("</p>\n<table class=\"months\" id=\"months\"><thead><tr>");
  // The first heading stands over the month names and stays left-aligned; the later ones stand
  // over numbers and are aligned right like them.
  bool firstColumn = true;
  for (const Text& column : kPageMonthsColumns) {
    if (firstColumn) {
      out.markup("<th>");
    } else {
      out.markup("<th class=\"amount\">");
    }
    out.text(tr(column)).markup("</th>");
    firstColumn = false;
  }
  out.markup("</tr></thead>\n<tbody>\n");
  auto line = [&](const char* label, const MonthLine& m) {
    auto amount = [&](std::int64_t kopecks, bool shortfall) {
      // Only the two not carried columns pass shortfall as true, and a zero there stays unmarked,
      // so red in this table means that money is missing.
      if (shortfall && kopecks != 0) {
        out.markup("<td class=\"amount short\">");
      } else {
        out.markup("<td class=\"amount\">");
      }
      out.text(money(kopecks)).markup("</td>");
    };
    out.markup("<tr><th>").text(label).markup("</th><td class=\"amount\">").text(std::to_string(m.rowsRead));
    out.markup("</td><td class=\"amount\">").text(std::to_string(m.rowsCredited)).markup("</td>");
    const Money notCarried = m.notCarried();
    amount(m.meant.first, false);
    amount(m.meant.second, false);
    amount(m.credited.first, false);
    amount(m.credited.second, false);
    amount(notCarried.first, true);
    amount(notCarried.second, true);
    // The three reasons for money not being carried, walked by pointer so that no Money is copied.
    // Here both amounts share a cell, which turns red when either of them is not zero.
    for (const Money* why : {&m.notReported, &m.matchedNobody, &m.readOtherwise}) {
      if (*why != Money{}) {
        out.markup("<td class=\"amount short\">");
      } else {
        out.markup("<td class=\"amount\">");
      }
      out.text(money(why->first)).markup("<br><span class=\"second\">").text(money(why->second));
      out.markup("</span></td>");
    }
    out.markup("</tr>\n");
  };
  for (int month = 0; month < 12; ++month) line(tr(kPageMonths[month]), report.months[month]);
  line(tr(kPageYear), report.year);
  out.markup("</tbody></table>\n");
  // Whose money is not carried, the largest sums first.
  const std::int64_t notCarried = report.year.notCarried().both();
  if (notCarried <= 0 || report.shortfalls.empty()) return;
  out.markup("<p>").text(fill(kPageNotCarried, {money(notCarried), money(report.year.meant.both())}));
  out.markup("</p>\n<ol class=\"short\" id=\"short\">");
  for (const Shortfall& shortfall : report.shortfalls) {
    out.markup("<li>");
    // A line above 0 is a place in the list that can be quoted to the reader; otherwise the text
    // names only who and the sum.
    if (shortfall.line > 0) {
      out.text(fill(kPageShortPerson, {shortfall.who, std::to_string(shortfall.line), money(shortfall.kopecks)}));
    } else {
      out.text(fill(kPageShortKey, {shortfall.who, money(shortfall.kopecks)}));
    }
    out.markup("</li>");
  }
  // shortCount counts the shortfalls beyond those listed as well. The comparison also keeps the
  // unsigned subtraction below from wrapping round.
  if (report.shortCount > report.shortfalls.size()) {
    out.markup("<li>").text(fill(kPageAndMore, {std::to_string(report.shortCount - report.shortfalls.size())}));
    out.markup("</li>");
  }
  out.markup("</ol>\n");
}

// Both amounts per month, as bars, on an axis of round values.
void chart(HtmlWriter& out, const CheckReport& report) {
  // Starting at 1 instead of 0 keeps axisStep and the divisions by top defined in a year without
  // any money; the bars then simply have no height. Totals are in kopecks, so they are divided by
  // 100 for the axis.
  double largest = 1;
  for (const Money& total : report.gridTotals) {
    largest = std::max({largest, total.first / 100.0, total.second / 100.0});
  }
  const double step = axisStep(largest);
  // Rounding up to a whole number of steps keeps the tallest bar within the axis: a largest value
  // of 1234 with a step of 500 gives a top of 1500.
  const double top = step * std::ceil(largest / step);
  out.markup("<h2>").text(tr(kPageChartHeading));
  out.markup("</h2>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"820\" height=\"270\" role=\"img\" aria-label=\"");
  out.text(tr(kPageChartLabel)).markup("\">\n");
  // value grows by repeated addition and can drift slightly past top when the step is a fraction;
  // the extra half step makes sure that the topmost line is still drawn, without letting another
  // one in.
  for (double value = 0; value <= top + step / 2; value += step) {
    // SVG counts y downwards. Zero lies at y 230 and top at y 30, a height of 200: with a top of
    // 1500, the value 500 comes to 163.3. The label sits 4 lower, so that its text is centred on
    // the line.
    const std::string y = decimal(230 - 200 * value / top, 1);
    out.markup("<line x1=\"76\" y1=\"").text(y).markup("\" x2=\"800\" y2=\"").text(y);
    out.markup("\" stroke=\"#ddd\"/><text class=\"tick\" x=\"70\" y=\"").text(decimal(234 - 200 * value / top, 1));
    out.markup("\" font-size=\"11\" text-anchor=\"end\">").text(axisValue(value, step)).markup("</text>\n");
  }
  for (int month = 0; month < 12; ++month) {
    // Each month takes 60 units, with two bars of 22 and a gap of 2 between them. December starts
    // at 744 and its second bar ends at 790, just inside the axis lines that end at 800.
    const double x = 84 + month * 60;
    const Money& total = report.gridTotals[month];
    // Heights use the same scale as the axis lines: 1234.00 with a top of 1500 gives a height of
    // 164.5 and a y of 65.5, so the bar's foot rests at 230. A change to the 200 or the 230 must
    // be made in both places.
    const double first = 200 * (total.first / 100.0) / top, second = 200 * (total.second / 100.0) / top;
    const char* name = tr(kPageMonths[month]);
    out.markup("<rect x=\"").text(decimal(x, 0)).markup("\" y=\"").text(decimal(230 - first, 1));
    out.markup("\" width=\"22\" height=\"").text(decimal(first, 1)).markup("\" fill=\"#4a8\"><title>");
    out.text(fill(kPageFirstBar, {name, money(total.first)})).markup("</title></rect>");
    out.markup("<rect x=\"").text(decimal(x + 24, 0)).markup("\" y=\"").text(decimal(230 - second, 1));
    out.markup("\" width=\"22\" height=\"").text(decimal(second, 1)).markup("\" fill=\"#88c\"><title>");
    out.text(fill(kPageSecondBar, {name, money(total.second)})).markup("</title></rect>");
    out.markup("<text x=\"").text(decimal(x + 8, 0)).markup("\" y=\"250\" font-size=\"12\">").text(name);
    out.markup("</text>\n");
  }
  // The zero line is drawn after the bars so that it lies over their feet. The colour key sits at
  // y 4 to 16, above the highest axis line at 30, and its fills must match those of the bars.
  out.markup("<line x1=\"76\" y1=\"230\" x2=\"800\" y2=\"230\" stroke=\"#888\"/>"
             "<rect x=\"84\" y=\"4\" width=\"12\" height=\"12\" fill=\"#4a8\"/><text x=\"100\" y=\"14\" font-size=\"12\">");
  out.text(tr(kPageFirstAmounts));
  out.markup("</text><rect x=\"200\" y=\"4\" width=\"12\" height=\"12\" fill=\"#88c\"/><text x=\"216\" y=\"14\" "
             "font-size=\"12\">");
  out.text(tr(kPageSecondAmountsKey)).markup("</text></svg>\n");
}

// Lists the kept findings in order, at most listedPerKind for each pair of file and code, then one
// line for the rest of that pair. It repeats the counting of renderPage over the same findings
// with the same key; if the two differed, the ids written here would not fit the links.
void findingList(HtmlWriter& out, const CheckReport& report, const PageOptions& options,
                 const std::vector<std::string>& anchors) {
  const std::vector<Finding>& findings = report.findings.kept();
  if (findings.empty()) return;
  out.markup("<h2>").text(tr(kPageFindingsHeading)).markup("</h2>\n<ol class=\"findings\">\n");
  std::map<std::pair<std::size_t, std::string>, std::size_t> listed;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& finding = findings[i];
    const std::size_t count = ++listed[{finding.file, finding.code}];
    if (count > options.listedPerKind) {
      // Only the first finding over the limit writes the summary line. The later ones of its kind
      // share its anchor, so writing them too would repeat the same id on the page.
      if (count == options.listedPerKind + 1) {
        // The total can exceed the number of findings kept. Taking at least count, which is
        // listedPerKind + 1 here, means that the subtraction below gives 1 or more. With a limit
        // of 3 and a total of 10, the line speaks of 7 more.
        const std::size_t all = std::max(report.findings.total(finding.file, finding.code), count);
        out.markup("<li id=\"").text(anchors[i]).markup("\" class=\"").text(severityName(finding.severity));
        out.markup("\"><code>").text(report.paths[finding.file]).markup("</code>");
        const std::size_t more = all - options.listedPerKind;
        out.text(fill(kPageMoreLikeThis, {std::to_string(more), counted(more, kLikeThis)}));
        out.markup(" <code>[").text(finding.code).markup("]</code>").text(tr(kPageAllListsThem)).markup("</li>\n");
      }
      continue;
    }
    // The place is built up as path, then ":line" when the line is above 0, then the report's
    // source place when it has one.
    std::string where = report.paths[finding.file];
    if (finding.line > 0) where += ":" + std::to_string(finding.line);
    if (const std::string from = report.sourcePlace(finding.file, finding.line); !from.empty()) where += " " + from;
    out.markup("<li id=\"").text(anchors[i]).markup("\" class=\"").text(severityName(finding.severity));
    out.markup("\"><code>").text(where).markup("</code> ").text(severityWord(finding.severity)).markup(": ");
    out.text(finding.text).markup(" <code>[").text(finding.code).markup("]</code></li>\n");
  }
  out.markup("</ol>\n");
}

// Writes a table of the input files. A file that was read shows its size and SHA-256; another
// shows why it was not, in one cell across both of those columns.
void inputs(HtmlWriter& out, const CheckReport& report) {
  out.markup("<h2>").text(tr(kPageInputsHeading)).markup("</h2>\n<table><tr>");
  out.markup("<th>").text(tr(kPageInputsColumns[0])).markup("</th><th class=\"amount\">");
  out.text(tr(kPageInputsColumns[1])).markup("</th><th>").text(tr(kPageInputsColumns[2])).markup("</th></tr>\n");
  for (const CheckReport::File& file : report.files) {
    out.markup("<tr><td>").text(file.path).markup("</td>");
    if (file.state == CheckReport::File::State::kRead) {
      out.markup("<td class=\"amount\">").text(std::to_string(file.size)).markup("</td><td><code>");
      out.text(file.sha256).markup("</code></td></tr>\n");
    } else {
      // kPageNotReached takes whatever state is left, so a state added to the enumeration would be
      // shown as not reached until it gets a case of its own here.
      const Text& state = file.state == CheckReport::File::State::kNotOpened ? kPageNotOpened
                          : file.state == CheckReport::File::State::kMissing ? kPageMissing
                                                                            : kPageNotReached;
      out.markup("<td colspan=\"2\" class=\"left\">").text(tr(state)).markup("</td></tr>\n");
    }
  }
  out.markup("</table>\n");
}

}  // namespace

namespace {

// Writes the whole page. The anchors have to be worked out before anything is written, because the
// grid links to findings that are listed only further down.
void renderPage(HtmlWriter& out, const CheckReport& report, const PageOptions& options) {
  // Which findings are listed; a link to one that is not goes to the line
  // that counts its kind's rest.
  const std::vector<Finding>& findings = report.findings.kept();
  std::vector<std::string> anchors(findings.size());
  std::map<std::pair<std::size_t, std::string>, std::size_t> listed;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& finding = findings[i];
    const std::size_t count = ++listed[{finding.file, finding.code}];
    // i + 1 matches the numbers persons hold for their findings. With a listedPerKind of 3, the
    // third finding of code X in file 1 may get "f7" by its place in the list, while the fourth
    // and later ones of that kind all get "g1-X", the id of the summary line.
    anchors[i] = count <= options.listedPerKind ? "f" + std::to_string(i + 1)
                                                : "g" + std::to_string(finding.file) + "-" + finding.code;
  }
  out.markup("<!DOCTYPE html>\n<html lang=\"").text(tr(kPageLanguage)).markup("\"><head><meta charset=\"utf-8\"><title>");
  out.text(tr(kPageTitle)).markup("</title><style>").markup(kStyle).markup("</style></head><body>\n<h1>");
  out.text(tr(kPageHeading)).markup("</h1>\n<p>").text(fill(kPageMadeBy, {pageDate(options.date)})).markup("</p>\n");
  if (report.employer) {  // none when pfreport stops before it writes out.txt
    const CheckReport::Employer& employer = *report.employer;
    out.markup("<h2>").text(tr(kPageEmployer)).markup("</h2>\n<dl class=\"employer\" id=\"employer\">");
    // The order must follow kPageEmployerLabels, which the loop below indexes with the same field
    // number; a value added here needs its label there. An empty from means that the employer's
    // details are the built-in ones.
    const std::string values[] = {employer.registration, employer.name, std::to_string(employer.packNumber),
                                  dateForm(employer.packYear, employer.packMonth, employer.packDay),
                                  employer.from.empty() ? std::string(tr(kPageBuiltIn)) : employer.from};
    for (std::size_t field = 0; field < std::size(values); ++field) {
      out.markup("<div><dt>").text(tr(kPageEmployerLabels[field])).markup("</dt><dd>").text(values[field]);
      out.markup("</dd></div>");
    }
    out.markup("</dl>\n<pre class=\"lines\">");
    for (const std::string& line : employer.lines) out.text(line).markup("\n");
    out.markup("</pre>\n");
  } else if (report.stop) {
    // Stands in for the employer block, under the same heading and id, and shows the status and
    // message the run stopped with. When the report has neither an employer nor a stop, the
    // section is left out.
    out.markup("<h2>").text(tr(kPageEmployer)).markup("</h2>\n<p id=\"employer\">");
    out.text(fill(kPageNoEmployer, {std::to_string(report.stop->status)}));
    out.markup("</p>\n<pre class=\"lines\">").text(report.stop->message).markup("</pre>\n");
  }
  const CheckReport::Persons& persons = report.persons;
  out.markup("<p id=\"counts\">");
  // The arguments fill the text's places by position, so their order must suit kPageCounts in each
  // language. The third is the number of persons listed but not reported.
  out.text(fill(kPageCounts, {std::to_string(persons.listed), std::to_string(persons.reported),
                              std::to_string(persons.listed - persons.reported), counted(report.errors, kErrors),
                              counted(report.warnings, kWarnings), counted(report.notes, kNotes)}));
  out.markup("</p>\n");
  grid(out, report, options, anchors);
  monthTable(out, report);
  chart(out, report);
  findingList(out, report, options, anchors);
  inputs(out, report);
  out.markup("</body></html>\n");
}

}  // namespace

// Builds the page in memory and hands the text over; suited to callers that want the whole page at
// once.
std::string writeReviewPage(const CheckReport& report, const PageOptions& options) {
  HtmlWriter out;
  renderPage(out, report, options);
  return out.take();
}

// Writes through the caller's sink, which must outlive the call. The result is that of finish, so
// a caller has to check it before relying on the written page.
bool writeReviewPage(const CheckReport& report, const PageOptions& options, ByteSink& sink) {
  HtmlWriter out(sink);
  renderPage(out, report, options);
  return out.finish();
}
