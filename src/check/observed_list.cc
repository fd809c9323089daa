#include <bit>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "check/check_observer.h"
#include "check/check_texts.h"
#include "check/insurance_number.h"
#include "check/value_text.h"
#include "plain/full_name.h"
#include "plain/text_class.h"
#include "register/report_year.h"
#include "system/language.h"

using namespace check_texts;

namespace {

// Whether CP866 text holds both Latin and Cyrillic letters.
bool mixesScripts(const char* cp866) {
  bool latin = false, cyrillic = false;
  for (const char* at = cp866; *at != 0; ++at) {
    const unsigned char byte = static_cast<unsigned char>(*at);
    latin = latin || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    cyrillic = cyrillic || (byte >= 0x80 && byte <= 0xAF) || (byte >= 0xE0 && byte <= 0xF1);
  }
  return latin && cyrillic;
}

// Whether a surname cell, plainly read, holds a whole name: three words or
// more (Иванов Иван Петрович, И. П. Иванов), or a name and initials
// (Иванов И.П.). Two words of letters may be a double surname.
bool isWholeName(std::string_view surname) {
  std::size_t words = 0;
  for (std::size_t at = 0; at < surname.size();) {
    const std::size_t blank = text_class::blankAt(surname, at);
    if (blank != 0) {
      at += blank;
      continue;
    }
    ++words;
    while (at < surname.size() && text_class::blankAt(surname, at) == 0) ++at;
  }
  if (words >= 3) return true;
  FullNameProblem problem = FullNameProblem::kNone;
  return words == 2 && !splitFullName(surname, &problem) && problem == FullNameProblem::kInitials;
}

// The months of bits (bit month - 1), runs of three or more as a range:
// "March – December", "January, March".
std::string monthsOf(std::uint16_t bits) {
  std::string months;
  for (int month = 1; month <= 12; ++month) {
    if ((bits >> (month - 1) & 1) == 0) continue;
    int last = month;
    while (last < 12 && (bits >> last & 1) != 0) ++last;
    if (!months.empty()) months += ", ";
    months += tr(kMonthNames[month]);
    if (last - month >= 2) {
      months += " – ";
      months += tr(kMonthNames[last]);
      month = last;
    }
  }
  return months;
}

}  // namespace

void CheckObserver::tellListKeys() {
  readSide_.stage = Finding::Stage::kAtEnd;
  for (std::size_t index = 0; index < listed_.size(); ++index) {
    const ListedPerson& person = listed_[index];
    if (person.keyBase == 10) continue;
    const About about(readSide_, index, 0);
    const std::string key = std::to_string(person.key);
    const std::string base = tr(person.keyBase == 8 ? kOctal : kHexadecimal);
    const auto found = writtenKeys_.find(index);
    const std::string written = found != writtenKeys_.end() ? found->second : key;
    const std::size_t taken = meantOwners_.find(KeyIdentity{person.key, {}});
    const bool takes = taken != index && taken != KeyOwners::kNobody;
    if (takes) {
      add(0, person.line, Rule::kListKeyTakesOther,
          fill(kListKeyTakesOther, {written, key, base, nameOf(listed_[taken].name),
                                    std::to_string(listed_[taken].line)}));
    }
    if (missedRows_[index] != 0) {
      const KeyIdentity decimal = keyIdentity(written);
      add(0, person.line, Rule::kListKeyMissesRows,
          fill(kListKeyMissesRows, {written, key, base, counted(missedRows_[index], kRows),
                                    decimal.number ? std::to_string(*decimal.number) : decimal.text}));
    } else if (!takes) {
      add(0, person.line, person.keyBase == 8 ? Rule::kOctalKey : Rule::kHexadecimalKey,
          fill(person.keyBase == 8 ? kListKeyOctal : kListKeyHexadecimal, {key}));
    }
  }
}

void CheckObserver::comparePeriods(const Register& persons) {
  for (std::size_t slot = 0; slot < persons.personCount() && slot < paidMonths_.size(); ++slot) {
    const std::size_t index = reportedListed_[slot];
    const InsuredPeriod& period = persons.persons()[slot].insuredPeriod;
    std::uint16_t inPeriod = 0;
    for (int month = 1; month <= 12; ++month) {
      if (notAfter(period.periodStart, CalendarDate(31, month, 2001)) &&
          notAfter(CalendarDate(1, month, 2001), period.periodEnd)) {
        inPeriod |= static_cast<std::uint16_t>(1u << (month - 1));
      }
    }
    const std::uint16_t paid = paidMonths_[slot];
    const std::uint16_t outside = paid & static_cast<std::uint16_t>(~inPeriod);
    if (outside == 0 || listed_[index].datesTold) continue;
    const int outsideCount = std::popcount(outside), paidCount = std::popcount(paid);
    // Pay for a month or two after leaving is lawful; most months outside
    // the period are dates written wrong.
    const bool most = outsideCount > 2 || 2 * outsideCount > paidCount;
    const About about(readSide_, index, 0);
    add(0, listed_[index].line, most ? Rule::kPeriodLeavesOutPay : Rule::kPaidOutsidePeriod,
        fill(most ? kPeriodLeavesOutPay : kPaidOutsidePeriod,
             {dateOf(period.periodStart), dateOf(period.periodEnd), monthsOf(outside), monthsOf(paid)}));
  }
}

void CheckObserver::on(const ListLineRead& e) {
  const std::uint64_t line = lines_[0].lineOf(e.offset);
  const PersonRecord& record = e.record;
  const std::size_t index = listed_.size();
  listed_.push_back({line, record.personKey, e.selection, record.name, insuranceOf(record.insuranceNumber),
                     record.insuranceNumber.present != 0, false, 10, text(record.name.surname)});
  // Whose line it plainly is, also of a line whose read failed: the rows
  // of its key are its person's, and their name columns are compared with
  // its surname as plainly read.
  const PlainRow* plain = plain_[0] ? plain_[0]->rowAt(e.offset) : nullptr;
  std::optional<MeantPerson> meant;
  if (plain != nullptr) meant = meantPerson(*plain, listDateOrder_ != nullptr ? *listDateOrder_ : DateOrder::kDayFirst);
  if (meant) listed_.back().surname = meant->name[0];
  lookups_.emplace_back().setSurname(listed_.back().surname);
  if (meant) {
    lookups_.back().meantReported = meant->selection == Selection::kReported;
    // A person the line plainly reports takes the key from one plainly not
    // reported listed before, as the register gives a reported person the
    // key of an unreported one.
    const std::size_t owner = meantOwners_.find(meant->key);
    meantOwners_.add(meant->key, index,
                     owner != KeyOwners::kNobody && lookups_.back().meantReported && !lookups_[owner].meantReported);
  }
  meantMoney_.push_back(0);
  creditedMoney_.push_back(0);
  missedRows_.push_back(0);
  if (keepsSlotMonths_) {
    meantMonths_.emplace_back();
    carriedMonths_.emplace_back();
  }
  if (e.selection == Selection::kReported) {
    reportedListed_.push_back(index);
    lookups_.back().slotPlusOne = static_cast<std::uint32_t>(reportedListed_.size());
    reportedByKey_.add(KeyIdentity{record.personKey, {}}, index);
    surnames_.try_emplace(listed_.back().surname, index);
  } else {
    unreportedByKey_.add(KeyIdentity{record.personKey, {}}, index);
  }
  const About about(readSide_, index, 0);
  const std::string who = fill(kWho, {std::to_string(record.personKey), nameOf(record.name)});
  // Why the person is not reported, once: the dates leave out a person
  // with an insurance number too, so that its want changes nothing then;
  // dates swapped are told as such (below).
  const bool swapped = record.employedUntilPresent != 0 && record.employedFromPresent != 0 &&
                       isCalendarDate(record.employedUntil) && isCalendarDate(record.employedFrom) &&
                       !notAfter(record.employedFrom, record.employedUntil);
  PersonRecord numbered = record;
  numbered.insuranceNumber.present = 1;
  const Selection byDates = selectForYear(numbered);
  const bool numbers = e.selection == Selection::kNoInsuranceNumber;
  if (numbers && byDates == Selection::kReported) {
    add(0, line, Rule::kNoInsuranceNumber, fill(kHasNoInsuranceNumber, {who}));
  } else if (byDates == Selection::kHiredAfterYear && !swapped) {
    add(0, line, Rule::kHiredAfterYear,
        fill(numbers ? kHiredOnNoNumber : kHiredOn, genderOf(record.name), {who, dateOf(record.employedFrom)}));
  } else if (byDates == Selection::kLeftBeforeYear && !swapped) {
    add(0, line, Rule::kLeftBeforeYear,
        fill(numbers ? kLeftOnNoNumber : kLeftOn, genderOf(record.name), {who, dateOf(record.employedUntil)}));
  }
  // A key not read in decimal is told once the sheets show what it did.
  listed_[index].keyBase = static_cast<std::uint8_t>(e.keyBase);
  if (e.keyBase != 10 && plain != nullptr) writtenKeys_[index] = text_class::trimBlanks(plain->cell(0));
  bool shaped = false;  // the line's fields moved: told once, as its shape
  for (const char* part : {record.name.surname, record.name.firstName, record.name.patronymic}) {
    if (std::strchr(part, '\n') != nullptr) {
      shaped = true;
      add(0, line, Rule::kLineEndInName, fill(kLineEndInName, {text(part)}));
      break;
    }
  }
  if (std::strlen(record.name.surname) == sizeof record.name.surname - 1) {
    shaped = true;
    add(0, line, Rule::kLongSurname, tr(kLongSurname));
  }
  if (e.endOffset > e.offset && lines_[0].lineOf(e.endOffset - 1) > line &&
      std::strchr(record.name.surname, '\n') == nullptr && std::strchr(record.name.firstName, '\n') == nullptr &&
      std::strchr(record.name.patronymic, '\n') == nullptr) {
    shaped = true;
    add(0, line, Rule::kLineTookNextLine, tr(kLineTookNextLine));
  }
  // On a line whose read failed, the fields after the failure are empty;
  // the end of the list is told, not each empty field.
  if (e.failed) {
    failedListLine_ = line;
    return;
  }
  // A value the report writes otherwise than the line means is told once;
  // the warnings about its form would only repeat it.
  const bool told = meant && compareListLine(e, line, *plain, *meant, shaped);
  auto calendar = [&](const Text& which, const CalendarDate& date) {
    if (!isCalendarDate(date)) {
      listed_[index].datesTold = true;
      add(0, line, Rule::kNotADate, fill(kNoCalendarDate, {tr(which), dateOf(date)}));
    }
  };
  if (record.employedUntilPresent != 0 && !told) calendar(kEndOfEmployment, record.employedUntil);
  if (record.employedFromPresent != 0 && !told) calendar(kStartOfEmployment, record.employedFrom);
  if (record.insuranceNumber.present != 0 && !told) {
    int expected = 0;
    switch (checkInsuranceNumber(record.insuranceNumber, expected)) {
      case InsuranceNumberCheck::kGood:
        break;
      case InsuranceNumberCheck::kNotInForm:  // told as a value written otherwise
        break;
      case InsuranceNumberCheck::kWrongCheckNumber: {
        char check[8];
        std::snprintf(check, sizeof check, "%02d", expected);
        add(0, line, Rule::kCheckNumber,
            fill(kWrongCheckNumber,
                 {insuranceOf(record.insuranceNumber), text(record.insuranceNumber.checkGroup), check}));
        break;
      }
    }
  }
  if (meant && !told && e.selection == Selection::kReported && isWholeName(meant->name[0])) {
    add(0, line, Rule::kWholeNameInSurname, fill(kWholeNameInSurname, {meant->name[0], meant->name[1], meant->name[2]}));
  }
  if (swapped && !listed_[index].datesTold) {
    PersonRecord period = record;
    setInsuredPeriod(period);
    listed_[index].datesTold = true;
    add(0, line, Rule::kEndBeforeStart,
        fill(kEndBeforeStart,
             {dateOf(record.employedUntil), dateOf(record.employedFrom),
              e.selection == Selection::kReported
                  ? fill(kPeriodIs, {dateOf(period.insuredPeriod.periodStart), dateOf(period.insuredPeriod.periodEnd)})
                  : fill(kLeftOutOfReport, {reasonOf(e.selection, genderOf(record.name))})}));
  }
  if (e.selection != Selection::kReported) return;
  if (auto [first, added] = keys_.try_emplace(record.personKey, index); !added) {
    // A first line whose key is read otherwise than written takes it: told
    // at that line (list-key-takes-other).
    const ListedPerson& holder = listed_[first->second];
    if (holder.keyBase == 10 || !meant || meant->key != KeyIdentity{record.personKey, {}}) {
      add(0, line, Rule::kDuplicateKey,
          fill(kDuplicateKey, {std::to_string(record.personKey), std::to_string(holder.line), nameOf(record.name)}));
    }
  }
  const std::string number = insuranceOf(record.insuranceNumber);
  if (auto [first, added] = numbers_.try_emplace(number, line); !added) {
    add(0, line, Rule::kDuplicateInsuranceNumber,
        fill(kDuplicateInsuranceNumber, {number, std::to_string(first->second)}));
  }
}

bool CheckObserver::compareListLine(const ListLineRead& e, std::uint64_t line, const PlainRow& plain,
                                    const MeantPerson& meant, bool shaped) {
  const PersonRecord& record = e.record;
  if (shaped) return false;
  const char* kept[] = {record.name.surname, record.name.firstName, record.name.patronymic};
  bool mixed = false;
  if (e.selection == Selection::kReported) {
    for (std::size_t part = 0; part < 3; ++part) {
      const std::string written = text(kept[part]);
      mixed = mixed || mixesScripts(kept[part]);
      if (written == meant.name[part]) continue;
      const std::size_t field = kSurnameField + part;
      const bool quoted = meant.nameChanges[part].quotesRemoved || (field < plain.quoted.size() && plain.quoted[field]);
      const Rule cause = plain.quotedComma                           ? Rule::kQuotedCell
                         : quoted                                ? Rule::kNameHasQuotes
                         : meant.nameChanges[part].blanksTrimmed ? Rule::kNameHasBlanks
                                                                 : Rule::kQuotedCell;
      add(0, line, cause, fill(kNameWritten, {tr(kNameParts[part]), written, meant.name[part], causeText(cause)}));
      return true;
    }
    if (meant.insuranceNumber) {
      const std::string written = insuranceOf(record.insuranceNumber);
      const std::string number = formatInsuranceDigits(*meant.insuranceNumber);
      if (written != number) {
        add(0, line, plain.quotedComma ? Rule::kQuotedCell : Rule::kInsuranceNumberDiffers,
            fill(kInsuranceNumberWritten,
                 {written, number, causeText(plain.quotedComma ? Rule::kQuotedCell : Rule::kInsuranceNumberDiffers)}));
        return true;
      }
    }
    if (mixed) {
      add(0, line, Rule::kMixedScriptName, fill(kMixedScripts, {nameOf(record.name)}));
    }
  }
  // The dates, by what they do: who is reported, and the insured period.
  PersonRecord period = record;
  setInsuredPeriod(period);
  const bool sameSelection = e.selection == meant.selection;
  const bool samePeriod = e.selection != Selection::kReported ||
                          (period.insuredPeriod.periodStart == meant.periodStart &&
                           period.insuredPeriod.periodEnd == meant.periodEnd);
  if (sameSelection && samePeriod) return false;
  std::string consequence;
  if (!sameSelection && e.selection != Selection::kReported) {
    consequence = fill(kLeftOutOfReport, {reasonOf(e.selection, genderOf(record.name))});
  } else if (!sameSelection) {
    consequence = fill(kReportedThough, {reasonOf(meant.selection, genderOf(record.name))});
  } else {
    consequence = fill(kPeriodWritten, {dateOf(period.insuredPeriod.periodStart), dateOf(period.insuredPeriod.periodEnd),
                                        dateOf(meant.periodStart), dateOf(meant.periodEnd)});
  }
  struct DateField {
    const Text& which;
    std::size_t field;
    bool present;
    const CalendarDate& read;
    const std::optional<CalendarDate>& meant;
    const DateForm& form;
  };
  const DateField fields[] = {
      {kEndOfEmployment, kUntilField, record.employedUntilPresent != 0, record.employedUntil,
       meant.employedUntil, meant.untilForm},
      {kStartOfEmployment, kFromField, record.employedFromPresent != 0, record.employedFrom,
       meant.employedFrom, meant.fromForm},
  };
  for (const DateField& date : fields) {
    if (date.present == date.meant.has_value() && (!date.present || date.read == *date.meant)) continue;
    const std::string& cell = plain.cell(date.field);
    if (!date.meant && !date.form.empty) continue;  // no date a person could read either: told as such
    Rule cause = Rule::kDateForm;
    if (plain.quotedComma) {
      cause = Rule::kQuotedCell;
    } else if (!cell.empty() && (cell[0] == ' ' || cell[0] == '\t') && !date.present) {
      cause = Rule::kBlankInDate;
    } else if (date.form.twoDigitYear) {
      cause = Rule::kTwoDigitYear;
    }
    listed_.back().datesTold = true;
    const std::string read = date.present ? fill(kReadAs, {dateOf(date.read)}) : tr(kReadAsNoDate);
    add(0, line, cause,
        fill(kDateRead, {tr(date.which), cell, read, date.meant ? fill(kWhereMeant, {dateOf(*date.meant)}) : "",
                         consequence}));
    return true;
  }
  // Not the dates: whether there is an insurance number decides; else a
  // date no person could read either, told as such.
  if (sameSelection || (record.insuranceNumber.present != 0) == meant.insuranceNumber.has_value()) return false;
  const std::string& cell = plain.cell(kInsuranceField);
  add(0, line, plain.quotedComma ? Rule::kQuotedCell : Rule::kInsuranceNumberDiffers,
      fill(kInsuranceNumberRead,
           {cell,
            record.insuranceNumber.present != 0 ? fill(kReadAs, {insuranceOf(record.insuranceNumber)})
                                                : tr(kReadAsNone),
            meant.insuranceNumber ? fill(kWhereMeant, {formatInsuranceDigits(*meant.insuranceNumber)})
                                  : tr(kNoInsuranceDigits),
            consequence, causeText(plain.quotedComma ? Rule::kQuotedCell : Rule::kInsuranceNumberDiffers)}));
  return true;
}

void CheckObserver::on(const ListEnded& e) {
  paidMonths_.assign(reportedListed_.size(), 0);
  if (e.failed && !e.atEnd) {
    // A line read to its last field, a date, leaves the reading at its line
    // end: the line that ends the list is the next one.
    const std::uint64_t at = lines_[0].lineOf(e.offset + 1) > lines_[0].lineOf(e.offset) ? e.offset + 1 : e.offset;
    // A read that failed inside a line ends the list there: that line is
    // read in part (its person is in the list), the lines after it not.
    const bool inLine = failedListLine_ != 0 && lines_[0].lineOf(e.offset) == failedListLine_;
    ended_.push_back({0, inLine ? e.offset : at, false, true, inLine});
  }
  // Only the list's lines are compared with each other.
  keys_ = {};
  numbers_ = {};
  // The list is read: the sheets' plain readings work out whose each row
  // is on their threads as they read.
  for (std::size_t file = 1; file < plain_.size(); ++file) {
    if (plain_[file]) plain_[file]->resolveWith(*this);
  }
}
