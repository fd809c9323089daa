/*
 * Checks the readers that turn the text of one cell into a key, a name, an insurance number, a
 * date or an amount, and the finder that settles whether a file's slashed dates put the day or the
 * month first. Each test is a table of cells beside the expected result, with one loop that calls
 * the reader and compares. The readers report in three ways: an optional that is empty on refusal,
 * an out-parameter that tells how the text was written, or a struct holding value, outcome and
 * flags together. The insurance check is tested on bare digits, apart from the reading of text.
 * The order that the finder decides on is of the type the date reader takes as its argument. The
 * tests share no state, so a new case is a new row.
 */
#include "plain/plain_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plain/date_order.h"
#include "plain/insurance_digits.h"
#include "plain/text_class.h"

namespace {

// Blanks around the digits are dropped, no-break and thin ones included, while a blank between
// digits refuses the cell. Leading zeros do not count towards the size, so a string of zeros
// longer than the largest key still reads as 42. The limit is the value itself:
// 9223372036854775807 fits and one more is refused rather than wrapped. A sign, even a plus, is
// refused, as is a digit outside ASCII.
TEST(PlainValue, ReadsAKey) {
  const struct {
    std::string_view cell;
    // Empty when the cell holds no key, which keeps a refused cell apart from the valid key 0.
    std::optional<std::int64_t> key;
  } cases[] = {
      {"7", 7},
      {"007", 7},
      {"0", 0},
      {" 42\t", 42},
      {"\u00A012\u00A0", 12},
      {"\u2009\u200A12\u202F", 12},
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
    // All rows share the same EXPECT lines, so the trace is what names the failing cell in the
    // output.
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(plainKey(c.cell), c.key);
  }
}

// Trimming happens on both sides of the quotes: outer blanks go, then one matching pair of quotes,
// then the blanks that stood inside it. A quote is removed only when the first and last characters
// form a pair, so «Иванов" stays whole, and a lone quote stays too because it cannot be both ends.
// A cell of just two quotes becomes an empty name with quotesRemoved set.
TEST(PlainValue, ReadsAName) {
  const struct {
    std::string_view cell;
    std::string_view name;
    // Set for blanks outside the quotes or just inside them; doubled blanks within the name are
    // kept and leave it false.
    bool blanksTrimmed;
    bool quotesRemoved;
  } cases[] = {
      {"Иванов", "Иванов", false, false},
      {"  Иванов\t", "Иванов", true, false},
      {"\u00A0Иванов Иван\u00A0", "Иванов Иван", true, false},
      {"\u2009Иванов\u200A", "Иванов", true, false},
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
    // Made anew for each row, so that a flag set by one cell cannot carry over to the next.
    NameChanges changes;
    // The call fills the flags through the pointer, so it has to come before the two comparisons
    // below.
    EXPECT_EQ(plainName(c.cell, &changes), c.name);
    EXPECT_EQ(changes.blanksTrimmed, c.blanksTrimmed);
    EXPECT_EQ(changes.quotesRemoved, c.quotesRemoved);
  }
}

// The check numbers worked out by hand: s = 9·d1 + 8·d2 + … + 1·d9.
TEST(PlainValue, InsuranceCheckNumber) {
  // The expected number is s mod 101, with a remainder of 100 written as 0. For 112233445, s =
  // 9+8+14+12+15+12+12+8+5 = 95. The rows with s = 100, 101, 102 and 201 sit on both sides of the
  // wrap: they give 0, 0, 1 and 0.
  const struct {
    std::string_view digits;
    int expected;
    // Not simply a comparison of the last two digits with the expected number: 001-001-998 12
    // holds although 64 is expected, because the check starts with 001-001-999.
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
    // The digits go in as characters, not as numeric values. std::copy does no bounds check, so a
    // row must have exactly eleven characters, or it would overrun the array or leave part of it
    // unfilled.
    std::copy(c.digits.begin(), c.digits.end(), number.digits.begin());
    EXPECT_EQ(expectedInsuranceCheck(number), c.expected);
    EXPECT_EQ(insuranceCheckHolds(number), c.holds);
  }
}

// Eleven digits are a number whatever their check says, with dashes and blanks between them
// ignored wherever they stand. Ten digits are taken as a number that lost its leading 0, and are
// accepted only if the check holds once the 0 is back: 1234567819 becomes 012-345-678 19 and
// passes, while 1234567818 is refused. Nine or twelve digits, or any other character such as a
// point, a letter or a plus, refuse the cell.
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
    // ASSERT rather than EXPECT, because the lines below dereference the number and use the
    // expected text; on a mismatch the test ends here instead of reading an empty optional or a
    // null pointer.
    ASSERT_EQ(number.has_value(), c.formatted != nullptr);
    if (!number) continue;
    EXPECT_EQ(formatInsuranceDigits(*number), c.formatted);
    EXPECT_EQ(number->zeroRestored, c.zeroRestored);
  }
}

// Only slashed dates without a leading year follow the order passed in; points and dashes put the
// day first even under kMonthFirst. A leading year needs four digits and a slash or dash, so
// 2001.12.31 is refused. Two-digit years up to 29 fall in the 2000s and those from 30 in the
// 1900s: 31.12.29 is 2029 and 1.1.30 is 1930. The order is never swapped to rescue a date, so
// 09/27/1995 read day first is refused.
TEST(PlainValue, ReadsADate) {
  struct Form {
    // iso means a leading year with dashes, so 2001/12/31 sets yearFirst but not iso. Only a blank
    // cell is empty; a cell that is refused for other reasons leaves it false.
    bool empty, twoDigitYear, iso, yearWord;
    // Stays 0 when no date was read, even if the cell had separators, as in 29.02.1900.
    char separator;
    // monthFirst tells how the cell was actually read, not which order was asked for: 27.09.1995
    // and 1995/09/27 leave it false under kMonthFirst. The defaults let a row that needs neither
    // flag leave them out.
    bool yearFirst = false, monthFirst = false;
  };
  constexpr DateOrder kMonthFirst = DateOrder::kMonthFirst;
  const struct {
    std::string_view cell;
    std::optional<CalendarDate> date;
    Form form;
    DateOrder order = DateOrder::kDayFirst;
  } cases[] = {
      {"31.12.2001", CalendarDate(31, 12, 2001), {false, false, false, false, '.'}},
      {"1.2.2001", CalendarDate(1, 2, 2001), {false, false, false, false, '.'}},
      {"01/02/2001", CalendarDate(1, 2, 2001), {false, false, false, false, '/'}},
      {"1-2-2001", CalendarDate(1, 2, 2001), {false, false, false, false, '-'}},
      {"2001-12-31", CalendarDate(31, 12, 2001), {false, false, true, false, '-', true}},
      {"2001-2-3", CalendarDate(3, 2, 2001), {false, false, true, false, '-', true}},
      {"1935/12/15", CalendarDate(15, 12, 1935), {false, false, false, false, '/', true}},
      {"2001/2/3", CalendarDate(3, 2, 2001), {false, false, false, false, '/', true}},
      {"2001/12/31", CalendarDate(31, 12, 2001), {false, false, false, false, '/', true}},
      {"2001/12/31 г.", CalendarDate(31, 12, 2001), {false, false, false, true, '/', true}},
      {"1995/09/27", CalendarDate(27, 9, 1995), {false, false, false, false, '/', true}, kMonthFirst},
      // An English locale's order, where the file's dates show it.
      {"09/27/1995", CalendarDate(27, 9, 1995), {false, false, false, false, '/', false, true}, kMonthFirst},
      {"3/4/1995", CalendarDate(4, 3, 1995), {false, false, false, false, '/', false, true}, kMonthFirst},
      {"12/31/01", CalendarDate(31, 12, 2001), {false, true, false, false, '/', false, true}, kMonthFirst},
      {"09/27/1995", std::nullopt, {}},
      {"27/09/1995", std::nullopt, {}, kMonthFirst},
      {"27.09.1995", CalendarDate(27, 9, 1995), {false, false, false, false, '.'}, kMonthFirst},  // points: day first
      {"27-09-1995", CalendarDate(27, 9, 1995), {false, false, false, false, '-'}, kMonthFirst},
      {"09-27-1995", std::nullopt, {}, kMonthFirst},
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
      {"2001/13/31", std::nullopt, {}},
      {"2001/12/2001", std::nullopt, {}},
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
    form.yearFirst = form.monthFirst = true;
    // The form must be written on refusal as well: for 31.04.2001 the flags set to true above are
    // expected back as false.
    EXPECT_EQ(plainDate(c.cell, &form, c.order), c.date);
    EXPECT_EQ(form.empty, c.form.empty);
    EXPECT_EQ(form.yearFirst, c.form.yearFirst);
    EXPECT_EQ(form.monthFirst, c.form.monthFirst);
    EXPECT_EQ(form.twoDigitYear, c.form.twoDigitYear);
    EXPECT_EQ(form.iso, c.form.iso);
    EXPECT_EQ(form.yearWord, c.form.yearWord);
    EXPECT_EQ(form.separator, c.form.separator);
  }
}

// Amounts are counted in whole kopecks, so 0,05 is 5 and ,5 is 50. Thousands are one to three
// digits followed by groups of exactly three, parted by one blank each, or by commas if a decimal
// point follows. A lone comma is the decimal sign, which makes 1,234 an amount with three decimals
// rather than a thousand. A dash alone, with or without a currency word, counts as empty.
TEST(PlainValue, ReadsAnAmount) {
  using enum AmountOutcome;
  const struct {
    std::string_view cell;
    // A negative amount keeps its value beside kNegative, while the outcomes kEmpty,
    // kTooManyDecimals and kNotAnAmount go with 0. The largest value fits exactly, and one kopeck
    // more is kNotAnAmount.
    std::int64_t kopecks;
    // The sign is judged on the value: -0,00 is a plain kAmount.
    AmountOutcome outcome;
    // These describe the writing even when the decimals are refused, so 1234,567 still reports its
    // comma. With kNotAnAmount they are all false, whatever was recognised before the reading
    // failed.
    bool decimalComma, thousandsBlanks, currencyWord;
    // noiseRounded marks extra decimals that were dropped or rounded away, plain zeros included,
    // as in 1234.5600. The rest may differ from a whole kopeck by a millionth at most:
    // 172.82999999 is 17282.999999 kopecks and becomes 17283, while 172.8299999 is 17282.99999 and
    // is refused.
    bool thousandsCommas = false, noiseRounded = false;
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
      // Blanks an accounting format pads with, and thin and hair spaces
      // between thousands.
      {"  1 234,50   ", 123450, kAmount, true, true, false},
      {"1\u2009234,50", 123450, kAmount, true, true, false},
      {"\u200A1\u200A234\u200A567,00\u200A", 123456700, kAmount, true, true, false},
      {"\u20091 234,50\u2009₽\u2009", 123450, kAmount, true, true, true},
      {"1 234,50 ₽", 123450, kAmount, true, true, true},
      {"1\u2009\u2009234", 0, kNotAnAmount, false, false, false},
      {"1\u2009 234", 0, kNotAnAmount, false, false, false},
      // An English locale: commas between thousands beside a decimal point.
      {"25,185.00 р.", 2518500, kAmount, false, false, true, true},
      {"1,234.50", 123450, kAmount, false, false, false, true},
      {"1,234,567.8", 123456780, kAmount, false, false, false, true},
      {"999,999.99", 99999999, kAmount, false, false, false, true},
      {"-25,185.00", -2518500, kNegative, false, false, false, true},
      {"1,234.567", 0, kTooManyDecimals, false, false, false, true},
      // Binary noise: a fraction of a kopeck within a millionth of none or
      // of one.
      {"499.76999999999999999", 49977, kAmount, false, false, false, false, true},
      {"499,76999999999999999", 49977, kAmount, true, false, false, false, true},
      {"499.77000000000001", 49977, kAmount, false, false, false, false, true},
      {"172.82999999", 17283, kAmount, false, false, false, false, true},
      {"0.99999999", 100, kAmount, false, false, false, false, true},
      {"0.1000000001", 10, kAmount, false, false, false, false, true},
      {"499.77000001", 49977, kAmount, false, false, false, false, true},   // a millionth exactly
      {"1234.5600", 123456, kAmount, false, false, false, false, true},
      {"1 234,5000", 123450, kAmount, true, true, false, false, true},
      {"25,185.0000000001 р.", 2518500, kAmount, false, false, true, true, true},
      {"499.770000011", 0, kTooManyDecimals, false, false, false},          // past a millionth
      {"172.8299999", 0, kTooManyDecimals, false, false, false},            // short of one
      {"1234.5610", 0, kTooManyDecimals, false, false, false},
      {"1234.5650", 0, kTooManyDecimals, false, false, false},
      {"", 0, kEmpty, false, false, false},
      {"  ", 0, kEmpty, false, false, false},
      {"-", 0, kEmpty, false, false, false},
      {"  -   ", 0, kEmpty, false, false, false},
      {"\u2009-\u200A", 0, kEmpty, false, false, false},
      {" -   ₽ ", 0, kEmpty, false, false, true},
      {" - р.", 0, kEmpty, false, false, true},
      {"-1234,50", -123450, kNegative, true, false, false},
      {"-0,00", 0, kAmount, true, false, false},
      // A plus sign, as a spreadsheet writes a value it was given so.
      {"+5", 500, kAmount, false, false, false},
      {"+35493.90", 3549390, kAmount, false, false, false},
      {" +1 234,50 руб. ", 123450, kAmount, true, true, true},
      {"+0", 0, kAmount, false, false, false},
      {"1234,567", 0, kTooManyDecimals, true, false, false},
      {"1,234", 0, kTooManyDecimals, true, false, false},
      {"-1 234.567", 0, kTooManyDecimals, false, true, false},
      {"92233720368547758,08", 0, kNotAnAmount, false, false, false},
      {"12a", 0, kNotAnAmount, false, false, false},
      {"1,234,567", 0, kNotAnAmount, false, false, false},  // no point: the commas are not told apart
      {"1234,567.00", 0, kNotAnAmount, false, false, false},
      {"1,23.00", 0, kNotAnAmount, false, false, false},
      {"1,234,56.00", 0, kNotAnAmount, false, false, false},
      {"1 234,567.00", 0, kNotAnAmount, false, false, false},
      {"1,234 567.00", 0, kNotAnAmount, false, false, false},
      {"₽", 0, kNotAnAmount, false, false, false},
      {"1.234,50", 0, kNotAnAmount, false, false, false},
      {"1  234", 0, kNotAnAmount, false, false, false},
      {"1 23", 0, kNotAnAmount, false, false, false},
      {"1 234,5 6", 0, kNotAnAmount, false, false, false},
      {"1234 567", 0, kNotAnAmount, false, false, false},
      {"12 3456", 0, kNotAnAmount, false, false, false},
      {"1,", 0, kNotAnAmount, false, false, false},
      {".", 0, kNotAnAmount, false, false, false},
      {"+", 0, kNotAnAmount, false, false, false},
      {"+ 5", 0, kNotAnAmount, false, false, false},
      {"+-5", 0, kNotAnAmount, false, false, false},
      {"-+5", 0, kNotAnAmount, false, false, false},
      {"++5", 0, kNotAnAmount, false, false, false},
      {"+ р.", 0, kNotAnAmount, false, false, false},
      {"- 5", 0, kNotAnAmount, false, false, false},
      {"--5", 0, kNotAnAmount, false, false, false},
      {"руб.", 0, kNotAnAmount, false, false, false},
      {"5 $", 0, kNotAnAmount, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    // The struct comes back for refused cells too, so the value and flags below are compared for
    // every row, whatever the outcome.
    const PlainAmount amount = plainAmount(c.cell);
    EXPECT_EQ(amount.kopecks, c.kopecks);
    EXPECT_EQ(amount.outcome, c.outcome);
    EXPECT_EQ(amount.decimalComma, c.decimalComma);
    EXPECT_EQ(amount.thousandsBlanks, c.thousandsBlanks);
    EXPECT_EQ(amount.currencyWord, c.currencyWord);
    EXPECT_EQ(amount.thousandsCommas, c.thousandsCommas);
    EXPECT_EQ(amount.noiseRounded, c.noiseRounded);
  }
}

// A file's slashed dates, one cell a line from line 1 on: the order they
// show, and the first date of each kind the refusal names.
TEST(PlainValue, FindsTheOrderOfAFilesSlashedDates) {
  constexpr auto kDay = DateOrder::kDayFirst;
  constexpr auto kMonth = DateOrder::kMonthFirst;
  const struct {
    const char* name;
    // A cell's place in the list is its line, so blank and dotted cells count towards the
    // numbering too.
    std::vector<std::string_view> cells;
    // A date that is valid in one order only decides for that order, as 27/09/1995 or 02/29/2000
    // does. Empty when both orders are shown, or when none is and some date would change with the
    // order. If no date would change, as with 05/05/1995, the day comes first by default.
    std::optional<DateOrder> order;
    // The first cell valid only day first, the first valid only month first, and the first that
    // gives two different dates. The last is kept even when other cells settle the order. An empty
    // string means there was no such cell.
    std::string_view dayFirst, monthFirst, eitherWay;
  } cases[] = {
      {"no dates", {}, kDay, "", "", ""},
      {"points and dashes only", {"03.04.1995", "2001-02-03", "3-4-1995", ""}, kDay, "", "", ""},
      {"day first shown", {"03/04/1995", "27/09/1995", "01/02/2001"}, kDay, "27/09/1995", "", "03/04/1995"},
      {"month first shown", {"03/04/1995", " 09/27/1995 ", "12/13/01"}, kMonth, "", "09/27/1995", "03/04/1995"},
      {"the same date either way", {"05/05/1995", "1/1/2001", "12/12/01"}, kDay, "", "", ""},
      {"year first tells nothing", {"1935/12/15", "03/04/1995"}, std::nullopt, "", "", "03/04/1995"},
      {"year first alone", {"1935/12/15", "2001/1/2"}, kDay, "", "", ""},
      {"nothing tells, a date changes", {"05/05/1995", "03/04/1995", "04/03/1995"}, std::nullopt, "", "",
       "03/04/1995"},
      {"both orders", {"03/04/1995", "27/09/1995", "09/28/1995"}, std::nullopt, "27/09/1995", "09/28/1995",
       "03/04/1995"},
      {"no date either way is passed over", {"31/04/2001", "13/13/2001", "x/y/z", "03/04/1995"}, std::nullopt, "",
       "", "03/04/1995"},
      {"29 February tells", {"02/29/2000", "03/04/1995"}, kMonth, "", "02/29/2000", "03/04/1995"},
      {"dotted dates tell nothing", {"27.09.1995", "03/04/1995"}, std::nullopt, "", "", "03/04/1995"},
      {"two-digit years too", {"13/1/01", "2/3/01"}, kDay, "13/1/01", "", "2/3/01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SlashedDateOrder dates;
    std::uint64_t line = 0;
    for (std::string_view cell : c.cells) dates.add(cell, ++line);
    // Asked once all cells are in, since a later cell can still settle or contradict the order.
    const SlashedDateOrder::Decision decision = dates.decide();
    EXPECT_EQ(decision.order, c.order);
    EXPECT_EQ(decision.dayFirst.cell, c.dayFirst);
    EXPECT_EQ(decision.monthFirst.cell, c.monthFirst);
    EXPECT_EQ(decision.eitherWay.cell, c.eitherWay);
    // Derives the expected line from the expected cell, which spares the table a second set of
    // numbers. The first match is the right one, since the finder keeps the first date of each
    // kind.
    auto lineOf = [&](std::string_view cell) -> std::uint64_t {
      if (cell.empty()) return 0;
      for (std::size_t i = 0; i < c.cells.size(); ++i) {
        if (text_class::trimBlanks(c.cells[i]) == cell) return i + 1;
      }
      return 0;
    };
    // Where no cell of a kind is expected, lineOf gives 0, so these also check that the line stays
    // 0 along with the empty cell.
    EXPECT_EQ(decision.dayFirst.line, lineOf(c.dayFirst));
    EXPECT_EQ(decision.monthFirst.line, lineOf(c.monthFirst));
    EXPECT_EQ(decision.eitherWay.line, lineOf(c.eitherWay));
  }
}

}  // namespace
