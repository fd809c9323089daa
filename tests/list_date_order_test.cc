// The order of a list's slashed dates, from its date fields wherever the
// lines fall in the blocks it is read in.

#include "check/list_date_order.h"

#include <gtest/gtest.h>

#include <string>

#include "run_fixture.h"
#include "test_trees.h"

namespace {

// A list line with its passport's issue date and its end of employment.
std::string line(int key, const std::string& issued, const std::string& until) {
  std::string text = listLine(std::to_string(key), "Иванов", "Иван", "Петрович", "112-233-445 95", until);
  text.replace(text.find("05.03.1999"), 10, issued);
  return text;
}

// Lines of 88 to 90 bytes (keys of 1 to 3 digits): the first 745 are
// 65,452 bytes, so that the 746th, of 98 with its date, stands across the
// end of the first block of 65,536 read.
std::string lines(int count) {
  std::string text;
  for (int key = 1; key <= count; ++key) text += line(key, "05.03.1999", "");
  return text;
}

TEST(ListDateOrder, IsMonthFirstOnlyWhereTheDatesShowIt) {
  const struct {
    const char* what;
    std::string text;
    DateOrder expected;
  } cases[] = {
      {"no slashed date", lines(3), DateOrder::kDayFirst},
      {"an end of employment only month first", lines(2) + line(3, "05.03.1999", "06/30/2001"),
       DateOrder::kMonthFirst},
      {"an issue date only month first", line(1, "12/31/1999", "03/04/2001"), DateOrder::kMonthFirst},
      {"nothing tells", line(1, "05.03.1999", "03/04/2001"), DateOrder::kDayFirst},
      {"day first shown", line(1, "31/12/1999", "03/04/2001"), DateOrder::kDayFirst},
      {"both orders shown", line(1, "31/12/1999", "06/30/2001"), DateOrder::kDayFirst},
      // a '/' in another field is no date
      {"a slash in the issuer", [] {
         std::string text = line(1, "05.03.1999", "");
         text.replace(text.find(cp866("ОВД")), 3, "12/31/1999");
         return text;
       }(), DateOrder::kDayFirst},
      // the one line that shows it stands across the first block's end, or
      // is the last, with no line end
      {"across the blocks", lines(745) + line(746, "05.03.1999", "06/30/2001") + lines(100), DateOrder::kMonthFirst},
      {"the last line without a line end", [] {
         std::string text = lines(600) + line(601, "05.03.1999", "06/30/2001");
         text.resize(text.size() - 2);
         return text;
       }(), DateOrder::kMonthFirst},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture tree;
    tree.writeFile(kListPath, c.text);
    EXPECT_EQ(listDateOrder(tree.path(kListPath)), c.expected);
  }
  RunFixture empty;
  EXPECT_EQ(listDateOrder(empty.path(kListPath)), DateOrder::kDayFirst);  // no such file
}

}  // namespace
