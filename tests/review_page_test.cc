/*
 * Fills a CheckReport by hand, has writeReviewPage turn it into HTML and searches the text for the
 * exact markup expected, or for markup that must be absent. No input files are read, so totals,
 * findings and states are whatever a test puts in, and need not agree beyond what it looks at.
 * Amounts are Money pairs in hundredths, months are indexed from 0 for January, and a finding is
 * referred to by its number from 1, with 0 for none. The text language is shared by the whole
 * process, so a test that changes it has to set it back.
 */
#include "check/review_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "check/html_writer.h"
#include "output/byte_sink.h"
#include "system/language.h"

namespace {

// Default options; tests that need a limit or a date make their own.
const PageOptions kOptions;

// The search goes on one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(ReviewPage, EscapesEveryText) {
  EXPECT_EQ(escapeHtml("<b>Иванов</b> & \"Ко\" 'x'"), "&lt;b&gt;Иванов&lt;/b&gt; &amp; &quot;Ко&quot; &#39;x&#39;");
  CheckReport page;
  ReportedPerson person;
  person.ordinal = 1;
  person.name = "<script>alert(1)</script>";
  person.insuranceNumber = "1&2";
  page.grid.push_back(person);
  page.employer = CheckReport::Employer{{"\"РБТД\",\"<x>\"", "\"ПАЧК\""}, "", "087-654-321000", "<x>", 3, 2002, 1, 15};
  const std::string html = writeReviewPage(page, kOptions);
  // Holds for the whole page, not just the grid: a script tag of the page's own in this form would
  // fail it as well.
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(html.find("1&amp;2"), std::string::npos);
  EXPECT_NE(html.find("&quot;РБТД&quot;,&quot;&lt;x&gt;&quot;"), std::string::npos);

  // A finding's text, its file's path and a person's period are text too.
  page.paths = {"<i>list</i>"};
  // The finding names its file by index into page.paths, here 0, and then the line in it, which
  // the page shows as path:2.
  page.findings.add(Finding(0, 2, Rule::kUnmatchedKey, "key 7 (<img src=x onerror=alert(1)>) 'a' & \"b\""));
  // Number 1 is the first finding added. Without it the person would have no link to the finding.
  page.grid[0].personFinding = 1;
  page.grid[0].period = "<u>01.01.2001</u>";
  const std::string withFinding = writeReviewPage(page, kOptions);
  for (const char* markup : {"<img", "<i>", "<u>", "<script>"}) {
    EXPECT_EQ(withFinding.find(markup), std::string::npos) << markup;
  }
  EXPECT_NE(withFinding.find("<code>&lt;i&gt;list&lt;/i&gt;:2</code> error: key 7 (&lt;img src=x onerror=alert(1)&gt;) "
                             "&#39;a&#39; &amp; &quot;b&quot; <code>[unmatched-key]</code>"),
            std::string::npos);
  EXPECT_NE(withFinding.find("&lt;u&gt;01.01.2001&lt;/u&gt;"), std::string::npos);
}

// A finding wins over everything, whether the month is paid or not. Without one, the four
// combinations of paid and inPeriod give four different kinds.
TEST(ReviewPage, MonthCellsByPrecedence) {
  struct Case {
    bool paid, inPeriod;
    std::size_t finding;
    MonthCell kind;
  };
  const Case cases[] = {
      {false, false, 0, MonthCell::kNone},       {false, true, 0, MonthCell::kGap},
      {true, true, 0, MonthCell::kPaid},         {true, false, 0, MonthCell::kPaidOutside},
      {true, true, 3, MonthCell::kFinding},      {false, false, 3, MonthCell::kFinding},
  };
  for (const Case& c : cases) {
    ReportedPerson person;
    // Index 4 is arbitrary, but monthCell must be asked for the same month that was filled.
    person.paid[4] = c.paid;
    person.inPeriod[4] = c.inPeriod;
    person.finding[4] = c.finding;
    EXPECT_EQ(monthCell(person, 4), c.kind) << c.paid << c.inPeriod << c.finding;
  }
}

TEST(ReviewPage, ALargeGridKeepsEveryoneWithAFindingOrLeftOut) {
  CheckReport page;
  PageOptions options;
  // The limit is for persons with nothing to tell: the first ten fill it, and the ones at 50 and
  // 70 and the one left out come on top, 13 rows. Of the 100 reported, 12 are shown, which leaves
  // the 88 the page says are hidden.
  options.gridLimit = 10;
  for (int i = 0; i < 100; ++i) {
    ReportedPerson person;
    person.ordinal = static_cast<std::size_t>(i + 1);
    person.key = i;
    // One finding is about a month and the other about the person as a whole; either must keep the
    // row.
    if (i == 50) person.finding[2] = 1;
    if (i == 70) person.personFinding = 1;
    page.grid.push_back(person);
  }
  // A status in words and no ordinal mark a person who is not in the report. This one is added
  // last, far past the limit, and is still shown.
  ReportedPerson leftOut;
  leftOut.key = 999;
  leftOut.status = "no insurance number";
  page.grid.push_back(leftOut);
  const std::string html = writeReviewPage(page, options);
  EXPECT_EQ(occurrences(html, "<tr class=\"person\""), 13u);  // ten, the two with findings, the one left out
  EXPECT_NE(html.find("data-key=\"50\""), std::string::npos);
  EXPECT_NE(html.find("data-key=\"70\""), std::string::npos);
  EXPECT_NE(html.find("data-key=\"999\""), std::string::npos);
  EXPECT_NE(html.find("<p id=\"hidden\">88 more reported persons without findings are not shown here"),
            std::string::npos);
}

}  // namespace

namespace {

TEST(ReviewPage, ListsAtMostTheLimitOfAKindAndCountsTheRest) {
  // 23 findings of one kind in one file, 1,500 made in all (the check kept
  // some): 3 listed, then one line for the other 1,497, which every later
  // finding of the kind links to; another file's finding of the kind is its
  // own group.
  CheckReport page;
  PageOptions options;
  options.listedPerKind = 3;
  page.paths = {"gotprog/ok/cpisok", "zarplata/vedzar.1"};
  for (std::uint64_t line = 1; line <= 23; ++line) {
    page.findings.add(Finding(1, line, Rule::kUnmatchedKey, "row " + std::to_string(line)));
  }
  // Counts findings without keeping their text: 1,477 more on top of the 23 kept make 1,500, and
  // with 3 listed the line tells of 1,497.
  for (int more = 23; more < 1500; ++more) page.findings.count(1, Rule::kUnmatchedKey);
  // Added last, so it is the 24th kept and gets the id f24, although its file comes first in
  // paths. Ids follow the order of adding, and the limit on the other file's group does not touch
  // it.
  page.findings.add(Finding(0, 4, Rule::kUnmatchedKey, "a list finding"));
  ReportedPerson person;
  person.ordinal = 1;
  person.finding[0] = 23;  // about the 23rd, which is not listed
  page.grid.push_back(person);
  const std::string html = writeReviewPage(page, options);
  EXPECT_NE(html.find("<li id=\"f3\" class=\"error\"><code>zarplata/vedzar.1:3</code> error: row 3"), std::string::npos);
  EXPECT_EQ(html.find("row 4 <code>"), std::string::npos);
  // The id joins the file's index and the rule's name, so that findings of one rule in two files
  // have separate targets.
  EXPECT_NE(html.find("<li id=\"g1-unmatched-key\" class=\"error\"><code>zarplata/vedzar.1</code> 1497 more like "
                      "this <code>[unmatched-key]</code>; pfcheck --all lists every one</li>"),
            std::string::npos);
  EXPECT_EQ(occurrences(html, "more like this"), 1u);
  EXPECT_NE(html.find("<li id=\"f24\" class=\"error\"><code>gotprog/ok/cpisok:4</code> error: a list finding"),
            std::string::npos);
  EXPECT_NE(html.find("href=\"#g1-unmatched-key\""), std::string::npos);  // the cell's link
}

}  // namespace

namespace {

// January and December are the ends of the range, so a sum that misses either shows. 100050 +
// 25025 = 125075 and 14007 + 3503 = 17510.
TEST(ReviewPage, YearTotalsAddThePaidMonthsOnly) {
  ReportedPerson person;
  person.paid[0] = person.paid[11] = true;
  person.credited[0] = {100050, 14007};
  person.credited[11] = {25025, 3503};
  person.credited[5] = {99900, 0};  // not paid: no part of the year
  EXPECT_EQ(person.year(), (Money{125075, 17510}));
}

TEST(ReviewPage, TheGridShowsEachPersonsYearAndBothMonthTotals) {
  CheckReport page;
  ReportedPerson person;
  person.ordinal = 1;
  person.key = 15;
  person.paid[0] = person.paid[11] = true;
  person.credited[0] = {100050, 14007};
  person.credited[11] = {25025, 3503};
  page.grid.push_back(person);
  // The month totals are given, not left to be summed from the grid; the year's total, 1,250.75
  // and 175.10, appears nowhere in the input and has to be added up from them.
  page.gridTotals[0] = {100050, 14007};
  page.gridTotals[11] = {25025, 3503};
  const std::string html = writeReviewPage(page, kOptions);
  EXPECT_NE(html.find("<thead><tr><th>#</th>"), std::string::npos);
  EXPECT_NE(html.find("<th class=\"amount\">Dec</th><th class=\"amount\">year</th></tr></thead>"), std::string::npos);
  const std::size_t row = html.find("data-key=\"15\"");
  ASSERT_NE(row, std::string::npos);
  // Cut down to this person's row, since the totals row holds the same amounts and would satisfy
  // the searches by itself.
  const std::string person15 = html.substr(row, html.find("</tr>", row) - row);
  EXPECT_NE(person15.find("<td class=\"sum\">1,250.75<br><span class=\"second\">175.10</span></td>"), std::string::npos);
  // Both amounts in the month's cell.
  EXPECT_NE(person15.find("<td class=\"cell outside\">1,000.50<br><span class=\"second\">140.07</span></td>"),
            std::string::npos)
      << person15;
  const std::size_t totals = html.find("<tr class=\"totals\">");
  ASSERT_NE(totals, std::string::npos);
  const std::string totalsRow = html.substr(totals, html.find("</tr>", totals) - totals);
  // January and February side by side, which shows that a month without money keeps its cell and
  // the columns stay in line.
  EXPECT_NE(totalsRow.find("<td class=\"sum\">1,000.50<br><span class=\"second\">140.07</span></td>"
                           "<td class=\"sum\">0.00<br><span class=\"second\">0.00</span></td>"),
            std::string::npos);
  EXPECT_NE(totalsRow.find("<td class=\"sum\">1,250.75<br><span class=\"second\">175.10</span></td>"),
            std::string::npos);  // the year's
  // Twelve months and the year.
  EXPECT_EQ(occurrences(totalsRow, "<td class=\"sum\">"), 13u);
}

// Money left out shows in its cell, in red, with why in words, and whole in
// the tooltip: for a person not reported, the finding about the month; for a
// reported person's month read otherwise without a finding, the words.
TEST(ReviewPage, ALeftOutCellShowsItsMoneyAndWhy) {
  CheckReport page;
  page.paths = {"zarplata/vedzar.2"};
  page.findings.add(Finding(0, 3, Rule::kRowOfUnreportedPerson, "key 203 is <Зайцев>, who is not reported"));
  ReportedPerson notReported;
  notReported.key = 203;
  notReported.status = "no insurance number";
  notReported.leftOut[1] = {980000, 137200};
  // The finding gives the cell its class, its tooltip and its link to #f1. The name in angle
  // brackets shows that text inside the title attribute is escaped as well.
  notReported.finding[1] = 1;
  ReportedPerson reported;
  reported.ordinal = 1;
  reported.key = 201;
  reported.paid[2] = reported.inPeriod[2] = true;
  reported.credited[2] = {1503750, 0};
  // The month has its first amount credited, 15,037.50, and its second left out, 2,105.25. The
  // cell stays paid because there is no finding, and shows the credited pair before the left out
  // one.
  reported.leftOut[2] = {0, 210525};
  page.grid = {reported, notReported};
  const std::string html = writeReviewPage(page, kOptions);
  EXPECT_NE(html.find("<td class=\"cell finding\" title=\"key 203 is &lt;Зайцев&gt;, who is not reported\"><a "
                      "href=\"#f1\"><span class=\"lost\">9,800.00<br>1,372.00</span><br><span class=\"why\">not "
                      "reported</span></a></td>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<td class=\"cell paid\" title=\"read otherwise\">15,037.50<br><span class=\"second\">0.00</span>"
                      "<br><span class=\"lost\">0.00<br>2,105.25</span><br><span class=\"why\">read otherwise</span></td>"),
            std::string::npos);
}

TEST(ReviewPage, TheMonthTableHasAMonthALineAndTheYear) {
  CheckReport page;
  // After the two counts come the money meant, the money credited and three pairs that account for
  // the difference: 300.00 - 200.00 = 100.00 = 60.00 + 0.00 + 40.00, and for the second amounts
  // 42.00 - 28.00 = 14.00 = 10.00 + 0.00 + 4.00. The difference is not in the input; the page
  // works it out.
  page.months[2] = {5, 4, {30000, 4200}, {20000, 2800}, {6000, 1000}, {0, 0}, {4000, 400}};
  // Deliberately not the sum of the months filled above, so the year's line must come from here.
  page.year = {60, 59, {360000, 50400}, {350000, 49000}, {6000, 1000}, {0, 0}, {4000, 400}};
  const std::string html = writeReviewPage(page, kOptions);
  const std::size_t table = html.find("<table class=\"months\"");
  ASSERT_NE(table, std::string::npos);
  const std::size_t body = html.find("<tbody>", table);
  // Starts at tbody so that the header row is not counted among the lines.
  const std::string months = html.substr(body, html.find("</table>", body) - body);
  EXPECT_EQ(occurrences(months, "<tr><th>"), 13u);  // twelve months and the year
  EXPECT_NE(months.find("<tr><th>Mar</th><td class=\"amount\">5</td><td class=\"amount\">4</td>"
                        "<td class=\"amount\">300.00</td><td class=\"amount\">42.00</td>"
                        "<td class=\"amount\">200.00</td><td class=\"amount\">28.00</td>"
                        "<td class=\"amount short\">100.00</td><td class=\"amount short\">14.00</td>"
                        "<td class=\"amount short\">60.00<br><span class=\"second\">10.00</span></td>"
                        "<td class=\"amount\">0.00<br><span class=\"second\">0.00</span></td>"
                        "<td class=\"amount short\">40.00<br><span class=\"second\">4.00</span></td></tr>"),
            std::string::npos);
  // A month with nothing in it still has its line, and its zeros are not marked short.
  EXPECT_NE(months.find("<tr><th>Apr</th><td class=\"amount\">0</td><td class=\"amount\">0</td>"
                        "<td class=\"amount\">0.00</td><td class=\"amount\">0.00</td>"
                        "<td class=\"amount\">0.00</td><td class=\"amount\">0.00</td>"
                        "<td class=\"amount\">0.00</td><td class=\"amount\">0.00</td>"
                        "<td class=\"amount\">0.00<br><span class=\"second\">0.00</span></td>"
                        "<td class=\"amount\">0.00<br><span class=\"second\">0.00</span></td>"
                        "<td class=\"amount\">0.00<br><span class=\"second\">0.00</span></td></tr>"),
            std::string::npos);
  EXPECT_NE(months.find("<tr><th>year</th><td class=\"amount\">60</td><td class=\"amount\">59</td>"
                        "<td class=\"amount\">3,600.00</td><td class=\"amount\">504.00</td>"
                        "<td class=\"amount\">3,500.00</td><td class=\"amount\">490.00</td>"
                        "<td class=\"amount short\">100.00</td><td class=\"amount short\">14.00</td>"),
            std::string::npos);
}

// Under the month table, whose money is not carried, the largest sums
// first, as the report names them, and how many more.
TEST(ReviewPage, TheMonthTableNamesWhoseMoneyIsNotCarried) {
  CheckReport page;
  // Both amounts are added together for the sentence: 20,000.00 + 2,800.00 = 22,800.00 meant, and
  // 6,000.00 + 840.00 = 6,840.00 not reported, which is also what meant less credited comes to.
  page.year.meant = {2000000, 280000};
  page.year.credited = {1400000, 196000};
  page.year.notReported = {600000, 84000};
  // The middle value is the line in the list. 0 means there is none, and the words "list line" are
  // then left out.
  page.shortfalls = {{"Зайцев Роман Петрович", 3, 650000}, {"key 299, which matches nobody in the list", 0, 34000}};
  // Four in all with two named gives "and 2 more".
  page.shortCount = 4;
  const std::string html = writeReviewPage(page, kOptions);
  EXPECT_NE(html.find("<p>The report does not carry 6,840.00 of the 22,800.00 the sheets plainly pay:</p>\n<ol "
                      "class=\"short\" id=\"short\"><li>Зайцев Роман Петрович (list line 3): 6,500.00</li><li>key 299, "
                      "which matches nobody in the list: 340.00</li><li>and 2 more</li></ol>"),
            std::string::npos)
      << html;
  // The names are still there and meant still exceeds credited, yet the list goes: it takes money
  // under one of the reasons to bring it out.
  page.year.notReported = {};
  EXPECT_EQ(writeReviewPage(page, kOptions).find("id=\"short\""), std::string::npos);  // nothing not carried
}

TEST(ReviewPage, NoSectionWithoutAnythingInIt) {
  CheckReport page;  // no findings, no out.txt
  std::string html = writeReviewPage(page, kOptions);
  EXPECT_EQ(html.find("Findings</h2>"), std::string::npos);
  // No ordered list of any kind, so this covers the list of shortfalls as well as the findings.
  EXPECT_EQ(html.find("<ol"), std::string::npos);
  EXPECT_EQ(html.find("Employer in out.txt"), std::string::npos);
  // The same page with both parts filled in, to show that the headings searched for above are the
  // ones the page really uses.
  page.employer = CheckReport::Employer{{"\"РБТД\"", "\"ПАЧК\""}, "", "087-654-321000", "ЗАО", 3, 2002, 1, 15};
  page.paths = {"gotprog/ok/cpisok"};
  page.findings.add(Finding(0, 4, Rule::kUnmatchedKey, "a list finding"));
  html = writeReviewPage(page, kOptions);
  EXPECT_EQ(occurrences(html, "<h2>Findings</h2>\n<ol class=\"findings\">"), 1u);
  EXPECT_EQ(occurrences(html, "<h2>Employer in out.txt</h2>"), 1u);
}

TEST(ReviewPage, TheChartHasRoundAxisValuesAndALegend) {
  // The largest total is 950: a fifth is 190, so the step is 200 and the
  // axis runs 0 to 1000.
  CheckReport page;
  // In hundredths, so 950.00; the axis is labelled in whole units, with six ticks from 0 to 1000.
  page.gridTotals[6] = {95000, 13300};
  const std::string html = writeReviewPage(page, kOptions);
  EXPECT_EQ(occurrences(html, "<text class=\"tick\""), 6u);
  for (const char* value : {">0<", ">200<", ">400<", ">600<", ">800<", ">1000<"}) {
    EXPECT_NE(html.find(std::string("text-anchor=\"end\"") + value + "/text>"), std::string::npos) << value;
  }
  const std::size_t svg = html.find("<svg");
  ASSERT_NE(svg, std::string::npos);
  // The legend is looked for inside the drawing, as the same words may stand elsewhere on the
  // page.
  const std::string chart = html.substr(svg, html.find("</svg>", svg) - svg);
  EXPECT_NE(chart.find(">paid</text>"), std::string::npos);
  EXPECT_NE(chart.find(">insurance contributions</text>"), std::string::npos);
}

TEST(ReviewPage, TheInputsTableTellsEachFileAsItIs) {
  CheckReport page;
  using State = CheckReport::File::State;
  // Size and digest are shown for the file that was read. For the other three states one cell
  // spanning both columns says why there are none.
  page.files = {{"gotprog/ok/cpisok", State::kRead, 1234, "ab12"},
                {"zarplata/vedzar.1", State::kMissing, 0, ""},
                {"zarplata/vedzar.2", State::kNotOpened, 0, ""},
                {"zarplata/vedzar.3", State::kNotReached, 0, ""}};
  const std::string html = writeReviewPage(page, kOptions);
  EXPECT_NE(html.find("<tr><td>gotprog/ok/cpisok</td><td class=\"amount\">1234</td><td><code>ab12</code></td></tr>\n"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<tr><td>zarplata/vedzar.1</td><td colspan=\"2\" class=\"left\">does not exist</td></tr>\n"),
            std::string::npos);
  EXPECT_NE(html.find("<tr><td>zarplata/vedzar.2</td><td colspan=\"2\" class=\"left\">cannot be opened: the run "
                      "stops at it</td></tr>\n"),
            std::string::npos);
  EXPECT_NE(html.find("<tr><td>zarplata/vedzar.3</td><td colspan=\"2\" class=\"left\">not read: the run stops "
                      "before it</td></tr>\n"),
            std::string::npos);
}

// Russian: the page says so to the browser, and its headings, labels and
// months are Russian.
TEST(ReviewPage, RussianHasItsLanguageAndRussianWords) {
  CheckReport page;
  PageOptions options;
  // Given with the year first and shown in Russian as 15.01.2002.
  options.date = "2002-01-15";
  page.persons.listed = 2;
  page.persons.reported = 1;
  // 1, 2 and 5 take three different forms of a Russian noun: 1 ошибка, 2 предупреждения, 5
  // примечаний. Other numbers here could leave one of the forms untested.
  page.errors = 1;
  page.warnings = 2;
  page.notes = 5;
  ReportedPerson person;
  person.ordinal = 1;
  person.paid[0] = true;
  person.inPeriod[0] = true;
  person.credited[0] = {1234500, 140000};
  page.grid.push_back(person);
  page.gridTotals[0] = {1234500, 140000};
  setTextLanguage(Language::kRussian);
  const std::string html = writeReviewPage(page, options);
  // Set back before the checks, so that the tests that follow, and the last check here, get
  // English again.
  setTextLanguage(Language::kEnglish);
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"ru\">"));
  for (const char* words :
       {"<title>Проверка отчёта за 2001 год</title>",
        "<p>Составлено pfcheck 15.01.2002 по файлам, перечисленным ниже, до сдачи отчёта.</p>",
        "<p id=\"counts\">Люди: в списке 2, в отчёте 1, не вошли 1. Замечания: 1 ошибка, 2 предупреждения, 5 "
        "примечаний.</p>",
        "<h2>Люди и месяцы</h2>", "<th>таб. номер</th>", "<th class=\"amount\">янв</th>",
        "<td class=\"cell paid\">12\u00a0345,00<br><span class=\"second\">1\u00a0400,00</span></td>",
        "<th colspan=\"6\">итоги месяца: оплата, взносы</th>", "<h2>Месяцы</h2>", "<tr><th>дек</th>", "<tr><th>год</th>",
        "<h2>Итоги по месяцам</h2>", "<title>янв оплата 12\u00a0345,00</title>", "<h2>Входные файлы</h2>"}) {
    EXPECT_NE(html.find(words), std::string::npos) << words;
  }
  // Words that would show up if a heading, month or label had been left untranslated.
  for (const char* english : {"Persons", "Months", "Jan", ">year<", "contributions", "Employer"}) {
    EXPECT_EQ(html.find(english), std::string::npos) << english;
  }
  EXPECT_TRUE(writeReviewPage(page, kOptions).starts_with("<!DOCTYPE html>\n<html lang=\"en\">"));
}

// The page handed to a sink as it is made (pfdesk deflates it so) is the
// page whole, given in blocks of some tens of kilobytes, not at its end;
// a sink that refuses is told.
TEST(ReviewPage, HandedOnAsItIsMadeItIsThePageWholeInBlocks) {
  setTextLanguage(Language::kEnglish);
  CheckReport page;
  PageOptions options;
  // As high as the number of persons, so that none is hidden and the page grows past a megabyte.
  options.gridLimit = 3000;
  for (int i = 0; i < 3000; ++i) {
    ReportedPerson person;
    person.ordinal = static_cast<std::size_t>(i + 1);
    person.key = i;
    person.name = "Person <" + std::to_string(i) + ">";
    page.grid.push_back(person);
  }
  // Keeps what it is given, the number of blocks and the largest of them. When it refuses it still
  // takes the bytes and just answers false.
  struct Blocks : ByteSink {
    bool write(const char* data, std::size_t size) override {
      bytes.append(data, size);
      largest = std::max(largest, size);
      ++count;
      return !refuses;
    }
    std::string bytes;
    std::size_t largest = 0, count = 0;
    bool refuses = false;
  };
  const std::string whole = writeReviewPage(page, options);
  // Asserted, because with a page that fits in one block the checks on blocks below would prove
  // nothing.
  ASSERT_GT(whole.size(), 1u << 20);
  Blocks blocks;
  EXPECT_TRUE(writeReviewPage(page, options, blocks));
  EXPECT_EQ(blocks.bytes, whole);
  // Blocks under 128 KiB cannot cover the page in fewer than this; for one just over 1 MiB that is
  // at least 8.
  EXPECT_GE(blocks.count, whole.size() / (128 << 10));
  EXPECT_LT(blocks.largest, 128u << 10);
  Blocks refusing;
  refusing.refuses = true;
  // The sink's false has to come back as the result, since the caller has no other sign that the
  // page is incomplete.
  EXPECT_FALSE(writeReviewPage(page, options, refusing));
}

}  // namespace
