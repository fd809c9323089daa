/*
 * Checks the HTML that writeReviewPage makes from a ReviewPage filled by hand: escaping, the grid
 * of persons and months, the findings list, the totals, the chart, the inputs table and the
 * Russian wording. Most tests search the page for exact fragments of markup, so a change to a tag,
 * class or id in the writer has to be made here too. The language is state outside the page, which
 * the Russian test switches and then restores.
 */
#include "check/review_page.h"

#include <gtest/gtest.h>

#include <string>

#include "system/language.h"

namespace {

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  // The search resumes one character after each hit, so overlapping matches count as well: "aa" is
  // found twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(ReviewPage, EscapesEveryText) {
  // The Russian letters pass through unchanged; only the markup characters and both kinds of quote
  // are replaced, the apostrophe by its number.
  EXPECT_EQ(escapeHtml("<b>Иванов</b> & \"Ко\" 'x'"), "&lt;b&gt;Иванов&lt;/b&gt; &amp; &quot;Ко&quot; &#39;x&#39;");
  ReviewPage page;
  ReviewPerson person;
  person.ordinal = 1;
  person.name = "<script>alert(1)</script>";
  person.insuranceNumber = "1&2";
  page.persons.push_back(person);
  page.employerLines = {"\"РБТД\",\"<x>\""};
  const std::string html = writeReviewPage(page);
  // The whole page is searched, so this also requires that the writer puts no bare script tag of
  // its own into the page.
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(html.find("1&amp;2"), std::string::npos);
  EXPECT_NE(html.find("&quot;РБТД&quot;,&quot;&lt;x&gt;&quot;"), std::string::npos);
}

TEST(ReviewPage, CellKindsByPrecedence) {
  struct Case {
    bool paid, inPeriod;
    std::size_t finding;
    CellKind kind;
  };
  // A finding outranks the other kinds, whether the month is paid or not. Without one, paid and
  // inPeriod decide together: paid outside the period and unpaid inside it each have their own
  // kind. Finding 0 means that there is none.
  const Case cases[] = {
      {false, false, 0, CellKind::kNone},       {false, true, 0, CellKind::kGap},
      {true, true, 0, CellKind::kPaid},         {true, false, 0, CellKind::kPaidOutside},
      {true, true, 3, CellKind::kFinding},      {false, false, 3, CellKind::kFinding},
  };
  for (const Case& c : cases) {
    ReviewPerson person;
    person.paid[4] = c.paid;
    person.inPeriod[4] = c.inPeriod;
    person.finding[4] = c.finding;
    // The flags and the finding number are printed side by side on a failure, so "113" is the paid
    // month inside the period with finding 3.
    EXPECT_EQ(cellKind(person, 4), c.kind) << c.paid << c.inPeriod << c.finding;
  }
}

TEST(ReviewPage, ALargeGridKeepsEveryoneWithAFindingOrLeftOut) {
  ReviewPage page;
  page.gridLimit = 10;
  for (int i = 0; i < 100; ++i) {
    ReviewPerson person;
    person.ordinal = static_cast<std::size_t>(i + 1);
    person.key = i;
    // A finding about one month and a finding about the person as a whole must each be enough to
    // keep a row beyond the limit.
    if (i == 50) person.finding[2] = 1;
    if (i == 70) person.personFinding = 1;
    page.persons.push_back(person);
  }
  // This person has no ordinal, only a status telling why, and comes last, far beyond the limit of
  // ten.
  ReviewPerson leftOut;
  leftOut.key = 999;
  leftOut.status = "no insurance number";
  page.persons.push_back(leftOut);
  const std::string html = writeReviewPage(page);
  EXPECT_EQ(occurrences(html, "<tr class=\"person\""), 13u);  // ten, the two with findings, the one left out
  EXPECT_NE(html.find("data-key=\"50\""), std::string::npos);
  EXPECT_NE(html.find("data-key=\"70\""), std::string::npos);
  EXPECT_NE(html.find("data-key=\"999\""), std::string::npos);
  // Only reported persons are counted as hidden: 100, less the first ten and the two with
  // findings, leaves 88. The person left out is not part of that sum.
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
  ReviewPage page;
  page.listedPerKind = 3;
  page.paths = {"gotprog/ok/cpisok", "zarplata/vedzar.1"};
  for (std::uint64_t line = 1; line <= 23; ++line) {
    // The first argument is an index into page.paths, so 1 names zarplata/vedzar.1 and 0 names
    // gotprog/ok/cpisok.
    page.findings.push_back(Finding(1, line, Rule::kUnmatchedKey, "row " + std::to_string(line)));
  }
  page.findings.push_back(Finding(0, 4, Rule::kUnmatchedKey, "a list finding"));
  // Totals are kept by file index and rule name, apart from the findings themselves. The rest line
  // is reckoned from the total, 1500 - 3 = 1497, and not from the 23 findings kept, which would
  // give 20.
  page.groupTotals[{1, "unmatched-key"}] = 1500;
  page.groupTotals[{0, "unmatched-key"}] = 1;
  ReviewPerson person;
  person.ordinal = 1;
  // Finding numbers count from 1 in the order of page.findings, which leaves 0 free to mean none.
  person.finding[0] = 23;  // about the 23rd, which is not listed
  page.persons.push_back(person);
  const std::string html = writeReviewPage(page);
  EXPECT_NE(html.find("<li id=\"f3\" class=\"error\"><code>zarplata/vedzar.1:3</code> error: row 3"), std::string::npos);
  EXPECT_EQ(html.find("row 4 <code>"), std::string::npos);
  EXPECT_NE(html.find("<li id=\"g1-unmatched-key\" class=\"error\"><code>zarplata/vedzar.1</code> 1497 more like "
                      "this <code>[unmatched-key]</code>; pfcheck --all lists every one</li>"),
            std::string::npos);
  // The other file's group has a total of 1, which is within the limit, so it gets no rest line.
  EXPECT_EQ(occurrences(html, "more like this"), 1u);
  // The id follows the place in page.findings and not the place in the shown list: after 23
  // findings this is f24, although only three were listed before it.
  EXPECT_NE(html.find("<li id=\"f24\" class=\"error\"><code>gotprog/ok/cpisok:4</code> error: a list finding"),
            std::string::npos);
  // The 23rd finding has no list entry of its own, so a link to f23 would lead nowhere; the cell
  // goes to the group's rest line instead.
  EXPECT_NE(html.find("href=\"#g1-unmatched-key\""), std::string::npos);  // the cell's link
}

}  // namespace

namespace {

TEST(ReviewPage, YearTotalsAddThePaidMonthsOnly) {
  ReviewPerson person;
  person.paid[0] = person.paid[11] = true;
  person.firstAmounts[0] = 1000.50, person.secondAmounts[0] = 140.07;
  person.firstAmounts[11] = 250.25, person.secondAmounts[11] = 35.03;
  person.firstAmounts[5] = 999;  // not paid: no part of the year
  const AmountPair year = yearTotals(person);
  // Compared with a small tolerance, since amounts such as 140.07 and 35.03 have no exact binary
  // form: 1000.50 + 250.25 = 1250.75 and 140.07 + 35.03 = 175.10.
  EXPECT_DOUBLE_EQ(year.first, 1250.75);
  EXPECT_DOUBLE_EQ(year.second, 175.10);
}

TEST(ReviewPage, TheGridShowsEachPersonsYearAndBothMonthTotals) {
  ReviewPage page;
  ReviewPerson person;
  person.ordinal = 1;
  person.key = 15;
  person.paid[0] = person.paid[11] = true;
  person.firstAmounts[0] = 1000.50, person.secondAmounts[0] = 140.07;
  person.firstAmounts[11] = 250.25, person.secondAmounts[11] = 35.03;
  page.persons.push_back(person);
  page.totalFirst[0] = 1000.50, page.totalSecond[0] = 140.07;
  page.totalFirst[11] = 250.25, page.totalSecond[11] = 35.03;
  const std::string html = writeReviewPage(page);
  EXPECT_NE(html.find("<thead><tr><th>#</th>"), std::string::npos);
  EXPECT_NE(html.find("<th class=\"amount\">Dec</th><th class=\"amount\">year</th></tr></thead>"), std::string::npos);
  const std::size_t row = html.find("data-key=\"15\"");
  ASSERT_NE(row, std::string::npos);
  // Cut down to this person's row, because the totals row holds the same year amounts and would
  // satisfy the search by itself.
  const std::string person15 = html.substr(row, html.find("</tr>", row) - row);
  EXPECT_NE(person15.find("<td class=\"sum\">1250.75<br><span class=\"second\">175.10</span></td>"), std::string::npos);
  const std::size_t totals = html.find("<tr class=\"totals\">");
  ASSERT_NE(totals, std::string::npos);
  const std::string totalsRow = html.substr(totals, html.find("</tr>", totals) - totals);
  // January and February are matched as neighbours, which shows that a month without amounts still
  // gets its cell of zeros and the columns stay aligned.
  EXPECT_NE(totalsRow.find("<td class=\"sum\">1000.50<br><span class=\"second\">140.07</span></td>"
                           "<td class=\"sum\">0.00<br><span class=\"second\">0.00</span></td>"),
            std::string::npos);
  EXPECT_NE(totalsRow.find("<td class=\"sum\">1250.75<br><span class=\"second\">175.10</span></td>"),
            std::string::npos);  // the year's
  // Twelve months and the year.
  EXPECT_EQ(occurrences(totalsRow, "<td class=\"sum\">"), 13u);
}

TEST(ReviewPage, TheMonthTableHasAMonthALineAndTheYear) {
  ReviewPage page;
  // The third pair is what the second lacks against the first, 300 - 200 = 100 and 42 - 28 = 14.
  // Its cells carry the class "short" when not zero, as March shows against April below.
  page.months[2] = {5, 4, {300, 42}, {200, 28}, {100, 14}};
  // The year line is taken from page.year and not added up from the months, which here hold only
  // March's 5 and 4 against the year's 60 and 59.
  page.year = {60, 59, {3600, 504}, {3500, 490}, {100, 14}};
  const std::string html = writeReviewPage(page);
  const std::size_t table = html.find("<table class=\"months\"");
  ASSERT_NE(table, std::string::npos);
  const std::size_t body = html.find("<tbody>", table);
  // Starting at tbody keeps the table's heading row out of the count below.
  const std::string months = html.substr(body, html.find("</table>", body) - body);
  EXPECT_EQ(occurrences(months, "<tr><th>"), 13u);  // twelve months and the year
  EXPECT_NE(months.find("<tr><th>Mar</th><td class=\"amount\">5</td><td class=\"amount\">4</td>"
                        "<td class=\"amount\">300.00</td><td class=\"amount\">42.00</td>"
                        "<td class=\"amount\">200.00</td><td class=\"amount\">28.00</td>"
                        "<td class=\"amount short\">100.00</td><td class=\"amount short\">14.00</td></tr>"),
            std::string::npos);
  EXPECT_NE(months.find("<tr><th>Apr</th><td class=\"amount\">0</td><td class=\"amount\">0</td>"
                        "<td class=\"amount\">0.00</td><td class=\"amount\">0.00</td>"
                        "<td class=\"amount\">0.00</td><td class=\"amount\">0.00</td>"
                        "<td class=\"amount\">0.00</td><td class=\"amount\">0.00</td></tr>"),
            std::string::npos);
  EXPECT_NE(months.find("<tr><th>year</th><td class=\"amount\">60</td><td class=\"amount\">59</td>"
                        "<td class=\"amount\">3600.00</td><td class=\"amount\">504.00</td>"
                        "<td class=\"amount\">3500.00</td><td class=\"amount\">490.00</td>"
                        "<td class=\"amount short\">100.00</td><td class=\"amount short\">14.00</td></tr>"),
            std::string::npos);
}

TEST(ReviewPage, NoSectionWithoutAnythingInIt) {
  ReviewPage page;  // no findings, no out.txt
  std::string html = writeReviewPage(page);
  EXPECT_EQ(html.find("Findings</h2>"), std::string::npos);
  EXPECT_EQ(html.find("<ol"), std::string::npos);
  EXPECT_EQ(html.find("Employer in out.txt"), std::string::npos);
  // The same page is filled and written again, so the headings missed above are shown to depend on
  // the content alone.
  page.employerLines = {"\"РБТД\"", "\"ПАЧК\""};
  page.paths = {"gotprog/ok/cpisok"};
  page.findings.push_back(Finding(0, 4, Rule::kUnmatchedKey, "a list finding"));
  html = writeReviewPage(page);
  EXPECT_EQ(occurrences(html, "<h2>Findings</h2>\n<ol class=\"findings\">"), 1u);
  EXPECT_EQ(occurrences(html, "<h2>Employer in out.txt</h2>"), 1u);
}

TEST(ReviewPage, TheChartHasRoundAxisValuesAndALegend) {
  // The largest total is 950: a fifth is 190, so the step is 200 and the
  // axis runs 0 to 1000.
  ReviewPage page;
  page.totalFirst[6] = 950;
  page.totalSecond[6] = 133;
  const std::string html = writeReviewPage(page);
  EXPECT_EQ(occurrences(html, "<text class=\"tick\""), 6u);
  for (const char* value : {">0<", ">200<", ">400<", ">600<", ">800<", ">1000<"}) {
    // The anchor attribute ties the value to an axis label, so the same number elsewhere on the
    // page can't satisfy the search.
    EXPECT_NE(html.find(std::string("text-anchor=\"end\"") + value + "/text>"), std::string::npos) << value;
  }
  const std::size_t svg = html.find("<svg");
  ASSERT_NE(svg, std::string::npos);
  // The legend must stand inside the drawing, so only the svg element is searched.
  const std::string chart = html.substr(svg, html.find("</svg>", svg) - svg);
  EXPECT_NE(chart.find(">first amounts</text>"), std::string::npos);
  EXPECT_NE(chart.find(">second amounts</text>"), std::string::npos);
}

TEST(ReviewPage, TheInputsTableTellsEachFileAsItIs) {
  ReviewPage page;
  // The first flag says that the file was read and the second that it could not be opened. With
  // both false the file does not exist, and in either failing case one cell spans the columns of
  // the size and the code.
  page.files = {{"gotprog/ok/cpisok", true, false, 1234, "ab12"},
                {"zarplata/vedzar.1", false, false, 0, ""},
                {"zarplata/vedzar.2", false, true, 0, ""}};
  const std::string html = writeReviewPage(page);
  EXPECT_NE(html.find("<tr><td>gotprog/ok/cpisok</td><td class=\"amount\">1234</td><td><code>ab12</code></td></tr>\n"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<tr><td>zarplata/vedzar.1</td><td colspan=\"2\" class=\"left\">does not exist</td></tr>\n"),
            std::string::npos);
  EXPECT_NE(html.find("<tr><td>zarplata/vedzar.2</td><td colspan=\"2\" class=\"left\">cannot be opened: the run "
                      "stops at it</td></tr>\n"),
            std::string::npos);
}

// Russian: the page says so to the browser, and its headings, labels and
// months are Russian.
TEST(ReviewPage, RussianHasItsLanguageAndRussianWords) {
  ReviewPage page;
  page.date = "2002-01-15";
  page.listed = 2;
  page.reported = 1;
  // The counts 1, 2 and 5 call for the three Russian plural forms: ошибка, предупреждения,
  // примечаний. Persons left out are listed less reported, 2 - 1 = 1.
  page.errors = 1;
  page.warnings = 2;
  page.notes = 5;
  ReviewPerson person;
  person.ordinal = 1;
  person.paid[0] = true;
  person.inPeriod[0] = true;
  person.firstAmounts[0] = 100;
  person.secondAmounts[0] = 14;
  page.persons.push_back(person);
  page.totalFirst[0] = 100;
  page.totalSecond[0] = 14;
  setTextLanguage(Language::kRussian);
  const std::string html = writeReviewPage(page);
  // Set back before the first expectation, since the language outlives this test and the other
  // tests expect English words.
  setTextLanguage(Language::kEnglish);
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"ru\">"));
  for (const char* words :
       {"<title>Проверка отчёта за 2001 год</title>",
        "<p>Составлено pfcheck 2002-01-15 по файлам, перечисленным ниже, до сдачи отчёта.</p>",
        "<p id=\"counts\">Люди: в списке 2, в отчёте 1, не вошли 1. Замечания: 1 ошибка, 2 предупреждения, 5 "
        "примечаний.</p>",
        "<h2>Люди и месяцы</h2>", "<th>таб. номер</th>", "<th class=\"amount\">янв</th>",
        "<td class=\"cell paid\" title=\"вторые суммы 14.00\">100.00</td>",
        "<th colspan=\"6\">итоги месяца: первая, вторая</th>", "<h2>Месяцы</h2>", "<tr><th>дек</th>", "<tr><th>год</th>",
        "<h2>Итоги по месяцам</h2>", "<title>янв первая 100.00</title>", "<h2>Входные файлы</h2>"}) {
    EXPECT_NE(html.find(words), std::string::npos) << words;
  }
  for (const char* english : {"Persons", "Months", "Jan", ">year<", "amounts"}) {
    EXPECT_EQ(html.find(english), std::string::npos) << english;
  }
  // The same page now comes out in English, so the language is looked up at the time of writing
  // and not kept in the page.
  EXPECT_TRUE(writeReviewPage(page).starts_with("<!DOCTYPE html>\n<html lang=\"en\">"));
}

}  // namespace
