/*
 * Turns register values into UTF-8 text for people to read. Names and insurance numbers are held
 * as CP866 strings and pass through text() before they are joined or judged, while dates, causes
 * and reasons are worded by the language helpers. Nothing is kept between calls.
 */
#include "check/value_text.h"

#include <cmath>
#include <cstdio>

#include "check/check_texts.h"
#include "output/cp866.h"
#include "system/language.h"

using namespace check_texts;

std::string money(double value) { return moneyForm(value); }

std::string text(const char* cp866) { return utf8FromCp866(cp866); }

std::string nameOf(const PersonName& name) {
  std::string full = text(name.surname);
  for (const char* part : {name.firstName, name.patronymic}) {
    // An empty part adds no blank either, so a missing patronymic leaves none at the end.
    if (*part != 0) {
      full += ' ';
      full += text(part);
    }
  }
  return full;
}

std::string dateOf(const CalendarDate& date) {
  // Tested first, so dateForm is handed only dates that exist.
  if (!isCalendarDate(date)) return numericDate(date);
  return dateForm(date.year, date.month, date.day);
}

std::string numericDate(const CalendarDate& date) {
  // Three ints of at most 11 characters, two dots and the final zero come to 36, which fits.
  char textual[48];
  std::snprintf(textual, sizeof textual, "%02d.%02d.%d", date.day, date.month, date.year);
  return textual;
}

std::string insuranceOf(const InsuranceNumber& number) {
  // The groups are joined as text, not as numbers, so leading zeros stay: 001-002-003 04.
  return text(number.group1) + "-" + text(number.group2) + "-" + text(number.group3) + " " + text(number.checkGroup);
}

std::string causeText(Rule cause) {
  switch (cause) {
    case Rule::kQuotedCell:
      return tr(kCauseQuotedCell);
    case Rule::kNameHasQuotes:
      return tr(kCauseNameHasQuotes);
    case Rule::kNameHasBlanks:
      return tr(kCauseNameHasBlanks);
    case Rule::kDecimalComma:
      return tr(kCauseDecimalComma);
    case Rule::kThousandsBlank:
      return tr(kCauseThousandsBlank);
    case Rule::kCurrencyWord:
      return tr(kCauseCurrencyWord);
    case Rule::kAmountNotRead:
      return tr(kCauseAmountNotRead);
    case Rule::kColumnShift:
      return tr(kCauseColumnShift);
    case Rule::kCommaCount:  // told with the amounts only where an empty cell before the name moved them (nameMoved)
      return tr(kCauseEmptyCellBeforeName);
    default:
      return "";
  }
}

Gender genderOf(const PersonName& name) { return genderOfPatronymic(text(name.patronymic)); }

const char* reasonOf(Selection selection, Gender gender) {
  // Only the hired and left reasons take the gender; the other two read the same for everyone.
  switch (selection) {
    case Selection::kReported:
      return tr(kReported);
    case Selection::kNoInsuranceNumber:
      return tr(kWithoutInsuranceNumber);
    case Selection::kHiredAfterYear:
      return tr(kHiredAfter2001, gender);
    case Selection::kLeftBeforeYear:
      return tr(kLeftBefore2001, gender);
  }
  // Reached only by a value outside the cases above.
  return "";
}
