#include "check/check_run.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_texts.h"
#include "check/file_facts.h"
#include "check/comma_counts.h"
#include "check/findings.h"
#include "check/insurance_number.h"
#include "check/json_report.h"
#include "check/key_owners.h"
#include "check/meaning.h"
#include "check/plain_cursor.h"
#include "check/review_page.h"
#include "input/file_source.h"
#include "input/line_index.h"
#include "input/memory_source.h"
#include "output/amount_form.h"
#include "output/cp866.h"
#include "output/report_file.h"
#include "register/register.h"
#include "register/report_year.h"
#include "system/producer.h"
#include "run/conversion_run.h"
#include "run/list_phase.h"
#include "run/month_pass.h"
#include "run/period_phase.h"
#include "run/settings.h"
#include "system/drive_path.h"
#include "system/file.h"
#include "system/folder.h"
#include "system/language.h"
#include "system/local_date.h"
#include "system/replacement_file.h"

namespace {

using namespace check_texts;

// Where the console of the phases goes: nowhere.
class NullSink : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return true; }
  bool discards() const override { return true; }
};

// Prints on out, unless there is no out (pfcheck --json prints no text).
template <typename... Values>
void say(std::FILE* out, const char* format, Values... values) {
  if (out == nullptr) return;
  if constexpr (sizeof...(Values) == 0) {
    std::fputs(format, out);
  } else {
    std::fprintf(out, format, values...);
  }
}

std::string money(double value) {
  if (std::fabs(value) < 0.005) value = 0;  // no "-0.00" from rounding
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string text(const char* cp866) { return utf8FromCp866(cp866); }

std::string nameOf(const PersonName& name) {
  std::string full = text(name.surname);
  for (const char* part : {name.firstName, name.patronymic}) {
    if (*part != 0) {
      full += ' ';
      full += text(part);
    }
  }
  return full;
}

std::string dateOf(const CalendarDate& date) {
  char textual[48];
  std::snprintf(textual, sizeof textual, "%02d.%02d.%d", date.day, date.month, date.year);
  return textual;
}


std::string insuranceOf(const InsuranceNumber& number) {
  return text(number.group1) + "-" + text(number.group2) + "-" + text(number.group3) + " " + text(number.checkGroup);
}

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

// Whether the report writes amount otherwise than its value in kopecks: its
// form has six significant digits.
bool roundedInReport(float amount) {
  const float size = std::fabs(amount);
  // Below 10,000 an amount in kopecks has at most six digits.
  if (size < 9999.995f) return false;
  const double kopecks = std::round(static_cast<double>(amount) * 100.0);
  // From 10,000 to below 99,999.5 the form keeps one decimal (most amounts
  // of a payroll, so the form is spared).
  if (size >= 10000.0f && size < 99999.5f) return std::llround(kopecks) % 10 != 0;
  char form[kAmountFormMaxSize + 1];
  form[formatAmount(amount, form)] = 0;
  return std::fabs(std::strtod(form, nullptr) - kopecks / 100.0) >= 0.005;
}

// Why the legacy reading took a value otherwise than meant, after a value's
// finding.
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
    default:
      return "";
  }
}

const char* reasonOf(Selection selection) {
  switch (selection) {
    case Selection::kReported:
      return tr(kReported);
    case Selection::kNoInsuranceNumber:
      return tr(kWithoutInsuranceNumber);
    case Selection::kHiredAfterYear:
      return tr(kHiredAfter2001);
    case Selection::kLeftBeforeYear:
      return tr(kLeftBefore2001);
  }
  return "";
}

// A list line as the list phase read it.
struct ListedPerson {
  std::uint64_t line;
  std::int32_t key;
  Selection selection;
  PersonName name;
  std::string insuranceNumber;  // UTF-8, as the report writes it
  bool hasInsuranceNumber;
  std::string surname;          // UTF-8
};

// What a sheet row looks up of the person of a list line. Rows come in no
// order of persons, so it stands in one cache line, which the reading
// fetches and notes for the crediting (ReadRow); it is not written while the
// sheets are read.
struct alignas(64) PersonLookup {
  std::uint32_t slotPlusOne = 0;  // the reported person's slot + 1; 0 when not reported
  bool meantReported = false;  // the line, plainly read, names a person to report
  std::uint8_t surnameSize = 0;  // bytes of surname, or kLong
  char surname[58] = {};         // UTF-8, when it fits

  static constexpr std::uint8_t kLong = 0xFF;
  void setSurname(std::string_view name) {
    surnameSize = name.size() <= sizeof surname ? static_cast<std::uint8_t>(name.size()) : kLong;
    if (surnameSize != kLong) name.copy(surname, name.size());
  }
  // Whether word is the surname; a long one is told by whole(), the whole
  // surname, which is elsewhere.
  template <typename Whole>
  bool hasSurname(std::string_view word, const Whole& whole) const {
    return surnameSize == kLong ? word == whole() : word == std::string_view(surname, surnameSize);
  }
};
static_assert(sizeof(PersonLookup) == 64);

struct MonthFacts {
  std::uint64_t rowsRead = 0, rowsCredited = 0;
  double creditedA = 0, creditedB = 0;
  double meantA = 0, meantB = 0;      // what the rows plainly pay persons the list plainly reports
  double carriedA = 0, carriedB = 0;  // of that, what is credited to the person meant
};

// What each thread of the month pass adds up of a month, on cache lines
// of its own.
struct alignas(64) ReadMonth {
  std::uint64_t rowsRead = 0;
  double meantA = 0, meantB = 0;
};
struct alignas(64) CreditedMonth {
  std::uint64_t rowsCredited = 0;
  double creditedA = 0, creditedB = 0;
  double carriedA = 0, carriedB = 0;
};

// A sheet row of the batch being credited, as read, and whom it plainly
// pays.
struct ReadRow {
  std::uint64_t line;
  SheetRow row;
  std::size_t meantPerson;  // the list line, or Finding::kNobody
  std::int64_t meantA, meantB;  // kopecks
  // The name column, plainly read, when its first word is the surname of
  // another listed person than the one the key plainly names.
  std::string otherName;
  std::size_t namedPerson;
  // Of the meant person's lookup, taken by the reading, so that the
  // crediting need not fetch it again.
  std::uint32_t meantSlotPlusOne;
  bool meantReported;
};

// Turns the events of the observed phases into findings. Files are indexed
// by position: 0 the list, 1 to 12 the sheets.
class CheckObserver final : public PlainCursor::Resolver {
 public:
  CheckObserver(Findings& findings, std::vector<LineIndex>& lines, std::vector<std::unique_ptr<PlainCursor>>& plain)
      : findings_(findings), lines_(lines), creditFindings_(findings.keepsEvery()), commaCounts_(findings.keepsEvery() ? SIZE_MAX : Findings::kKept), plain_(plain) {}

  const std::vector<ListedPerson>& listed() const { return listed_; }
  MonthFacts month(int month) const {
    const ReadMonth& read = readMonths_[month];
    const CreditedMonth& credited = creditedMonths_[month];
    return {read.rowsRead,      credited.rowsCredited, credited.creditedA, credited.creditedB, read.meantA,
            read.meantB,        credited.carriedA,     credited.carriedB};
  }

  void on(const ListLineRead& e) {
    const std::uint64_t line = lines_[0].lineOf(e.offset);
    const PersonRecord& record = e.record;
    const std::size_t index = listed_.size();
    listed_.push_back({line, record.personKey, e.selection, record.name, insuranceOf(record.insuranceNumber),
                       record.insuranceNumber.present != 0, text(record.name.surname)});
    lookups_.emplace_back().setSurname(listed_.back().surname);
    meantMoney_.push_back(0);
    creditedMoney_.push_back(0);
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

  // Where the line, plainly read, means another report than the legacy
  // reading makes of it: the name or insurance number written, whether the
  // person is reported, the insured period. Each difference is told once,
  // with its cause.
  bool compareListLine(const ListLineRead& e, std::uint64_t line, const PlainRow& plain, const MeantPerson& meant,
                       bool shaped) {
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

  void on(const ListEnded& e) {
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

  // Whose each sheet row is: the list line its key plainly names, and
  // another reported person its name column names. Runs on the plain
  // readings' threads, and reads only what the list's lines made. The key's
  // place in its table is fetched some rows ahead, and each person's lookup
  // a pass before it is read.
  void resolve(std::span<PlainRow> rows) const override {
    static_assert(PlainRow::Whose::kNobody == Finding::kNobody);
    constexpr std::size_t kKeysAhead = 16;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i + kKeysAhead < rows.size()) {
        if (const std::optional<std::int64_t>& key = rows[i + kKeysAhead].meant.key.number) meantOwners_.prefetch(*key);
      }
      const std::size_t person = meantOwner(rows[i].meant.key);
      rows[i].whose.meantPerson = person;
      if (person != Finding::kNobody) __builtin_prefetch(&lookups_[person]);
    }
    for (PlainRow& row : rows) {
      PlainRow::Whose& whose = row.whose;
      whose.namedPerson = Finding::kNobody;
      whose.meantSlotPlusOne = 0;
      whose.meantReported = false;
      if (whose.meantPerson == Finding::kNobody) continue;
      const PersonLookup& lookup = lookups_[whose.meantPerson];
      whose.meantSlotPlusOne = lookup.slotPlusOne;
      whose.meantReported = lookup.meantReported;
      const std::string& name = row.meant.name;
      if (name.empty()) continue;
      const std::string_view first = std::string_view(name).substr(0, name.find(' '));
      if (!lookup.hasSurname(first, [&]() -> const std::string& { return listed_[whose.meantPerson].surname; })) {
        auto other = surnames_.find(first);
        if (other != surnames_.end()) whose.namedPerson = other->second;
      }
    }
  }

  void on(const SheetBegun& e) {
    // The files read before are read whole by now: where they stopped is
    // told, and their plain rows, and a sheet's line ends, are needed no
    // more.
    finish();
    if (file_ != 0) lines_[file_] = LineIndex();
    if (plain_[file_]) plain_[file_]->finish();  // for the file's facts
    plain_[file_].reset();
    file_ = static_cast<std::size_t>(e.month);
    month_ = e.month;
    shifts_.clear();
    if (plain_[file_]) plain_[file_]->resolveWith(*this);
  }

  // What the reading notes of a batch's rows for their crediting, which
  // runs on a thread of its own.
  struct BatchNotes {
    std::vector<ReadRow> rows;
  };
  void on(const BatchReading<BatchNotes>& e) {
    reading_ = &e.notes;
    reading_->rows.clear();
  }
  void on(const BatchCrediting<BatchNotes>& e) {
    credit_ = {&e.notes, e.month, static_cast<std::size_t>(e.month)};
  }

  void on(const ColumnEndNotComma& e) { shifts_.push_back(e); }
  void on(const AmountNotRead& e) { skipped_.push_back(e); }

  void on(const SheetRowRead& e) {
    readSide_.stage = Finding::Stage::kRead;
    if (readMonths_[month_].rowsRead++ == 0) firstRowOffset_ = e.offset;
    passed_.clear();
    const PlainRow* plain = plain_[file_] ? plain_[file_]->rowAt(e.offset, &passed_) : nullptr;
    if (plain != nullptr) prefetchAhead(*plain_[file_]);
    // The plain row knows its line; a row read that stays within it took no
    // further line.
    const bool oneLine = plain != nullptr && plain->lines == 1;
    const std::uint64_t line = oneLine ? plain->line : lines_[file_].lineOf(e.offset);
    for (const PlainRow& row : passed_) lostRow(row);
    static const PlainRow kNoRow;
    const MeantRow& meant = plain != nullptr ? plain->meant : kNoRow.meant;
    const PlainRow::Whose& whose = plain != nullptr ? plain->whose : kNoRow.whose;
    const std::size_t meantPerson = whose.meantPerson;
    const bool meantReported = whose.meantReported;
    reading_->rows.push_back({line, e.row, meantPerson, meant.amountA, meant.amountB,
                              whose.namedPerson == Finding::kNobody ? std::string() : meant.name, whose.namedPerson,
                              whose.meantSlotPlusOne, meantReported});
    if (meantReported) {
      readMonths_[month_].meantA += meant.amountA / 100.0;
      readMonths_[month_].meantB += meant.amountB / 100.0;
      meantMoney_[meantPerson] += (meant.amountA + meant.amountB) / 100.0;
    }
    const About about(readSide_, e.row.personKey, month_);
    const bool tookNextLine = oneLine ? e.endOffset > plain->end
                                      : e.endOffset > e.offset && lines_[file_].lineOf(e.endOffset - 1) > line;
    // A line whose key is no number (a total, a heading) pays nobody; where
    // the reading stops at it is told as such.
    const bool paying = plain != nullptr && plain->meant.key.number.has_value();
    if (!tookNextLine && e.commas >= 0 && paying) commaCounts_.add({line, e.commas, e.row});
    if (tookNextLine) {
      add(file_, line, Rule::kRowTookNextLine, tr(kRowTookNextLine));
    } else if (!paying) {
    } else if (!sameAmount(e.row.amountA, meant.amountA) || !sameAmount(e.row.amountB, meant.amountB)) {
      // The amounts differ: told once, with the likeliest cause.
      Rule cause = Rule::kAmountDiffers;
      if (plain->quotedComma) {
        cause = Rule::kQuotedCell;
      } else if (meant.nameColumn != 0 || meant.decimalComma) {
        cause = Rule::kDecimalComma;
      } else if (meant.thousandsBlanks) {
        cause = Rule::kThousandsBlank;
      } else if (meant.currencyWord) {
        cause = Rule::kCurrencyWord;
      } else if (!skipped_.empty() || meant.skippedAmount) {
        cause = Rule::kAmountNotRead;
      } else if (!shifts_.empty()) {
        cause = Rule::kColumnShift;
      }
      if (wanted(file_, cause)) {
        const std::string meantAmounts = fill(kBoth, {money(meant.amountA / 100.0), money(meant.amountB / 100.0)});
        if (meant.unclearColumn != 0) {
          add(file_, line, cause,
              fill(kUnclearColumn, {std::to_string(meant.unclearColumn), meant.unclearCell,
                                    tr(meant.unclearNegative ? kNegativeAmount : kNoAmount), money(e.row.amountA),
                                    money(e.row.amountB), causeText(cause)}));
        } else {
          add(file_, line, cause,
              fill(kRowReadAs, {money(e.row.amountA), money(e.row.amountB), meantAmounts, causeText(cause)}));
        }
      }
    } else if ((!shifts_.empty() || !skipped_.empty()) && wanted(file_, Rule::kShapeReadAsMeant)) {
      const int column = !shifts_.empty() ? shifts_.front().column : skipped_.front().column;
      add(file_, line, Rule::kShapeReadAsMeant,
          fill(kShapeReadAsMeant, {std::to_string(column), money(e.row.amountA), money(e.row.amountB)}));
    }
    shifts_.clear();
    skipped_.clear();
    if (e.keyBase != 10) {
      add(file_, line, e.keyBase == 8 ? Rule::kOctalKey : Rule::kHexadecimalKey,
          fill(e.keyBase == 8 ? kSheetKeyOctal : kSheetKeyHexadecimal, {std::to_string(e.row.personKey)}));
    }
  }

  // Rows come in no order of persons: what the rows a little ahead will
  // touch is fetched into the cache now, in two steps: the plain row, which
  // its thread has just written, and then the money of the person it names.
  void prefetchAhead(PlainCursor& cursor) {
    constexpr std::size_t kRowsAhead = 32, kPersonsAhead = 8;
    if (const PlainRow* later = cursor.ahead(kRowsAhead)) {
      for (std::size_t line = 0; line < sizeof(PlainRow); line += 64) {
        __builtin_prefetch(reinterpret_cast<const char*>(later) + line);
      }
    }
    if (const PlainRow* later = cursor.ahead(kPersonsAhead)) {
      if (later->whose.meantPerson != Finding::kNobody) __builtin_prefetch(&meantMoney_[later->whose.meantPerson]);
    }
  }

  // A line the legacy reading never began a row at (the row before took it,
  // or the sheet stopped before it): what it meant to pay is lost.
  void lostRow(const PlainRow& row, bool tell = true) {
    const MeantRow& meant = row.meant;
    const std::size_t person = row.whose.meantPerson;
    if (!row.whose.meantReported || (meant.amountA == 0 && meant.amountB == 0)) return;
    ReadMonth& facts = readMonths_[month_];
    facts.meantA += meant.amountA / 100.0;
    facts.meantB += meant.amountB / 100.0;
    meantMoney_[person] += (meant.amountA + meant.amountB) / 100.0;
    if (!tell || !wanted(file_, Rule::kRowNotRead)) return;
    const About about(readSide_, person, month_);
    add(file_, row.line, Rule::kRowNotRead,
        fill(kRowNotRead, {nameOf(listed_[person].name), money(meant.amountA / 100.0), money(meant.amountB / 100.0)}));
  }

  // The list line whose person a plainly read key names: the first with it.
  std::size_t meantOwner(const KeyIdentity& key) const {
    static_assert(KeyOwners::kNobody == Finding::kNobody);
    return meantOwners_.find(key);
  }

  void on(const RowCredited& e) {
    if (keepsSlotMonths_) {
      if (slotMonths_.size() <= e.credit.slot) slotMonths_.resize(e.credit.slot + 1);
      SlotMonths& slot = slotMonths_[e.credit.slot];
      slot.months[credit_.month - 1].first += e.credit.entry.amountA;
      slot.months[credit_.month - 1].second += e.credit.entry.amountB;
      slot.paid |= static_cast<std::uint16_t>(1u << (credit_.month - 1));
    }
    const ReadRow& read = credit_.notes->rows[e.row];
    // The person a row plainly means is nearly always the one credited,
    // whose slot the reading noted: the slot's list line is looked up only
    // when not. The money of the rows a little ahead is fetched now.
    const std::size_t credited = read.meantPerson != Finding::kNobody && read.meantSlotPlusOne == e.credit.slot + 1
                                     ? read.meantPerson
                                     : reportedListed_[e.credit.slot];
    constexpr std::size_t kAhead = 8;
    if (e.row + kAhead < credit_.notes->rows.size() && credit_.notes->rows[e.row + kAhead].meantPerson != Finding::kNobody) {
      __builtin_prefetch(&creditedMoney_[credit_.notes->rows[e.row + kAhead].meantPerson]);
    }
    const About about(creditSide_, credited, credit_.month);
    CreditedMonth& facts = creditedMonths_[credit_.month];
    ++facts.rowsCredited;
    facts.creditedA += e.credit.entry.amountA;
    facts.creditedB += e.credit.entry.amountB;
    const ListedPerson& person = listed_[credited];

    if (read.meantPerson == credited) {
      if (read.meantReported) {
        // An amount single precision keeps as meant counts as meant: its
        // rounding is no money lost.
        const double a = sameAmount(e.credit.entry.amountA, read.meantA) ? read.meantA / 100.0 : e.credit.entry.amountA;
        const double b = sameAmount(e.credit.entry.amountB, read.meantB) ? read.meantB / 100.0 : e.credit.entry.amountB;
        creditedMoney_[credited] += a + b;
        facts.carriedA += a;
        facts.carriedB += b;
      }
      otherPersonNamed(read, credited);
    } else if (wanted(creditSide_, credit_.file, Rule::kCreditedToAnotherPerson)) {
      const std::string meant = read.meantPerson == Finding::kNobody
                                    ? std::string(tr(kNobodyInList))
                                    : fill(kPersonOfLine, {nameOf(listed_[read.meantPerson].name),
                                                           std::to_string(listed_[read.meantPerson].line)});
      add(creditSide_, credit_.file, read.line, Rule::kCreditedToAnotherPerson,
          fill(kCreditedTo, {nameOf(person.name), std::to_string(person.line), std::to_string(read.row.personKey), meant}));
    }
    for (float amount : {e.credit.entry.amountA, e.credit.entry.amountB}) {
      if (!roundedInReport(amount) || !wanted(creditSide_, credit_.file, Rule::kAmountRounded)) continue;
      char form[kAmountFormMaxSize + 1];
      form[formatAmount(amount, form)] = 0;
      add(creditSide_, credit_.file, credit_.notes->rows[e.row].line, Rule::kAmountRounded,
          fill(kAmountRounded, {money(amount), nameOf(person.name), std::to_string(credit_.month), form}));
    }
  }

  // Warns when the row's name column names another listed person than the
  // one its key credits it to: a key with a wrong digit.
  void otherPersonNamed(const ReadRow& read, std::size_t credited) {
    if (read.namedPerson == Finding::kNobody || !wanted(creditSide_, credit_.file, Rule::kKeyNamesOtherPerson)) return;
    add(creditSide_, credit_.file, read.line, Rule::kKeyNamesOtherPerson,
        fill(kKeyNamesOther, {std::to_string(read.row.personKey), nameOf(listed_[credited].name), read.otherName,
                              nameOf(listed_[read.namedPerson].name), std::to_string(listed_[read.namedPerson].line)}));
  }

  void on(const RowLeftOut& e) {
    const ReadRow& read = credit_.notes->rows[e.row];
    const SheetRow& row = read.row;
    const About about(creditSide_, row.personKey, credit_.month);
    if (row.amountA == 0.0f && row.amountB == 0.0f) return;
    auto amounts = [&] { return fill(kAmountsLeftOut, {money(row.amountA), money(row.amountB)}); };
    if (e.reason == RowLeftOut::Reason::kNoFirstAmount) {
      if (!wanted(creditSide_, credit_.file, Rule::kNoFirstAmount)) return;
      add(creditSide_, credit_.file, read.line, Rule::kNoFirstAmount, fill(kNoFirstAmount, {money(row.amountB)}));
      return;
    }
    if (const std::size_t unreported = unreportedByKey_.find(row.personKey); unreported != KeyOwners::kNobody) {
      if (!wanted(creditSide_, credit_.file, Rule::kRowOfUnreportedPerson)) return;
      const ListedPerson& person = listed_[unreported];
      add(creditSide_, credit_.file, read.line, Rule::kRowOfUnreportedPerson,
          fill(kKeyOfUnreported, {std::to_string(row.personKey), nameOf(person.name), std::to_string(person.line),
                                  reasonOf(person.selection), amounts()}));
      return;
    }
    if (!wanted(creditSide_, credit_.file, Rule::kUnmatchedKey)) return;
    add(creditSide_, credit_.file, read.line, Rule::kUnmatchedKey,
        fill(kKeyMatchesNobody, {std::to_string(row.personKey), amounts()}));
  }

  void on(const SheetEnded& e) {
    readSide_.stage = Finding::Stage::kAtEnd;
    // A row with more commas than the sheet's other rows has most likely a
    // decimal comma (12,50), which the reading takes for two columns; one
    // with fewer has lost a column. Either way its later columns moved.
    // Only the rows whose findings are kept keep their values.
    commaCounts_.eachUnusual([&](int usual, const CommaCounts::Row* row) {
      if (row == nullptr) return findings_.count(file_, Rule::kCommaCount);
      add(file_, row->line, Rule::kCommaCount,
          fill(kCommaCount, {counted(static_cast<std::uint64_t>(row->commas), kCommas), std::to_string(usual),
                             std::to_string(row->read.personKey), money(row->read.amountA), money(row->read.amountB)}));
    });
    commaCounts_.clear();
    // The lines after the last row read: what they meant to pay is lost.
    bool lost = false;
    if (plain_[file_]) {
      plain_[file_]->rest([&](const PlainRow& row) {
        const MeantRow& meant = row.meant;
        lost = lost || (row.whose.meantReported && (meant.amountA != 0 || meant.amountB != 0));
        // A line before where reading stopped was taken by the row before it.
        lostRow(row, row.end <= e.offset);
      });
      // The sheet's plain rows are all taken: its reading ends now, before
      // the next sheet's begins.
      plain_[file_]->finish();  // for the file's facts
      plain_[file_].reset();
    }
    if (e.early) {
      ended_.push_back({file_, e.offset, readMonths_[month_].rowsRead == 1 && e.offset == firstRowOffset_, lost});
    } else {
      lines_[file_] = LineIndex();  // read to its end: where it stopped need not be told
    }
  }

  // Once the files are read whole: where a file stopped being read, and how
  // many of its lines were never read.
  void finish() {
    readSide_.stage = Finding::Stage::kAtEnd;
    for (const Ended& end : ended_) {
      const LineIndex& lines = lines_[end.file];
      const std::uint64_t line = lines.lineOf(end.offset);
      const std::uint64_t unread = lines.linesFrom(end.offset);
      const std::string never =
          fill(kNeverRead, {std::to_string(unread), nounFor(unread, kLines), unread == 1 ? "is" : "are"});
      if (end.file == 0) {
        add(0, line, Rule::kListEndedEarly,
            fill(kListEnds, {never}));
      } else if (!end.lost) {
        add(end.file, line, Rule::kTotalLine,
            tr(kTotalLine));
      } else if (end.heading) {
        add(end.file, line, Rule::kSheetHeading,
            fill(kSheetHeading, {counted(unread, kLines)}));
      } else {
        add(end.file, line, Rule::kSheetEndedEarly,
            fill(kSheetEnded, {never}));
      }
    }
    ended_.clear();
  }

  // Whether a finding of code in file made now is kept; when not, it is
  // counted here, and its text need not be made (a big year's sheets give
  // millions of row findings).
  bool wanted(std::size_t file, Rule rule) { return wanted(readSide_, file, rule); }
  void add(std::size_t file, std::uint64_t line, Rule rule, std::string textual) {
    add(readSide_, file, line, rule, std::move(textual));
  }
  // The findings of the crediting side join the others once the run is over.
  void joinCreditFindings() { findings_.join(std::move(creditFindings_)); }

  // What the review page shows of the reported persons, by slot: kept when
  // a page is asked for. A row adds to one month, which stands in one cache
  // line.
  struct alignas(64) SlotMonths {
    struct Amounts {
      double first = 0, second = 0;
    };
    std::array<Amounts, 12> months;
    std::uint16_t paid = 0;  // bit month - 1: a row paid the month
  };
  void keepSlotMonths() { keepsSlotMonths_ = true; }
  const std::vector<SlotMonths>& slotMonths() const { return slotMonths_; }
  const std::vector<ListedPerson>& listedPersons() const { return listed_; }
  // Of the year, both amounts, by list line: what the rows plainly pay, and
  // of that what is credited to the person meant.
  const std::vector<double>& meantMoney() const { return meantMoney_; }
  const std::vector<double>& creditedMoney() const { return creditedMoney_; }
  const std::vector<std::size_t>& reportedListed() const { return reportedListed_; }

 private:
  Findings& findings_;
  std::vector<LineIndex>& lines_;
  std::vector<ListedPerson> listed_;
  std::vector<PersonLookup> lookups_;  // by list line
  std::vector<double> meantMoney_, creditedMoney_;  // by list line; see meantMoney()
  std::vector<std::size_t> reportedListed_;  // by slot: the list line
  KeyOwners reportedByKey_, unreportedByKey_;  // the first list line with a key
  std::vector<SlotMonths> slotMonths_;
  bool keepsSlotMonths_ = false;
  // What makes findings on one side of the month pass: the reading, or the
  // crediting, which runs on a thread of its own. Each side keeps findings
  // of its own, of rules of its own, and its own idea of what a finding made
  // now is about.
  struct Side {
    Findings& findings;
    Finding::Stage stage = Finding::Stage::kRead;
    std::size_t aboutPerson = Finding::kNobody;
    int aboutMonth = 0;
    std::int32_t aboutKey = 0;
    bool aboutByKey = false;
  };
  Findings creditFindings_;
  Side readSide_{findings_}, creditSide_{creditFindings_, Finding::Stage::kCredited};
  // Sets what the findings made in a scope are about, and forgets it after.
  // A row's person is found by its key only when a finding about it is
  // made: most rows make none.
  struct About {
    Side& side;
    About(Side& s, std::size_t person, int month) : side(s) {
      side.aboutPerson = person;
      side.aboutMonth = month;
    }
    About(Side& s, std::int32_t key, int month) : About(s, Finding::kNobody, month) {
      side.aboutKey = key;
      side.aboutByKey = true;
    }
    ~About() {
      side.aboutPerson = Finding::kNobody;
      side.aboutMonth = 0;
      side.aboutByKey = false;
    }
  };
  bool wanted(Side& side, std::size_t file, Rule rule) {
    if (side.findings.keeps(file, rule)) return true;
    side.findings.count(file, rule);
    return false;
  }
  void add(Side& side, std::size_t file, std::uint64_t line, Rule rule, std::string textual) {
    const std::size_t person = side.aboutByKey ? personWithKey(side.aboutKey) : side.aboutPerson;
    Finding finding(file, line, rule, std::move(textual), person, side.aboutMonth);
    finding.stage = side.stage;
    side.findings.add(std::move(finding));
  }

  // The list line a sheet key leads to: the reported person the row is
  // credited to, else a person left out with that key.
  std::size_t personWithKey(std::int32_t key) const {
    if (const std::size_t line = reportedByKey_.find(key); line != KeyOwners::kNobody) return line;
    if (const std::size_t line = unreportedByKey_.find(key); line != KeyOwners::kNobody) return line;
    return Finding::kNobody;
  }
  std::unordered_map<std::int32_t, std::uint64_t> keys_;    // of reported persons: the first line
  std::unordered_map<std::string, std::uint64_t> numbers_;  // insurance numbers likewise
  ReadMonth readMonths_[13];
  CreditedMonth creditedMonths_[13];
  std::size_t file_ = 0;
  int month_ = 0;
  BatchNotes* reading_ = nullptr;  // of the batch being read
  // The batch being credited, on the crediting side.
  struct Credit {
    const BatchNotes* notes = nullptr;
    int month = 0;
    std::size_t file = 0;
  };
  Credit credit_;
  std::vector<ColumnEndNotComma> shifts_;
  std::vector<AmountNotRead> skipped_;
  std::uint64_t firstRowOffset_ = 0;
  CommaCounts commaCounts_;
  struct Ended {
    std::size_t file;
    std::uint64_t offset;  // where reading stopped
    bool heading;          // at the sheet's first line
    bool lost;             // a line after it pays a person
  };
  std::vector<Ended> ended_;  // files whose reading stopped early
  std::vector<std::unique_ptr<PlainCursor>>& plain_;  // each file's rows, plainly read
  std::vector<PlainRow> passed_;                      // rows no row read began at
  KeyOwners meantOwners_;  // a plainly read key: the first list line with it
  // Of reported persons: the first list line; looked up by a row's word.
  struct WordHash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  std::unordered_map<std::string, std::size_t, WordHash, std::equal_to<>> surnames_;
};

// The absolute path a file has or would have, in lower case, to compare
// names as the DOS names are matched.
std::string canonical(const std::string& path) {
  std::string resolved = canonicalPath(path);
  for (char& c : resolved) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return resolved;
}

// Writes the page to file, replacing it whole with mode 0600, unless file is
// one the report is made from or into; 0, or 2 after one line on errors.
int writePage(const std::string& file, const std::string& html, const std::vector<std::string>& taken,
              std::FILE* errors) {
  if (file == "-") {
    if (std::fwrite(html.data(), 1, html.size(), stdout) != html.size() || std::fflush(stdout) != 0) {
      std::fputs(tr(kPageToOutput), errors);
      return 2;
    }
    return 0;
  }
  const std::string target = canonical(file);
  for (const std::string& path : taken) {
    if (!path.empty() && canonical(path) == target) {
      std::fputs(fill(kPageOverInput, {file, path}).c_str(), errors);
      return 2;
    }
  }
  ReplacementFile page;
  // Never through a link: the page holds insurance numbers, and a link may
  // lead anywhere.
  int error = page.create(file, LinkAtPath::kRefused);
  if (error == 0) {
    page.forceMode(0600);  // it holds insurance numbers
    error = page.write(html.data(), html.size());
  }
  if (error == 0) error = page.commit();
  if (error != 0) {
    std::fputs(fill(kCannotWrite, {file, errorText(error)}).c_str(), errors);
    return 2;
  }
  return 0;
}

}  // namespace


namespace {

// pfcheck's policy: the run changes nothing, and every input's bytes are
// watched as the run reads them, for the file's facts and line ends.
class CheckPolicy : public OutputPolicy {
 public:
  CheckPolicy(std::vector<FileFacts>& facts, std::vector<LineIndex>& lines,
              std::vector<std::unique_ptr<PlainCursor>>& plain, Threads threads)
      : facts_(facts), lines_(lines), plain_(plain), threads_(threads) {}
  bool createsInputs() const override { return false; }
  void opened(std::size_t file, const InputFile& input, std::unique_ptr<ByteSource>& source) override {
    // The sheets' facts are read ahead from the list's opening on, on a
    // thread of their own: nothing waits for them until a sheet is opened,
    // so they take the core the list phase leaves free.
    if (file == 0) sheetFacts_.emplace(threads_, 12, [month = 0](SheetFacts& sheet) mutable {
      if (++month > 12) return false;
      InputFile settled;
      sheet.read = !settleInput("\\zarplata\\vedzar." + std::to_string(month), settled) && !settled.missing &&
                   readFileFacts(settled.path, sheet.facts) == 0 && sheet.facts.exists;
      sheet.path = settled.path;
      return true;
    });
    const SheetFacts* ahead = nullptr;
    for (; sheetFacts_ && factsTaken_ < file; ++factsTaken_) ahead = sheetFacts_->next();
    const bool readAhead = ahead != nullptr && ahead->read && !input.missing && ahead->path == input.path;
    if (readAhead) facts_[file] = ahead->facts;
    facts_[file].exists = !input.missing;
    // The plain reading reads the same file through a source of its own,
    // on a thread of its own, and gathers the file's facts there unless
    // they were read ahead; when that source cannot be opened, the run's
    // reading gathers them.
    std::unique_ptr<ByteSource> own;
    if (input.missing || openExistingFileSource(input.path, own) != 0) {
      own = std::make_unique<MemorySource>("");
      source = std::make_unique<WatchedSource<FileFactsGatherer>>(std::move(source), facts_[file]);
    } else if (!readAhead) {
      own = std::make_unique<WatchedSource<FileFactsGatherer>>(std::move(own), facts_[file]);
    }
    plain_[file] = std::make_unique<PlainCursor>(std::move(own), file == 0 ? 25 : 15, threads_,
                                                 file == 0 ? PlainCursor::RowKind::kListLines : PlainCursor::RowKind::kSheetRows);
    source = std::make_unique<WatchedSource<LineIndex&>>(std::move(source), lines_[file]);
  }

 private:
  std::vector<FileFacts>& facts_;
  std::vector<LineIndex>& lines_;
  std::vector<std::unique_ptr<PlainCursor>>& plain_;
  Threads threads_;  // of the plain reading
  struct SheetFacts {
    std::string path;  // as settled
    FileFacts facts;
    bool read = false;  // the file exists and was read whole
  };
  std::optional<Producer<SheetFacts>> sheetFacts_;  // month by month
  std::size_t factsTaken_ = 0;                       // months taken from it
};

// The rule of a failure that stops the run.
Rule ruleOf(Failure::Kind kind) {
  switch (kind) {
    case Failure::Kind::kFolderInUse:
      return Rule::kFolderInUse;
    case Failure::Kind::kFolderUnlistable:
      return Rule::kFolderUnlistable;
    case Failure::Kind::kNameClash:
      return Rule::kNameClash;
    case Failure::Kind::kBadSettings:
      return Rule::kBadSettings;
    case Failure::Kind::kInputNotOpened:
      return Rule::kInputNotOpened;
    default:
      return Rule::kInputUnreadable;
  }
}


}  // namespace

int runCheck(const CheckOptions& options, std::FILE* out, std::FILE* errors) {
  // Files 0 the list, 1 to 12 the sheets, 13 the settings; more when the run
  // stops at another file.
  constexpr std::size_t kSettingsFile = 13;
  std::vector<std::string> paths(14);
  std::vector<FileFacts> facts(14);
  std::vector<LineIndex> lines(14);
  std::vector<std::unique_ptr<PlainCursor>> plain(14);
  Findings findings(options.every);
  CheckObserver observer(findings, lines, plain);
  if (!options.html.empty()) observer.keepSlotMonths();
  CheckPolicy policy(facts, lines, plain, Threads::kSeveral);
  NullSink nowhere;
  TextWriter console(nowhere);

  // The same run as pfreport's, up to its outputs; what stops it is told as
  // pfreport tells it.
  RunState run;
  const Failure failure = runInputPhases(run, policy, console, Threads::kSeveral, observer);
  observer.finish();
  observer.joinCreditFindings();
  for (const std::unique_ptr<PlainCursor>& cursor : plain) {
    if (cursor) cursor->finish();  // for the files' facts
  }
  paths[0] = "gotprog/ok/cpisok";
  for (std::size_t month = 1; month <= 12; ++month) paths[month] = "zarplata/vedzar." + std::to_string(month);
  for (std::size_t file = 0; file < run.inputs.size(); ++file) paths[file] = run.inputs[file].path;
  paths[kSettingsFile] = run.settings.path;
  if (failure) {
    std::size_t file = std::find(paths.begin(), paths.end(), failure.path) - paths.begin();
    if (file == paths.size()) paths.push_back(failure.path);
    observer.add(file, failure.line, ruleOf(failure.kind),
                 fill(kStops, {failureText(failure), std::to_string(failureStatus(failure))}));
  }
  if (run.settingsRead && !run.settings.fromFile) {
    observer.add(kSettingsFile, 0, Rule::kNoSettings,
                 fill(kNoSettings, {run.settings.employer.registration, utf8FromCp866(run.settings.employer.name)}));
  }
  const CalendarDate& packDate = run.settings.employer.packDate;
  if (run.settingsRead && run.settings.fromFile && packDate.year < 2002) {
    observer.add(kSettingsFile, run.settings.packDateLine, Rule::kEarlyPackDate,
                 fill(kEarlyPackDate, {dateForm(packDate.year, packDate.month, packDate.day)}));
  }
  if (run.settings.fromFile) readFileFacts(run.settings.path, facts[kSettingsFile]);

  // What each input is as a whole.
  for (std::size_t file = 0; file < run.inputs.size(); ++file) {
    if (run.inputs[file].missing) {
      if (file == 0) {
        observer.add(0, 0, Rule::kMissingList, tr(kMissingList));
        continue;
      }
      observer.add(file, 0, Rule::kMissingSheet,
                   fill(kMissingSheet, {tr(kMonthNames[file])}));
      if (file <= 9) {
        InputFile padded;
        FileFacts paddedFacts;
        if (!settleInput("\\zarplata\\vedzar.0" + std::to_string(file), padded) &&
            readFileFacts(padded.path, paddedFacts) == 0 && paddedFacts.exists) {
          observer.add(file, 0, Rule::kLeadingZeroSheet,
                       fill(kLeadingZeroSheet, {padded.path}));
        }
      }
      continue;
    }
    if (!facts[file].exists || (failure && failure.path == paths[file])) continue;  // the run stopped at it
    if (file > 0 && facts[file].size == 0) {
      observer.add(file, 0, Rule::kEmptySheet, tr(kEmptySheet));
    }
    if (facts[file].looksUtf8 || facts[file].looksWindows1251) {
      observer.add(file, 0, Rule::kNotCp866,
                   fill(kNotCp866, {facts[file].looksUtf8 ? "UTF-8" : "Windows-1251"}));
    }
    if (facts[file].semicolonSeparated) {
      observer.add(file, 0, Rule::kSemicolons,
                   tr(kSemicolons));
    }
  }

  findings.sort();
  std::FILE* const text = options.json ? nullptr : out;
  if (text) printFindings(findings, paths, options.every, text);

  // The summary.
  const std::size_t counts[3] = {findings.total(Severity::kError), findings.total(Severity::kWarning),
                                 findings.total(Severity::kNote)};
  // The file the run stopped at for want of opening it (a link to nothing,
  // a FIFO or a device in its place).
  auto notOpened = [&](std::size_t file) {
    return failure.kind == Failure::Kind::kInputNotOpened && failure.path == paths[file];
  };
  // The settings file is listed when it was read, or when the run stopped at it.
  auto listsFile = [&](std::size_t file) { return file != kSettingsFile || run.settings.fromFile || notOpened(file); };
  say(text, tr(kFilesHeading));
  for (std::size_t file = 0; file <= kSettingsFile; ++file) {
    if (!listsFile(file)) continue;
    if (file < kSettingsFile && file >= run.inputs.size()) {
      say(text, tr(kFileNotRead), paths[file].c_str());
    } else if (facts[file].exists) {
      say(text, tr(kFileFacts), paths[file].c_str(),
                   static_cast<unsigned long long>(facts[file].size), facts[file].sha256.c_str());
    } else if (notOpened(file)) {
      say(text, tr(kFileNotOpened), paths[file].c_str());
    } else {
      say(text, tr(kFileMissing), paths[file].c_str());
    }
  }
  std::vector<std::string> employerLines;  // the employer and pack lines out.txt carries, decoded
  if (run.settingsRead) {
    StringSink header;
    TextWriter writer(header);
    writeReportHeader(writer, run.settings.employer, 0);
    writer.close();
    std::size_t at = header.bytes.find("\r\n") + 2;
    for (int line = 0; line < 2; ++line) {
      const std::size_t end = header.bytes.find("\r\n", at);
      employerLines.push_back(utf8FromCp866(header.bytes.substr(at, end - at)));
      at = end + 2;
    }
    say(text, tr(kEmployer),
                 run.settings.fromFile ? fill(kEmployerFrom, {run.settings.path}).c_str() : tr(kEmployerBuiltIn),
                 employerLines[0].c_str(), employerLines[1].c_str());
  } else {
    say(text, tr(kNoEmployer));
  }
  std::size_t reasons[4] = {};
  for (const ListedPerson& person : observer.listed()) ++reasons[static_cast<int>(person.selection)];
  say(text,
               tr(kPersons),
               observer.listed().size(), reasons[0], observer.listed().size() - reasons[0], reasons[1], reasons[2],
               reasons[3]);
  // Each month's money: what the rows plainly pay the persons the list
  // plainly reports, what the report credits, and what of the first the
  // report does not carry to the person meant.
  say(text, fill(kMonthHeading, {padLeft(tr(kMeantColumns), 27), padLeft(tr(kCreditedColumns), 27),
                                  padLeft(tr(kNotCarriedColumns), 27)}).c_str());
  MonthFacts year;
  auto monthLine = [&](const char* label, const MonthFacts& m) {
    say(text, "%5s  %9llu  %8llu  %13s %13s  %13s %13s  %13s %13s\n", padLeft(label, 5).c_str(),
                 static_cast<unsigned long long>(m.rowsRead), static_cast<unsigned long long>(m.rowsCredited),
                 money(m.meantA).c_str(), money(m.meantB).c_str(), money(m.creditedA).c_str(),
                 money(m.creditedB).c_str(), money(m.meantA - m.carriedA).c_str(),
                 money(m.meantB - m.carriedB).c_str());
  };
  for (int month = 1; month <= 12; ++month) {
    const MonthFacts m = observer.month(month);
    monthLine(std::to_string(month).c_str(), m);
    year.rowsRead += m.rowsRead;
    year.rowsCredited += m.rowsCredited;
    year.meantA += m.meantA, year.meantB += m.meantB;
    year.creditedA += m.creditedA, year.creditedB += m.creditedB;
    year.carriedA += m.carriedA, year.carriedB += m.carriedB;
  }
  monthLine(tr(kYear), year);
  // Whose money the report does not carry, the largest sums first.
  const double notCarried = year.meantA + year.meantB - year.carriedA - year.carriedB;
  if (notCarried >= 0.005) {
    std::vector<std::size_t> short_;  // list lines
    auto lost = [&](std::size_t line) { return observer.meantMoney()[line] - observer.creditedMoney()[line]; };
    for (std::size_t line = 0; line < observer.meantMoney().size(); ++line) {
      if (lost(line) >= 0.005) short_.push_back(line);
    }
    std::stable_sort(short_.begin(), short_.end(), [&](std::size_t a, std::size_t b) { return lost(a) > lost(b); });
    say(text, tr(kNotCarried),
                 money(notCarried).c_str(), money(year.meantA + year.meantB).c_str());
    for (std::size_t i = 0; i < short_.size() && i < 5; ++i) {
      const ListedPerson& person = observer.listed()[short_[i]];
      say(text, tr(kShortPerson), i == 0 ? ":" : ";", nameOf(person.name).c_str(),
                   static_cast<unsigned long long>(person.line), money(lost(short_[i])).c_str());
    }
    if (short_.size() > 5) say(text, tr(kAndMore), short_.size() - 5);
    say(text, "\n");
  }
  say(text, "\n%s, %s, %s\n", counted(counts[0], kErrors).c_str(), counted(counts[1], kWarnings).c_str(),
               counted(counts[2], kNotes).c_str());
  if (options.json) {
    JsonReport report;
    report.paths = paths;
    report.every = options.every;
    for (std::size_t file = 0; file <= kSettingsFile; ++file) {
      if (!listsFile(file)) continue;
      const bool read = file == kSettingsFile || file < run.inputs.size();
      report.files.push_back({paths[file], read, facts[file].exists, facts[file].size, facts[file].sha256});
    }
    if (run.settingsRead) report.employerLines = employerLines;
    if (run.settings.fromFile) report.employerFrom = run.settings.path;
    report.listed = observer.listed().size();
    report.reported = reasons[0];
    report.withoutInsuranceNumber = reasons[1], report.hiredAfterYear = reasons[2], report.leftBeforeYear = reasons[3];
    auto monthOf = [](const MonthFacts& m) {
      return JsonReport::Month{m.rowsRead, m.rowsCredited, {m.meantA, m.meantB}, {m.creditedA, m.creditedB},
                               {m.meantA - m.carriedA, m.meantB - m.carriedB}};
    };
    for (int month = 1; month <= 12; ++month) report.months[month - 1] = monthOf(observer.month(month));
    report.year = monthOf(year);
    report.errors = counts[0], report.warnings = counts[1], report.notes = counts[2];
    std::fputs(writeJsonReport(report, findings).c_str(), out);
  }
  const int status = counts[0] + counts[1] > 0 ? 1 : 0;
  if (options.html.empty()) return status;

  // The review page.
  if (failure) runPeriodPhase(run.persons, console);
  const Register& persons = run.persons;
  ReviewPage page;
  page.date = options.pageDate.empty() ? localDate() : options.pageDate;
  page.employerLines = employerLines;
  for (std::size_t file = 0; file < paths.size(); ++file) {
    if (!listsFile(file)) continue;
    page.files.push_back({paths[file], facts[file].exists, notOpened(file), facts[file].size, facts[file].sha256});
  }
  page.listed = observer.listed().size();
  page.reported = persons.personCount();
  page.errors = counts[0];
  page.warnings = counts[1];
  page.notes = counts[2];
  auto reviewMonthOf = [](const MonthFacts& m) {
    return ReviewMonth{m.rowsRead, m.rowsCredited, {m.meantA, m.meantB}, {m.creditedA, m.creditedB},
                       {m.meantA - m.carriedA, m.meantB - m.carriedB}};
  };
  for (int month = 1; month <= 12; ++month) page.months[month - 1] = reviewMonthOf(observer.month(month));
  page.year = reviewMonthOf(year);
  page.findings = findings.kept();
  for (const Finding& finding : page.findings) {
    page.groupTotals[{finding.file, finding.code}] = findings.total(finding.file, finding.code);
  }
  page.paths = paths;
  std::map<std::pair<std::size_t, int>, std::size_t> firstFinding;  // (list line, month) -> number
  for (std::size_t i = 0; i < page.findings.size(); ++i) {
    // A note is lawful: it marks no cell and keeps nobody on the page.
    if (page.findings[i].person != Finding::kNobody && page.findings[i].severity != Severity::kNote) {
      firstFinding.try_emplace({page.findings[i].person, page.findings[i].month}, i + 1);
    }
  }
  auto personOf = [&](std::size_t listed, const ListedPerson& who) {
    ReviewPerson person;
    person.key = who.key;
    person.name = nameOf(who.name);
    person.insuranceNumber = who.hasInsuranceNumber ? who.insuranceNumber : "";
    person.status = reasonOf(who.selection);
    if (auto found = firstFinding.find({listed, 0}); found != firstFinding.end()) person.personFinding = found->second;
    for (int month = 1; month <= 12; ++month) {
      if (auto found = firstFinding.find({listed, month}); found != firstFinding.end()) {
        person.finding[month - 1] = found->second;
      }
    }
    return person;
  };
  const auto& slots = observer.slotMonths();
  for (std::size_t slot = 0; slot < persons.personCount(); ++slot) {
    const std::size_t listed = observer.reportedListed()[slot];
    ReviewPerson person = personOf(listed, observer.listedPersons()[listed]);
    person.ordinal = slot + 1;
    const InsuredPeriod& period = persons.persons()[slot].insuredPeriod;
    person.period = dateOf(period.periodStart) + " – " + dateOf(period.periodEnd);
    for (int month = 1; month <= 12; ++month) {
      person.inPeriod[month - 1] =
          notAfter(period.periodStart, CalendarDate(31, month, 2001)) && notAfter(CalendarDate(1, month, 2001), period.periodEnd);
      if (slot < slots.size() && (slots[slot].paid >> (month - 1) & 1) != 0) {
        const auto& amounts = slots[slot].months[month - 1];
        person.paid[month - 1] = true;
        person.firstAmounts[month - 1] = amounts.first;
        person.secondAmounts[month - 1] = amounts.second;
        page.totalFirst[month - 1] += amounts.first;
        page.totalSecond[month - 1] += amounts.second;
      }
    }
    page.persons.push_back(std::move(person));
  }
  for (std::size_t listed = 0; listed < observer.listedPersons().size(); ++listed) {
    const ListedPerson& who = observer.listedPersons()[listed];
    if (who.selection != Selection::kReported) page.persons.push_back(personOf(listed, who));
  }
  std::vector<std::string> taken = paths;
  taken.push_back(run.reportPath);
  taken.push_back(run.listPath);
  if (int error = writePage(options.html, writeReviewPage(page), taken, errors)) return error;
  return status;
}
