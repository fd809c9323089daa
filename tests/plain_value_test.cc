/*
 * Runs the plain cell readers over tables of cells and compares the value read as well as the
 * flags that tell how the cell was written or tidied. The tables mix accepted spellings with near
 * misses, so a reader that becomes stricter or more lenient fails at a cell that SCOPED_TRACE
 * prints. They share no state, but the ten-digit insurance numbers are accepted or refused by the
 * check arithmetic that has a table of its own.
 */
#include "plain/plain_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "plain/insurance_digits.h"

namespace {

// Only ASCII digits make a key, once blanks and no-break spaces at both ends are dropped. A sign,
// point, letter or inner blank gives no key at all, not the digits before it. The limit is on the
// value and not on the length: 42 behind a long run of zeros is read, while 9223372036854775808,
// one past the largest int64, is refused and does not wrap.
TEST(PlainValue, ReadsAKey) {
  const struct {
    std::string_view cell;
    std::optional<std::int64_t> key;
  } cases[] = {
      {"7", 7},
      {"007", 7},
      {"0", 0},
      {" 42\t", 42},
      {"\u00A012\u00A0", 12},
      {"000000000000000000000042", 42},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"1.0", std::nullopt},
      {"12a", std::nullopt},
      {"1 234", std::nullopt},
      {"\xEF\xBC\x91", std::nullopt},  // a fullwidth 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(plainKey(c.cell), c.key);
  }
}

// Blanks are trimmed outside the quotes and again inside them, so a quoted name with inner padding
// sets both flags. Quotes go only as one matching pair around the whole name: a guillemet closed
// by a straight quote stays, and so does a single quote, which cannot be both ends of a pair. Two
// quotes with nothing between them give an empty name with quotesRemoved set.
TEST(PlainValue, ReadsAName) {
  const struct {
    std::string_view cell;
    std::string_view name;
    bool blanksTrimmed;
    bool quotesRemoved;
  } cases[] = {
      {"Иванов", "Иванов", false, false},
      {"  Иванов\t", "Иванов", true, false},
      {"\u00A0Иванов Иван\u00A0", "Иванов Иван", true, false},
      {"Иванов  Иван", "Иванов  Иван", false, false},  // inner blanks as written
      {"\"Иванов\"", "Иванов", false, true},
      {" «Иванов» ", "Иванов", true, true},
      {"„Иванов“", "Иванов", false, true},
      {"“Иванов”", "Иванов", false, true},
      {"\" Иванов \"", "Иванов", true, true},
      {"\"\"Иванов\"\"", "\"Иванов\"", false, true},  // one pair only
      {"Иванов \"мл.\"", "Иванов \"мл.\"", false, false},
      {"\"Иванов", "\"Иванов", false, false},
      {"«Иванов\"", "«Иванов\"", false, false},
      {"\"", "\"", false, false},
      {"\"\"", "", false, true},
      {"", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    NameChanges changes;
    EXPECT_EQ(plainName(c.cell, &changes), c.name);
    EXPECT_EQ(changes.blanksTrimmed, c.blanksTrimmed);
    EXPECT_EQ(changes.quotesRemoved, c.quotesRemoved);
  }
}

// The check numbers worked out by hand: s = 9·d1 + 8·d2 + … + 1·d9.
TEST(PlainValue, InsuranceCheckNumber) {
  // A remainder of 100 does not fit the two digits of a check and becomes 0. The sums 100, 101 and
  // 102 step across that edge, and 201 meets it again one turn later. For 920000100 the sum is 9·9
  // + 8·2 + 3·1 = 100.
  const struct {
    std::string_view digits;
    // Computed even where the verdict does not depend on it: 001001998 gives 7 + 4 + 27 + 18 + 8 =
    // 64, yet the check 12 written after it holds.
    int expected;
    bool holds;
  } cases[] = {
      {"11223344595", 95, true},   // s = 95
      {"11223344596", 95, false},
      {"98765432183", 83, true},   // s = 285, 285 mod 101 = 83
      {"92000010000", 0, true},    // s = 100
      {"92000010100", 0, true},    // s = 101
      {"92000011001", 1, true},    // s = 102, 102 mod 101 = 1
      {"99610000000", 0, true},    // s = 201, 201 mod 101 = 100
      {"00100199965", 65, true},   // the first number with a check
      {"00100199900", 65, false},
      {"00100199812", 64, true},   // up to 001-001-998 any check holds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    InsuranceDigits number;
    // Copies the characters, not their values 0 to 9. std::copy checks no bound, so a case must
    // not have more digits than the array takes.
    std::copy(c.digits.begin(), c.digits.end(), number.digits.begin());
    EXPECT_EQ(expectedInsuranceCheck(number), c.expected);
    EXPECT_EQ(insuranceCheckHolds(number), c.holds);
  }
}

// Blanks, hyphens and dashes may stand anywhere between the digits; other characters refuse the
// cell. Eleven digits are taken even with a wrong check, but ten are taken only if a zero put in
// front makes the check hold, since nothing else tells a lost zero from a lost digit elsewhere.
// 1234567819 becomes 012345678 with check 19, which fits; with 18 at the end it is refused.
TEST(PlainValue, ReadsAnInsuranceNumber) {
  const struct {
    std::string_view cell;
    const char* formatted;  // nullptr: no insurance number
    bool zeroRestored;
  } cases[] = {
      {"112-233-445 95", "112-233-445 95", false},
      {"11223344595", "112-233-445 95", false},
      {" 112 233 445 95 ", "112-233-445 95", false},
      {"112-233-445-95", "112-233-445 95", false},
      {"112–233—445 95", "112-233-445 95", false},  // en and em dash
      {"1-1-2-2-3-3-4-4-5-9-5", "112-233-445 95", false},
      {"112\u00A0233\u00A0445\u00A095", "112-233-445 95", false},
      {"11223344596", "112-233-445 96", false},  // a wrong check number is still a number
      {"1234567819", "012-345-678 19", true},    // s = 120, 120 mod 101 = 19
      {"123-456-781 9", "012-345-678 19", true},
      {"1234567818", nullptr, false},            // with the 0 back the check fails
      {"112-233-445 9", nullptr, false},         // 011-223-344 59: s = 70
      {"112233445950", nullptr, false},
      {"112233445", nullptr, false},
      {"", nullptr, false},
      {"112-233-445 95a", nullptr, false},
      {"112.233.445 95", nullptr, false},
      {"+11223344595", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const std::optional<InsuranceDigits> number = plainInsuranceNumber(c.cell);
    // A mismatch has to end the test here: past the next line both the number and the expected
    // text are used without another look.
    ASSERT_EQ(number.has_value(), c.formatted != nullptr);
    if (!number) continue;
    EXPECT_EQ(formatInsuranceDigits(*number), c.formatted);
    EXPECT_EQ(number->zeroRestored, c.zeroRestored);
  }
}

// Day, month and year need one and the same separator. The year comes first only with four digits
// and hyphens, so 01-12-31 is 1 December 1931. Two-digit years turn between 29 and 30: 29 is 2029,
// 30 is 1930.
TEST(PlainValue, ReadsADate) {
  // The form expected back from the reader. Refused dates expect it blank: 31.12/2001 reports no
  // separator although one was met. Only a cell with nothing but blanks sets empty.
  struct Form {
    bool empty, twoDigitYear, iso, yearWord;
    char separator;
  };
  const struct {
    std::string_view cell;
    std::optional<CalendarDate> date;
    Form form;
  } cases[] = {
      {"31.12.2001", CalendarDate(31, 12, 2001), {false, false, false, false, '.'}},
      {"1.2.2001", CalendarDate(1, 2, 2001), {false, false, false, false, '.'}},
      {"01/02/2001", CalendarDate(1, 2, 2001), {false, false, false, false, '/'}},
      {"1-2-2001", CalendarDate(1, 2, 2001), {false, false, false, false, '-'}},
      {"2001-12-31", CalendarDate(31, 12, 2001), {false, false, true, false, '-'}},
      {"2001-2-3", CalendarDate(3, 2, 2001), {false, false, true, false, '-'}},
      {"31.12.01", CalendarDate(31, 12, 2001), {false, true, false, false, '.'}},
      {"31.12.29", CalendarDate(31, 12, 2029), {false, true, false, false, '.'}},
      {"1.1.30", CalendarDate(1, 1, 1930), {false, true, false, false, '.'}},
      {"1.1.99", CalendarDate(1, 1, 1999), {false, true, false, false, '.'}},
      {"1.1.00", CalendarDate(1, 1, 2000), {false, true, false, false, '.'}},
      {"01-12-31", CalendarDate(1, 12, 1931), {false, true, false, false, '-'}},
      {"31.12.2001 г.", CalendarDate(31, 12, 2001), {false, false, false, true, '.'}},
      {"31.12.2001г.", CalendarDate(31, 12, 2001), {false, false, false, true, '.'}},
      {"31.12.2001 г", CalendarDate(31, 12, 2001), {false, false, false, true, '.'}},
      {"31.12.01г", CalendarDate(31, 12, 2001), {false, true, false, true, '.'}},
      {" 31.12.2001\u00A0г. ", CalendarDate(31, 12, 2001), {false, false, false, true, '.'}},
      {"29.02.2000", CalendarDate(29, 2, 2000), {false, false, false, false, '.'}},  // divisible by 400
      {"29.02.2004", CalendarDate(29, 2, 2004), {false, false, false, false, '.'}},
      {"29.02.1900", std::nullopt, {}},  // divisible by 100
      {"29.02.2001", std::nullopt, {}},
      {"31.04.2001", std::nullopt, {}},
      {"0.1.2001", std::nullopt, {}},
      {"1.13.2001", std::nullopt, {}},
      {"31.12.2001.", std::nullopt, {}},
      {"31.12/2001", std::nullopt, {}},
      {"31 12 2001", std::nullopt, {}},
      {"31.12.201", std::nullopt, {}},
      {"2001.12.31", std::nullopt, {}},
      {"2001/12/31", std::nullopt, {}},
      {"123.1.2001", std::nullopt, {}},
      {"31.12.2001 года", std::nullopt, {}},
      {"г.", std::nullopt, {}},
      {"", std::nullopt, {true, false, false, false, 0}},
      {" \t", std::nullopt, {true, false, false, false, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    DateForm form;
    form.iso = form.twoDigitYear = true;  // so that a form left unset shows
    EXPECT_EQ(plainDate(c.cell, &form), c.date);
    EXPECT_EQ(form.empty, c.form.empty);
    EXPECT_EQ(form.twoDigitYear, c.form.twoDigitYear);
    EXPECT_EQ(form.iso, c.form.iso);
    EXPECT_EQ(form.yearWord, c.form.yearWord);
    EXPECT_EQ(form.separator, c.form.separator);
  }
}

TEST(PlainValue, ReadsAnAmount) {
  using enum AmountOutcome;
  // Thousands are grouped by single blanks, one to three digits first and exactly three in each
  // later group, so 12 345 is read but 1234 567 and 1 23 are not. A comma is a decimal sign and
  // never a group mark, which makes 1,234 an amount with three decimals.
  const struct {
    std::string_view cell;
    // Whole kopecks, so 1234,5 is 123450 with a zero for the second decimal. Outcomes other than
    // kAmount and kNegative expect 0.
    std::int64_t kopecks;
    // The minus sign alone does not decide: -0,00 is kAmount, and -1 234.567 is kTooManyDecimals.
    // A lone dash counts as kEmpty, even before a currency word, but the word by itself is
    // kNotAnAmount.
    AmountOutcome outcome;
    // These stay set with kTooManyDecimals but are clear with kNotAnAmount, even for
    // 92233720368547758,08, which is well formed and just one kopeck too large.
    bool decimalComma, thousandsBlanks, currencyWord;
  } cases[] = {
      {"1234.50", 123450, kAmount, false, false, false},
      {"1234,50", 123450, kAmount, true, false, false},
      {"1234", 123400, kAmount, false, false, false},
      {"1234,5", 123450, kAmount, true, false, false},
      {"0,05", 5, kAmount, true, false, false},
      {",5", 50, kAmount, true, false, false},
      {"1 234,50", 123450, kAmount, true, true, false},
      {"1\u00A0234\u00A0567.00", 123456700, kAmount, false, true, false},
      {"1\u202F234,00", 123400, kAmount, true, true, false},
      {"12 345", 1234500, kAmount, false, true, false},
      {"1234,50 руб.", 123450, kAmount, true, false, true},
      {"1234,50руб", 123450, kAmount, true, false, true},
      {"100 р.", 10000, kAmount, false, false, true},
      {"100р", 10000, kAmount, false, false, true},
      {" 1 234,50\u00A0руб. ", 123450, kAmount, true, true, true},
      {"92233720368547758,07", std::numeric_limits<std::int64_t>::max(), kAmount, true, false, false},
      {"", 0, kEmpty, false, false, false},
      {"  ", 0, kEmpty, false, false, false},
      {"-", 0, kEmpty, false, false, false},
      {" - р.", 0, kEmpty, false, false, true},
      {"-1234,50", -123450, kNegative, true, false, false},
      {"-0,00", 0, kAmount, true, false, false},
      {"1234,567", 0, kTooManyDecimals, true, false, false},
      {"1,234", 0, kTooManyDecimals, true, false, false},
      {"-1 234.567", 0, kTooManyDecimals, false, true, false},
      {"92233720368547758,08", 0, kNotAnAmount, false, false, false},
      {"12a", 0, kNotAnAmount, false, false, false},
      {"1,234.50", 0, kNotAnAmount, false, false, false},
      {"1.234,50", 0, kNotAnAmount, false, false, false},
      {"1  234", 0, kNotAnAmount, false, false, false},
      {"1 23", 0, kNotAnAmount, false, false, false},
      {"1 234,5 6", 0, kNotAnAmount, false, false, false},
      {"1234 567", 0, kNotAnAmount, false, false, false},
      {"12 3456", 0, kNotAnAmount, false, false, false},
      {"1,", 0, kNotAnAmount, false, false, false},
      {".", 0, kNotAnAmount, false, false, false},
      {"+5", 0, kNotAnAmount, false, false, false},
      {"- 5", 0, kNotAnAmount, false, false, false},
      {"--5", 0, kNotAnAmount, false, false, false},
      {"руб.", 0, kNotAnAmount, false, false, false},
      {"5 $", 0, kNotAnAmount, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const PlainAmount amount = plainAmount(c.cell);
    EXPECT_EQ(amount.kopecks, c.kopecks);
    EXPECT_EQ(amount.outcome, c.outcome);
    EXPECT_EQ(amount.decimalComma, c.decimalComma);
    EXPECT_EQ(amount.thousandsBlanks, c.thousandsBlanks);
    EXPECT_EQ(amount.currencyWord, c.currencyWord);
  }
}

}  // namespace
