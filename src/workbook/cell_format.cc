#include "workbook/cell_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Days from 01.01.1970 to the date (proleptic Gregorian), and back.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CalendarDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return CalendarDate(static_cast<std::int32_t>(d), static_cast<std::int32_t>(m),
                      static_cast<std::int32_t>(y + (m <= 2)));
}

// The decimal digits of value at 15 significant digits, and the power of
// ten of the first: 172.82999999999998 is "172830000000000", 2.
// (std::to_chars, not printf's %.14e: the same digits in a fifth of the
// time, which was a third of reading a sheet of amounts.)
void significantDigits(double value, std::string& digits, int& exponent) {
  char text[40];
  const auto [end, error] = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 14);
  digits.clear();
  const char* p = text;
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  // The exponent, which to_chars ends with no NUL after: e+01, e-05.
  exponent = 0;
  if (p != end && p + 2 < end) {
    std::from_chars(p + 2, end, exponent);
    if (p[1] == '-') exponent = -exponent;
  }
  (void)error;  // 40 bytes hold any double's 15 digits and exponent
}

// value fixed to decimals, rounded half away from zero at its 15
// significant digits.
std::string fixedText(double value, int decimals) {
  std::string digits;
  int exponent = 0;
  if (value == 0 || !std::isfinite(value)) {
    digits = "0";
    exponent = 0;
  } else {
    significantDigits(value, digits, exponent);
  }
  // The digits as an integer times 10^-(decimals): keep the ones down to
  // 10^-decimals, rounding at the next.
  const int kept = exponent + 1 + decimals;  // how many of digits are kept
  std::string whole;                         // the kept digits, as a number
  if (kept <= 0) {
    whole = kept == 0 && digits[0] >= '5' ? "1" : "0";
  } else {
    whole = digits.substr(0, static_cast<std::size_t>(std::min<int>(kept, static_cast<int>(digits.size()))));
    while (static_cast<int>(whole.size()) < kept) whole += '0';
    if (kept < static_cast<int>(digits.size()) && digits[static_cast<std::size_t>(kept)] >= '5') {
      int i = static_cast<int>(whole.size()) - 1;
      while (i >= 0 && whole[static_cast<std::size_t>(i)] == '9') whole[static_cast<std::size_t>(i--)] = '0';
      if (i < 0) {
        whole.insert(whole.begin(), '1');
      } else {
        ++whole[static_cast<std::size_t>(i)];
      }
    }
  }
  while (static_cast<int>(whole.size()) <= decimals) whole.insert(whole.begin(), '0');
  std::string text;
  const bool zero = whole.find_first_not_of('0') == std::string::npos;
  if (value < 0 && !zero) text += '-';
  text.append(whole, 0, whole.size() - static_cast<std::size_t>(decimals));
  if (decimals > 0) {
    text += '.';
    text.append(whole, whole.size() - static_cast<std::size_t>(decimals), std::string::npos);
  }
  return text;
}

// A fixed format of fewer decimals than kopecks (0, "# ##0") shows 1234.5 as
// 1235, but the cell holds 1234.50 roubles: its kopecks are kept, so that no
// money is lost to the way a column is shown (and a sheet's total, which
// adds the values, still matches).
constexpr int kKopeckDecimals = 2;

// Drops the trailing zeros of a fixed text's decimals down to at most
// decimals of them: 1235.00 with 0 is 1235, 1234.50 with 0 is 1234.5.
void dropZerosDownTo(std::string& text, int decimals) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return;
  std::size_t end = text.size();
  while (end > point + 1 + static_cast<std::size_t>(decimals) && text[end - 1] == '0') --end;
  if (end == point + 1) --end;
  text.resize(end);
}

// "%.15g" without an exponent and without trailing zeros.
std::string generalText(double value) {
  if (value == 0 || !std::isfinite(value)) return "0";
  std::string digits;
  int exponent = 0;
  significantDigits(value, digits, exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int decimals = std::max(0, static_cast<int>(digits.size()) - 1 - exponent);
  return fixedText(value, decimals);
}

}  // namespace

bool formatDecimalText(std::string_view text, CellFormat format, std::string& into) {
  if (format.kind != CellFormat::Kind::kFixed && format.kind != CellFormat::Kind::kGeneral) return false;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && fraction.empty())) return false;
  std::size_t significant = 0;
  bool leading = true;
  for (std::string_view part : {whole, fraction}) {
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      if (c != '0') leading = false;
      if (!leading) ++significant;
    }
  }
  if (significant > 15 || (whole.size() > 1 && whole[0] == '0')) return false;
  // General: the text as it stands, its fraction's trailing zeros dropped.
  std::size_t decimals = fraction.size();
  if (format.kind == CellFormat::Kind::kGeneral) {
    while (decimals > 0 && fraction[decimals - 1] == '0') --decimals;
  } else {
    decimals = static_cast<std::size_t>(std::max(format.decimals, kKopeckDecimals));
  }
  // The digits kept, as one number: whole, then the fraction to decimals.
  std::string digits(whole);
  for (std::size_t i = 0; i < decimals; ++i) digits += i < fraction.size() ? fraction[i] : '0';
  if (decimals < fraction.size() && fraction[decimals] >= '5') {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  const std::size_t wholeSize = digits.size() - decimals;
  into.clear();
  if (negative && digits.find_first_not_of('0') != std::string::npos) into += '-';
  into.append(digits, 0, wholeSize);
  if (decimals > 0) {
    into += '.';
    into.append(digits, wholeSize, decimals);
  }
  if (format.kind == CellFormat::Kind::kFixed) dropZerosDownTo(into, format.decimals);
  return true;
}

CellFormat formatFromCode(std::string_view code) {
  CellFormat format;
  bool date = false, hours = false, seconds = false, minutesOrMonths = false, scientific = false;
  bool percent = false, afterPoint = false, general = false, text = false, anyDigit = false;
  int decimals = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == ';') break;
    if (c == '"') {
      const std::size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
      continue;
    }
    if (c == '\\' || c == '_' || c == '*') {
      ++i;
      continue;
    }
    if (c == '[') {
      const std::size_t close = code.find(']', i + 1);
      if (close == std::string_view::npos) break;
      // [h], [mm], [ss]: elapsed time.
      const std::string_view inside = code.substr(i + 1, close - i - 1);
      if (!inside.empty() && (lower(inside[0]) == 'h' || lower(inside[0]) == 's')) hours = true;
      i = close;
      continue;
    }
    const char l = lower(c);
    if (code.substr(i).size() >= 7) {
      std::string word;
      for (char w : code.substr(i, 7)) word += lower(w);
      if (word == "general") {
        general = true;
        i += 6;
        continue;
      }
    }
    if (l == 'y' || l == 'd') date = true;
    if (l == 'h') hours = true;
    if (l == 's') seconds = true;
    if (l == 'm') minutesOrMonths = true;
    if (l == 'e' && i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-')) scientific = true;
    if (c == '%') percent = true;
    if (c == '@') text = true;
    if (c == '.') {
      afterPoint = true;
    } else if (c == '0' || c == '#' || c == '?') {
      anyDigit = true;
      if (afterPoint) ++decimals;
    } else if (afterPoint && c != ',') {
      afterPoint = decimals == 0;  // the digit places end at anything else
    }
  }
  if (date || (minutesOrMonths && !hours && !seconds)) {
    format.kind = CellFormat::Kind::kDate;
  } else if (hours || seconds || scientific || general || !anyDigit) {
    format.kind = text ? CellFormat::Kind::kText : CellFormat::Kind::kGeneral;
  } else {
    format.kind = percent ? CellFormat::Kind::kPercent : CellFormat::Kind::kFixed;
    format.decimals = decimals;
  }
  return format;
}

CellFormat builtInFormat(int id) {
  using Kind = CellFormat::Kind;
  switch (id) {
    case 1: case 3: case 37: case 38:
      return {Kind::kFixed, 0};
    case 2: case 4: case 39: case 40:
      return {Kind::kFixed, 2};
    case 9:
      return {Kind::kPercent, 0};
    case 10:
      return {Kind::kPercent, 2};
    case 14: case 15: case 16: case 17: case 22:
      return {Kind::kDate, 0};
    case 49:
      return {Kind::kText, 0};
    default:
      if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return {Kind::kDate, 0};
      return {Kind::kGeneral, 0};
  }
}

std::optional<CalendarDate> dateFromSerial(double serial, bool dateSystem1904) {
  if (!std::isfinite(serial) || serial < (dateSystem1904 ? 0 : 1) || serial >= 2958466) return std::nullopt;
  const auto day = static_cast<std::int64_t>(std::floor(serial));
  if (dateSystem1904) return civilFromDays(daysFromCivil(1904, 1, 1) + day);
  if (day == 60) return std::nullopt;
  // Serial 1 is 01.01.1900; the system counts a 29 February 1900 as 60.
  return civilFromDays(daysFromCivil(1899, 12, day < 60 ? 31 : 30) + day);
}

std::string dateText(CalendarDate date) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", static_cast<int>(date.day), static_cast<int>(date.month),
                static_cast<int>(date.year));
  return text;
}

std::optional<CalendarDate> isoDate(std::string_view text) {
  auto number = [&](std::size_t at, std::size_t size) {
    int value = 0;
    for (std::size_t i = at; i < at + size; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || (text.size() > 10 && text[10] != 'T')) {
    return std::nullopt;
  }
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  return CalendarDate(day, month, year);
}

std::string formatNumber(double value, CellFormat format, bool dateSystem1904) {
  switch (format.kind) {
    case CellFormat::Kind::kDate:
      if (std::optional<CalendarDate> date = dateFromSerial(value, dateSystem1904)) return dateText(*date);
      return generalText(value);
    case CellFormat::Kind::kFixed: {
      std::string text = fixedText(value, std::max(format.decimals, kKopeckDecimals));
      dropZerosDownTo(text, format.decimals);
      return text;
    }
    case CellFormat::Kind::kPercent:
      return fixedText(value * 100, format.decimals) + "%";
    case CellFormat::Kind::kGeneral:
    case CellFormat::Kind::kText:
      break;
  }
  return generalText(value);
}
