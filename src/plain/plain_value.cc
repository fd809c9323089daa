/*
 * Turns the text of a cell into a key, a name, a date or an amount. Each reader trims the blanks
 * first; plainKey, plainDate and plainAmount then work from left to right and give a value only
 * when the whole text fits, while plainName takes any text and merely narrows the view. Digits of
 * unbounded length go through appendDigit, which guards against overflow; smallValue serves runs
 * whose length is already limited. The readers share no state.
 */
#include "plain/plain_value.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#include "plain/text_class.h"

namespace {

using text_class::isDigit;

// How many digits stand in text from at on.
std::size_t digitRun(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - at;
}

// The value of the digits, which fit an int.
std::int32_t smallValue(std::string_view digits) {
  // No overflow check is needed while callers pass at most four digits, as the date and kopeck
  // readings do.
  std::int32_t value = 0;
  for (char c : digits) value = value * 10 + text_class::digitValue(c);
  return value;
}

// Appends digit to value unless the result would pass limit.
bool appendDigit(std::int64_t& value, char digit, std::int64_t limit) {
  const int d = text_class::digitValue(digit);
  // Rearranged so that the test itself cannot overflow. With limit 127 and value 12, digit 7
  // passes, as (127 - 7) / 10 is 12, and digit 8 fails, as 119 / 10 is 11. On failure value is
  // left unchanged.
  if (value > (limit - d) / 10) return false;
  value = value * 10 + d;
  return true;
}

// text without the blanks at its end.
std::string_view trimEndBlanks(std::string_view text) {
  while (std::size_t size = text_class::blankBefore(text, text.size())) text.remove_suffix(size);
  return text;
}

}  // namespace

std::optional<std::int64_t> plainKey(std::string_view cell) {
  const std::string_view text = text_class::trimBlanks(cell);
  if (text.empty()) return std::nullopt;
  std::int64_t key = 0;
  for (char c : text) {
    if (!isDigit(c) || !appendDigit(key, c, std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  }
  return key;
}

std::string_view plainName(std::string_view cell, NameChanges* changes) {
  static constexpr std::pair<std::string_view, std::string_view> kQuotes[] = {
      {"\"", "\""}, {"«", "»"}, {"„", "“"}, {"“", "”"}};
  NameChanges done;
  std::string_view text = text_class::trimBlanks(cell);
  done.blanksTrimmed = text.size() != cell.size();
  for (const auto& [open, close] : kQuotes) {
    // The length test keeps a lone quote mark from serving as both the opening and the closing
    // one.
    if (text.size() >= open.size() + close.size() && text.starts_with(open) && text.ends_with(close)) {
      const std::string_view inner = text.substr(open.size(), text.size() - open.size() - close.size());
      text = text_class::trimBlanks(inner);
      done.quotesRemoved = true;
      done.blanksTrimmed = done.blanksTrimmed || text.size() != inner.size();
      break;
    }
  }
  if (changes != nullptr) *changes = done;
  return text;
}

std::optional<CalendarDate> plainDate(std::string_view cell, DateForm* form, DateOrder order) {
  DateForm seen;
  // Cleared before any return, so a failed reading leaves neither flags of an earlier call nor
  // those half gathered in seen.
  if (form != nullptr) *form = seen;
  std::string_view text = text_class::trimBlanks(cell);
  if (text.empty()) {
    if (form != nullptr) form->empty = true;
    return std::nullopt;
  }
  for (std::string_view word : {"г.", "г"}) {
    if (text.ends_with(word)) {
      text = trimEndBlanks(text.substr(0, text.size() - word.size()));
      seen.yearWord = true;
      break;
    }
  }
  // Three runs of digits with one separator between each two.
  std::string_view runs[3];
  char separators[2] = {};
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t size = digitRun(text, at);
    if (size == 0) return std::nullopt;
    runs[i] = text.substr(at, size);
    at += size;
    if (i < 2) {
      if (at == text.size()) return std::nullopt;
      // Any byte is taken as a separator here and judged after the loop, once both are known.
      separators[i] = text[at++];
    }
  }
  const char separator = separators[0];
  if (at != text.size() || separators[1] != separator ||
      (separator != '.' && separator != '/' && separator != '-')) {
    return std::nullopt;
  }
  auto dayOrMonth = [](std::string_view run) { return run.size() == 1 || run.size() == 2; };
  CalendarDate date;
  // Four digits in front mean the year comes first, but not with points: 1995.04.03 fits neither
  // branch and is no date.
  if (runs[0].size() == 4 && separator != '.' && dayOrMonth(runs[1]) && dayOrMonth(runs[2])) {
    date = CalendarDate(smallValue(runs[2]), smallValue(runs[1]), smallValue(runs[0]));
    seen.yearFirst = true;
    seen.iso = separator == '-';
  } else if (dayOrMonth(runs[0]) && dayOrMonth(runs[1]) && (runs[2].size() == 2 || runs[2].size() == 4)) {
    std::int32_t year = smallValue(runs[2]);
    if (runs[2].size() == 2) {
      year += year < 30 ? 2000 : 1900;
      seen.twoDigitYear = true;
    }
    // Swaps the roles of the first two runs for slashed dates only: in 09/27/1995 read month
    // first, the day is runs[1], 27.
    const bool monthFirst = separator == '/' && order == DateOrder::kMonthFirst;
    seen.monthFirst = monthFirst;
    date = CalendarDate(smallValue(runs[monthFirst ? 1 : 0]), smallValue(runs[monthFirst ? 0 : 1]), year);
  } else {
    return std::nullopt;
  }
  // The lengths of the runs alone would let 31.04.1995 through.
  if (!isCalendarDate(date)) return std::nullopt;
  seen.separator = separator;
  if (form != nullptr) *form = seen;
  return date;
}

PlainAmount plainAmount(std::string_view cell) {
  // Kept apart from amount, which gathers flags along the way, so that a refusal halfway returns
  // none of them.
  const PlainAmount notAnAmount;
  constexpr std::int64_t kMaxKopecks = std::numeric_limits<std::int64_t>::max();
  // Holding roubles to this bound keeps the later multiplication by 100 within 64 bits.
  constexpr std::int64_t kMaxRoubles = kMaxKopecks / 100;
  PlainAmount amount;
  std::string_view text = text_class::trimBlanks(cell);
  if (text.empty()) {
    amount.outcome = AmountOutcome::kEmpty;
    return amount;
  }
  for (std::string_view word : {"руб.", "руб", "р.", "р", "₽"}) {
    if (text.ends_with(word)) {
      text = trimEndBlanks(text.substr(0, text.size() - word.size()));
      amount.currencyWord = true;
      break;
    }
  }
  if (text.empty()) return notAnAmount;  // a currency word alone
  const bool minus = text.front() == '-';
  const bool plus = text.front() == '+';
  // Blanks after the sign are not passed over, so "- 5" is no amount.
  if (minus || plus) text.remove_prefix(1);
  if (minus && text.empty()) {
    amount.outcome = AmountOutcome::kEmpty;
    return amount;
  }

  std::int64_t roubles = 0;
  std::size_t at = 0;
  // May be 0, as in .5; whether there is any digit at all is settled only at the end.
  const std::size_t firstGroup = digitRun(text, at);
  auto takeDigits = [&](std::size_t count) {
    for (std::size_t end = at + count; at < end; ++at) {
      if (!appendDigit(roubles, text[at], kMaxRoubles)) return false;
    }
    return true;
  };
  if (!takeDigits(firstGroup)) return notAnAmount;
  // Groups of thousands: one blank, then exactly three digits.
  while (firstGroup >= 1 && firstGroup <= 3) {
    const std::size_t blank = text_class::blankAt(text, at);
    if (blank == 0) break;
    // Refuses 1 23 and 1 2345, and also two blanks in a row, where the run after the first blank
    // is 0 digits long.
    if (digitRun(text, at + blank) != 3) return notAnAmount;
    at += blank;
    if (!takeDigits(3)) return notAnAmount;
    amount.thousandsBlanks = true;
  }
  // Or groups of thousands after commas, taken only when a decimal point
  // follows them: 1,234 alone may be a decimal comma.
  if (firstGroup >= 1 && firstGroup <= 3 && !amount.thousandsBlanks) {
    // Looks ahead without moving at, since the comma may prove to be a decimal one. In 25,185.00
    // end stops at the point and the groups are taken; in 1,234 no point follows, and the comma is
    // left to the decimals below.
    std::size_t end = at;
    while (end < text.size() && text[end] == ',' && digitRun(text, end + 1) == 3) end += 4;
    if (end > at && end < text.size() && text[end] == '.') {
      while (at < end) {
        ++at;  // the comma
        if (!takeDigits(3)) return notAnAmount;
      }
      amount.thousandsCommas = true;
    }
  }

  std::int64_t kopecks = 0;
  if (at < text.size()) {
    if (text[at] != '.' && text[at] != ',') return notAnAmount;
    amount.decimalComma = text[at] == ',';
    ++at;
    const std::size_t decimals = digitRun(text, at);
    if (decimals == 0 || at + decimals != text.size()) return notAnAmount;
    // A single decimal counts tens of kopecks: 1,5 gives 5 * 10 = 50. Of a longer run only the
    // first two digits count here.
    kopecks = smallValue(text.substr(at, std::min<std::size_t>(decimals, 2))) * (decimals == 1 ? 10 : 1);
    if (decimals == 3) {
      amount.outcome = AmountOutcome::kTooManyDecimals;
      return amount;
    }
    if (decimals > 3) {
      // A fraction of a kopeck: binary noise when within a millionth of
      // none or of a whole one.
      const std::string_view fraction = text.substr(at + 2, 6);
      const std::string_view past = text.substr(at + 2 + fraction.size());
      // Six zeros suffice whatever follows them, as in 0.1000000001; 000001 is exactly a
      // millionth, so only zeros may follow it.
      const bool none = fraction.find_first_not_of('0') == std::string_view::npos ||
                        (fraction == "000001" && past.find_first_not_of('0') == std::string_view::npos);
      // All six digits must be there: 0.10999999 becomes 11 kopecks, but 0.1099 leaves only 99 to
      // compare and gives kTooManyDecimals.
      const bool whole = fraction == "999999";
      if (!none && !whole) {
        amount.outcome = AmountOutcome::kTooManyDecimals;
        return amount;
      }
      // May reach 100, which the sum below carries over: 1.99999999 gives 1 * 100 + 100 = 200
      // kopecks.
      if (whole) ++kopecks;
      amount.noiseRounded = true;
    }
  } else if (firstGroup == 0) {
    return notAnAmount;  // no digit at all
  }
  // The bound on roubles does not cover the kopecks: 92233720368547758 roubles leave room for 7
  // kopecks and no more.
  if (roubles > (kMaxKopecks - kopecks) / 100) return notAnAmount;
  amount.kopecks = roubles * 100 + kopecks;
  // The value is at most the largest 64-bit one, so negating it cannot overflow.
  if (minus) amount.kopecks = -amount.kopecks;
  amount.outcome = amount.kopecks < 0 ? AmountOutcome::kNegative : AmountOutcome::kAmount;
  return amount;
}
