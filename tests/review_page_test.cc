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
