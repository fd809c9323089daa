#include "check/review_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(ReviewPage, EscapesEveryText) {
  EXPECT_EQ(escapeHtml("<b>Иванов</b> & \"Ко\" 'x'"), "&lt;b&gt;Иванов&lt;/b&gt; &amp; &quot;Ко&quot; &#39;x&#39;");
  ReviewPage page;
  ReviewPerson person;
  person.ordinal = 1;
  person.name = "<script>alert(1)</script>";
  person.insuranceNumber = "1&2";
  page.persons.push_back(person);
  page.employerLines = {"\"РБТД\",\"<x>\""};
  const std::string html = writeReviewPage(page);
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
    if (i == 50) person.finding[2] = 1;
    if (i == 70) person.personFinding = 1;
    page.persons.push_back(person);
  }
  ReviewPerson leftOut;
  leftOut.key = 999;
  leftOut.status = "no insurance number";
  page.persons.push_back(leftOut);
  const std::string html = writeReviewPage(page);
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
  ReviewPage page;
  page.listedPerKind = 3;
  page.paths = {"gotprog/ok/cpisok", "zarplata/vedzar.1"};
  for (std::uint64_t line = 1; line <= 23; ++line) {
    page.findings.push_back(Finding(1, line, Rule::kUnmatchedKey, "row " + std::to_string(line)));
  }
  page.findings.push_back(Finding(0, 4, Rule::kUnmatchedKey, "a list finding"));
  page.groupTotals[{1, "unmatched-key"}] = 1500;
  page.groupTotals[{0, "unmatched-key"}] = 1;
  ReviewPerson person;
  person.ordinal = 1;
  person.finding[0] = 23;  // about the 23rd, which is not listed
  page.persons.push_back(person);
  const std::string html = writeReviewPage(page);
  EXPECT_NE(html.find("<li id=\"f3\" class=\"error\"><code>zarplata/vedzar.1:3</code> error: row 3"), std::string::npos);
  EXPECT_EQ(html.find("row 4 <code>"), std::string::npos);
  EXPECT_NE(html.find("<li id=\"g1-unmatched-key\" class=\"error\"><code>zarplata/vedzar.1</code> 1497 more like "
                      "this <code>[unmatched-key]</code>; pfcheck --all lists every one</li>"),
            std::string::npos);
  EXPECT_EQ(occurrences(html, "more like this"), 1u);
  EXPECT_NE(html.find("<li id=\"f24\" class=\"error\"><code>gotprog/ok/cpisok:4</code> error: a list finding"),
            std::string::npos);
  EXPECT_NE(html.find("href=\"#g1-unmatched-key\""), std::string::npos);  // the cell's link
}

}  // namespace
