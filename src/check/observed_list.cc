#include <cstdio>
#include <cstring>

#include "check/check_observer.h"
#include "check/check_texts.h"
#include "check/insurance_number.h"
#include "check/value_text.h"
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

}  // namespace

void CheckObserver::on(const ListLineRead& e) {
  const std::uint64_t line = lines_[0].lineOf(e.offset);
  const PersonRecord& record = e.record;
  const std::size_t index = listed_.size();
  listed_.push_back({line, record.personKey, e.selection, record.name, insuranceOf(record.insuranceNumber),
                     record.insuranceNumber.present != 0, text(record.name.surname)});
  lookups_.emplace_back().setSurname(listed_.back().surname);
  meantMoney_.push_back(0);
  creditedMoney_.push_back(0);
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
  switch (e.selection) {
    case Selection::kReported:
      break;
    case Selection::kNoInsuranceNumber:
      add(0, line, Rule::kNoInsuranceNumber, fill(kHasNoInsuranceNumber, {who}));
      break;
    case Selection::kHiredAfterYear:
      add(0, line, Rule::kHiredAfterYear, fill(kHiredOn, {who, dateOf(record.employedFrom)}));
      break;
    case Selection::kLeftBeforeYear:
      add(0, line, Rule::kLeftBeforeYear,
          fill(kLeftOn, {who, dateOf(record.employedUntil)}));
      break;
  }
  if (e.keyBase != 10) {
    add(0, line, e.keyBase == 8 ? Rule::kOctalKey : Rule::kHexadecimalKey,
        fill(e.keyBase == 8 ? kListKeyOctal : kListKeyHexadecimal, {std::to_string(record.personKey)}));
  }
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
  // Whose line it plainly is, also of a line whose read failed: the rows
  // of its key are its person's.
  const PlainRow* plain = plain_[0] ? plain_[0]->rowAt(e.offset) : nullptr;
  std::optional<MeantPerson> meant;
  if (plain != nullptr) {
    meant = meantPerson(*plain);
    lookups_.back().meantReported = meant->selection == Selection::kReported;
    meantOwners_.add(meant->key, index);
  }
  // On a line whose read failed, the fields after the failure are empty;
  // the end of the list is told, not each empty field.
  if (e.failed) return;
  // A value the report writes otherwise than the line means is told once;
  // the warnings about its form would only repeat it.
  const bool told = meant && compareListLine(e, line, *plain, *meant, shaped);
  auto calendar = [&](const Text& which, const CalendarDate& date) {
    if (!isCalendarDate(date)) {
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
  if (e.selection != Selection::kReported) return;
  if (auto [first, added] = keys_.try_emplace(record.personKey, line); !added) {
    add(0, line, Rule::kDuplicateKey,
        fill(kDuplicateKey, {std::to_string(record.personKey), std::to_string(first->second), nameOf(record.name)}));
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
    consequence = fill(kLeftOutOfReport, {reasonOf(e.selection)});
  } else if (!sameSelection) {
    consequence = fill(kReportedThough, {reasonOf(meant.selection)});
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
  if (e.failed && !e.atEnd) ended_.push_back({0, e.offset, false, true});
  // Only the list's lines are compared with each other.
  keys_ = {};
  numbers_ = {};
  // The list is read: the sheets' plain readings work out whose each row
  // is on their threads as they read.
  for (std::size_t file = 1; file < plain_.size(); ++file) {
    if (plain_[file]) plain_[file]->resolveWith(*this);
  }
}
