#include "check/check_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "check/file_facts.h"
#include "check/findings.h"
#include "check/insurance_number.h"
#include "check/review_page.h"
#include "input/file_source.h"
#include "input/line_index.h"
#include "input/memory_source.h"
#include "output/amount_form.h"
#include "output/cp866.h"
#include "output/report_file.h"
#include "register/register.h"
#include "register/report_year.h"
#include "run/list_phase.h"
#include "run/month_pass.h"
#include "run/period_phase.h"
#include "run/settings.h"
#include "system/drive_path.h"
#include "system/file.h"
#include "system/replacement_file.h"

namespace {

// Where the console of the phases goes: nowhere.
class NullSink : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return true; }
};

// "1 line", "2 lines".
std::string count(std::uint64_t number, const char* noun) {
  return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
}

std::string money(double value) {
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

const char* reasonOf(Selection selection) {
  switch (selection) {
    case Selection::kReported:
      return "reported";
    case Selection::kNoInsuranceNumber:
      return "no insurance number";
    case Selection::kHiredAfterYear:
      return "hired after 31.12.2001";
    case Selection::kLeftBeforeYear:
      return "left on or before 31.12.2000";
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
};

struct MonthFacts {
  std::uint64_t rowsRead = 0, rowsCredited = 0;
  double creditedA = 0, creditedB = 0, leftOutA = 0, leftOutB = 0;
};

// A sheet row of the batch being credited, as read.
struct ReadRow {
  std::uint64_t line;
  SheetRow row;
};

// Turns the events of the observed phases into findings. Files are indexed
// by position: 0 the list, 1 to 12 the sheets.
class CheckObserver {
 public:
  CheckObserver(Findings& findings, std::vector<LineIndex>& lines) : findings_(findings), lines_(lines) {}

  const std::vector<ListedPerson>& listed() const { return listed_; }
  const MonthFacts& month(int month) const { return months_[month]; }

  void on(const ListLineRead& e) {
    const std::uint64_t line = lines_[0].lineOf(e.offset);
    const PersonRecord& record = e.record;
    const std::size_t index = listed_.size();
    listed_.push_back({line, record.personKey, e.selection, record.name, insuranceOf(record.insuranceNumber),
                       record.insuranceNumber.present != 0});
    if (e.selection == Selection::kReported) {
      reported_.push_back(record.name);
      reportedListed_.push_back(index);
      reportedByKey_.try_emplace(record.personKey, index);
    } else {
      unreportedByKey_.try_emplace(record.personKey, index);
    }
    const About about(*this, index, 0);
    const std::string who = "key " + std::to_string(record.personKey) + " (" + nameOf(record.name) + ")";
    switch (e.selection) {
      case Selection::kReported:
        break;
      case Selection::kNoInsuranceNumber:
        add(0, line, Severity::kError, who + " has no insurance number: the person is left out of the report",
            "no-insurance-number");
        break;
      case Selection::kHiredAfterYear:
        add(0, line, Severity::kNote, who + " was hired on " + dateOf(record.employedFrom) + ", after 2001: not reported",
            "hired-after-year");
        break;
      case Selection::kLeftBeforeYear:
        add(0, line, Severity::kNote,
            who + " left on " + dateOf(record.employedUntil) + ", before 2001: not reported", "left-before-year");
        break;
    }
    if (e.keyBase != 10) {
      add(0, line, Severity::kWarning,
          "the key is written with a leading " + std::string(e.keyBase == 8 ? "0, so it is read as octal" : "0x, so it is read as hexadecimal") +
              ": " + std::to_string(record.personKey),
          e.keyBase == 8 ? "octal-key" : "hexadecimal-key");
    }
    for (const char* part : {record.name.surname, record.name.firstName, record.name.patronymic}) {
      if (std::strchr(part, '\n') != nullptr) {
        add(0, line, Severity::kError, "a line end was read into the name \"" + text(part) +
                                          "\": the line has too few fields, and the next line is read into this one",
            "line-end-in-name");
        break;
      }
    }
    if (std::strlen(record.name.surname) == sizeof record.name.surname - 1) {
      add(0, line, Severity::kError,
          "the surname fills all 39 bytes: a longer one is cut, and its rest is read as the following fields",
          "long-surname");
    }
    if (e.endOffset > e.offset && lines_[0].lineOf(e.endOffset - 1) > line &&
        std::strchr(record.name.surname, '\n') == nullptr && std::strchr(record.name.firstName, '\n') == nullptr &&
        std::strchr(record.name.patronymic, '\n') == nullptr) {
      add(0, line, Severity::kError,
          "the line has fewer than 25 fields: its last fields are taken from the next line, which is not read as a "
          "person of its own",
          "line-took-next-line");
    }
    // On a line whose read failed, the fields after the failure are empty;
    // the end of the list is told, not each empty field.
    if (e.failed) return;
    // A year of two digits is read in the 1900s: 97 as 1997, rightly, but
    // 01 as 1901, where 2001 is likely meant.
    auto twoDigits = [&](const char* which, const CalendarDate& date) {
      if (date.year >= 1930) return;
      add(0, line, Severity::kWarning,
          std::string(which) + " has a two-digit year and is read as " + dateOf(date) + "; if " +
              std::to_string(date.year + 100) + " is meant, write the year in full",
          "two-digit-year");
    };
    if (record.employedUntilPresent != 0 && e.notes.untilTwoDigitYear) twoDigits("the end of employment", record.employedUntil);
    if (record.employedFromPresent != 0 && e.notes.fromTwoDigitYear) twoDigits("the start of employment", record.employedFrom);
    auto calendar = [&](const char* which, const CalendarDate& date) {
      if (!isCalendarDate(date)) {
        add(0, line, Severity::kWarning, std::string(which) + " " + dateOf(date) + " is no calendar date", "not-a-date");
      }
    };
    if (record.employedUntilPresent != 0) calendar("the end of employment", record.employedUntil);
    if (record.employedFromPresent != 0) calendar("the start of employment", record.employedFrom);
    if (record.insuranceNumber.present != 0) {
      int expected = 0;
      switch (checkInsuranceNumber(record.insuranceNumber, expected)) {
        case InsuranceNumberCheck::kGood:
          break;
        case InsuranceNumberCheck::kNotInForm:
          add(0, line, Severity::kWarning,
              "the insurance number \"" + insuranceOf(record.insuranceNumber) + "\" is not in the form NNN-NNN-NNN NN",
              "insurance-number-form");
          break;
        case InsuranceNumberCheck::kWrongCheckNumber: {
          char check[8];
          std::snprintf(check, sizeof check, "%02d", expected);
          add(0, line, Severity::kWarning,
              "the insurance number " + insuranceOf(record.insuranceNumber) + " has the check number " +
                  text(record.insuranceNumber.checkGroup) + "; its digits give " + check,
              "check-number");
          break;
        }
      }
    }
    if (e.selection != Selection::kReported) return;
    if (auto [first, added] = keys_.try_emplace(record.personKey, line); !added) {
      add(0, line, Severity::kError,
          "key " + std::to_string(record.personKey) + " is also the key of line " + std::to_string(first->second) +
              ": every row with it goes to that person, none to " + nameOf(record.name),
          "duplicate-key");
    }
    const std::string number = insuranceOf(record.insuranceNumber);
    if (auto [first, added] = numbers_.try_emplace(number, line); !added) {
      add(0, line, Severity::kWarning,
          "the insurance number " + number + " is also that of line " + std::to_string(first->second),
          "duplicate-insurance-number");
    }
  }

  void on(const ListEnded& e) {
    if (!e.failed || e.atEnd) return;
    const std::uint64_t line = lines_[0].lineOf(e.offset);
    add(0, line, Severity::kError,
        "the list ends here: this line does not begin with a number (a heading, a letter, a blank field, or a line "
        "shifted by the one before); " +
            count(lines_[0].linesFrom(e.offset), "line") + " from here " +
            (lines_[0].linesFrom(e.offset) == 1 ? "is" : "are") + " never read",
        "list-ended-early");
  }

  void on(const SheetBegun& e) {
    file_ = static_cast<std::size_t>(e.month);
    month_ = e.month;
    batch_.clear();
    shifts_.clear();
  }

  void on(const ColumnEndNotComma& e) { shifts_.push_back(e); }
  void on(const AmountNotRead& e) { skipped_.push_back(e); }

  void on(const SheetRowRead& e) {
    if (crediting_) {
      batch_.clear();
      crediting_ = false;
    }
    const std::uint64_t line = lines_[file_].lineOf(e.offset);
    batch_.push_back({line, e.row});
    if (months_[month_].rowsRead++ == 0) firstRowOffset_ = e.offset;
    const About about(*this, personWithKey(e.row.personKey), month_);
    if (!shifts_.empty() && wanted(file_, "column-shift", Severity::kError)) {
      std::string columns;
      for (const ColumnEndNotComma& shift : shifts_) {
        if (!columns.empty()) columns += ", ";
        columns += std::to_string(shift.column) + " ends at '" + utf8FromCp866(std::string_view(&shift.byte, 1)) + "'";
      }
      add(file_, line, Severity::kError,
          "column " + columns + ", not at its comma (a decimal comma, a blank or text in a number?): the rest is read "
          "as further columns and the later ones move; the row was read as key " +
              std::to_string(e.row.personKey) + " with " + money(e.row.amountA) + " and " + money(e.row.amountB),
          "column-shift");
    }
    shifts_.clear();
    for (const AmountNotRead& skipped : skipped_) {
      if (!wanted(file_, "amount-not-read", Severity::kError)) continue;
      add(file_, line, Severity::kError,
          "column " + std::to_string(skipped.column) + " begins with '" +
              utf8FromCp866(std::string_view(&skipped.byte, 1)) +
              "', not a digit (a blank, a sign or a point?), so it is skipped: its amount is left out of the report",
          "amount-not-read");
    }
    skipped_.clear();
    const bool tookNextLine = e.endOffset > e.offset && lines_[file_].lineOf(e.endOffset - 1) > line;
    if (!tookNextLine && e.commas >= 0) commaCounts_.push_back({line, e.commas, e.row});
    if (tookNextLine) {
      add(file_, line, Severity::kError,
          "the row has fewer than 15 commas: it takes its last columns from the next line, which is not read as a row "
          "of its own",
          "row-took-next-line");
    }
    if (e.keyBase != 10) {
      add(file_, line, Severity::kWarning,
          std::string("the key is written with a leading ") + (e.keyBase == 8 ? "0 and read as octal" : "0x and read as hexadecimal") +
              ": " + std::to_string(e.row.personKey),
          e.keyBase == 8 ? "octal-key" : "hexadecimal-key");
    }
  }

  void on(const RowCredited& e) {
    crediting_ = true;
    if (slotMonths_.size() <= e.credit.slot) slotMonths_.resize(e.credit.slot + 1);
    SlotMonths& slot = slotMonths_[e.credit.slot];
    slot.first[month_ - 1] += e.credit.entry.amountA;
    slot.second[month_ - 1] += e.credit.entry.amountB;
    slot.paid[month_ - 1] = true;
    const About about(*this, reportedListed_[e.credit.slot], month_);
    MonthFacts& facts = months_[month_];
    ++facts.rowsCredited;
    facts.creditedA += e.credit.entry.amountA;
    facts.creditedB += e.credit.entry.amountB;
    for (float amount : {e.credit.entry.amountA, e.credit.entry.amountB}) {
      char form[kAmountFormMaxSize + 1];
      form[formatAmount(amount, form)] = 0;
      const double kopecks = std::round(static_cast<double>(amount) * 100.0) / 100.0;
      if (std::fabs(std::strtod(form, nullptr) - kopecks) >= 0.005) {
        if (!wanted(file_, "amount-rounded", Severity::kNote)) continue;
        add(file_, batch_[e.row].line, Severity::kNote,
            "the amount " + money(amount) + " of " + nameOf(reported_[e.credit.slot]) + " for month " +
                std::to_string(month_) + " is written " + form + " in the report, which has six significant digits",
            "amount-rounded");
      }
    }
  }

  void on(const RowLeftOut& e) {
    crediting_ = true;
    const ReadRow& read = batch_[e.row];
    const SheetRow& row = read.row;
    const About about(*this, personWithKey(row.personKey), month_);
    if (row.amountA == 0.0f && row.amountB == 0.0f) return;
    MonthFacts& facts = months_[month_];
    facts.leftOutA += row.amountA;
    facts.leftOutB += row.amountB;
    auto amounts = [&] { return money(row.amountA) + " and " + money(row.amountB) + " are left out of the report"; };
    if (e.reason == RowLeftOut::Reason::kNoFirstAmount) {
      if (!wanted(file_, "no-first-amount", Severity::kError)) return;
      add(file_, read.line, Severity::kError,
          "the row's first amount is 0, so it is credited nothing: " + money(row.amountB) +
              " of the second amount is left out of the report",
          "no-first-amount");
      return;
    }
    if (auto found = unreportedByKey_.find(row.personKey); found != unreportedByKey_.end()) {
      if (!wanted(file_, "row-of-unreported-person", Severity::kError)) return;
      const ListedPerson& person = listed_[found->second];
      add(file_, read.line, Severity::kError,
          "key " + std::to_string(row.personKey) + " is " + nameOf(person.name) + " (list line " +
              std::to_string(person.line) + "), who is not reported (" + reasonOf(person.selection) + "): " + amounts(),
          "row-of-unreported-person");
      return;
    }
    if (!wanted(file_, "unmatched-key", Severity::kError)) return;
    add(file_, read.line, Severity::kError,
        "key " + std::to_string(row.personKey) + " matches no person in the list: " + amounts(), "unmatched-key");
  }

  void on(const SheetEnded& e) {
    // A row with more commas than the sheet's other rows has most likely a
    // decimal comma (12,50), which the reading takes for two columns; one
    // with fewer has lost a column. Either way its later columns moved.
    std::map<int, std::size_t> seen;
    for (const CommaCount& row : commaCounts_) ++seen[row.commas];
    int usual = -1;
    std::size_t most = 0;
    for (const auto& [commas, rows] : seen) {
      if (rows > most) usual = commas, most = rows;
    }
    for (const CommaCount& row : commaCounts_) {
      if (row.commas == usual || 2 * most <= commaCounts_.size()) continue;
      add(file_, row.line, Severity::kError,
          "the row has " + count(static_cast<std::uint64_t>(row.commas), "comma") + " where the sheet's rows have " +
              std::to_string(usual) + " (a decimal comma, 12,50, or a comma in a field?): its later columns moved; it "
              "was read as key " + std::to_string(row.row.personKey) + " with " + money(row.row.amountA) + " and " +
              money(row.row.amountB),
          "comma-count");
    }
    commaCounts_.clear();
    if (!e.early) return;
    const std::uint64_t line = lines_[file_].lineOf(e.offset);
    const std::uint64_t unread = lines_[file_].linesFrom(e.offset);
    if (months_[month_].rowsRead == 1 && e.offset == firstRowOffset_) {
      add(file_, line, Severity::kError,
          "the first line is not a row (a heading?): the whole sheet, " + count(unread, "line") + ", is never read",
          "sheet-heading");
    } else {
      add(file_, line, Severity::kError,
          "reading the sheet stops here (a key that is not a number, or a number of 20 characters or more): " +
              count(unread, "line") + " from here " + (unread == 1 ? "is" : "are") + " never read",
          "sheet-ended-early");
    }
  }

  // Whether a finding of code in file made now is kept; when not, it is
  // counted here, and its text need not be made (a big year's sheets give
  // millions of row findings).
  bool wanted(std::size_t file, const std::string& code, Severity severity) {
    if (findings_.keeps(file, code)) return true;
    findings_.count(file, code, severity);
    return false;
  }

  void add(std::size_t file, std::uint64_t line, Severity severity, std::string textual, std::string code) {
    findings_.add({file, line, severity, std::move(textual), std::move(code), aboutPerson_, aboutMonth_});
  }

  // What the review page shows of the reported persons, by slot.
  struct SlotMonths {
    std::array<double, 12> first{}, second{};
    std::array<bool, 12> paid{};
  };
  const std::vector<SlotMonths>& slotMonths() const { return slotMonths_; }
  const std::vector<ListedPerson>& listedPersons() const { return listed_; }
  const std::vector<std::size_t>& reportedListed() const { return reportedListed_; }

 private:
  Findings& findings_;
  std::vector<LineIndex>& lines_;
  std::vector<ListedPerson> listed_;
  std::vector<PersonName> reported_;  // by slot
  std::vector<std::size_t> reportedListed_;  // by slot: the list line
  std::map<std::int32_t, std::size_t> reportedByKey_, unreportedByKey_;  // the first list line with a key
  std::vector<SlotMonths> slotMonths_;
  std::size_t aboutPerson_ = Finding::kNobody;  // what a finding made now is about
  int aboutMonth_ = 0;
  // Sets what the findings made in a scope are about, and forgets it after.
  struct About {
    CheckObserver& observer;
    About(CheckObserver& o, std::size_t person, int month) : observer(o) {
      observer.aboutPerson_ = person;
      observer.aboutMonth_ = month;
    }
    ~About() {
      observer.aboutPerson_ = Finding::kNobody;
      observer.aboutMonth_ = 0;
    }
  };

  // The list line a sheet key leads to: the reported person the row is
  // credited to, else a person left out with that key.
  std::size_t personWithKey(std::int32_t key) const {
    if (auto found = reportedByKey_.find(key); found != reportedByKey_.end()) return found->second;
    if (auto found = unreportedByKey_.find(key); found != unreportedByKey_.end()) return found->second;
    return Finding::kNobody;
  }
  std::map<std::int32_t, std::uint64_t> keys_;       // of reported persons: the first line
  std::map<std::string, std::uint64_t> numbers_;     // insurance numbers likewise
  MonthFacts months_[13];
  std::size_t file_ = 0;
  int month_ = 0;
  std::vector<ReadRow> batch_;
  bool crediting_ = false;
  std::vector<ColumnEndNotComma> shifts_;
  std::vector<AmountNotRead> skipped_;
  std::uint64_t firstRowOffset_ = 0;
  struct CommaCount {
    std::uint64_t line;
    int commas;
    SheetRow row;
  };
  std::vector<CommaCount> commaCounts_;  // of the sheet's rows  // of the sheet's first row
};

// Today's date, YYYY-MM-DD.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// The absolute path a file has or would have, in lower case, to compare
// names as the DOS names are matched.
std::string canonical(const std::string& path) {
  std::string resolved;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    resolved = real;
    std::free(real);
  } else {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    char* realFolder = ::realpath(folder.c_str(), nullptr);
    if (realFolder == nullptr) return "";
    resolved = std::string(realFolder) + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
    std::free(realFolder);
  }
  for (char& c : resolved) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return resolved;
}

// Writes the page to file, replacing it whole with mode 0600, unless file is
// one the report is made from or into; 0, or 2 after one line on errors.
int writePage(const std::string& file, const std::string& html, const std::vector<std::string>& paths,
              const Settings& settings, std::FILE* errors) {
  if (file == "-") {
    if (std::fwrite(html.data(), 1, html.size(), stdout) != html.size() || std::fflush(stdout) != 0) {
      std::fprintf(errors, "pfcheck: cannot write the review page to standard output\n");
      return 2;
    }
    return 0;
  }
  std::vector<std::string> taken(paths.begin(), paths.end());
  taken.push_back(settings.path);
  for (const char* output : {"out.txt", "hand.txt"}) taken.push_back(findDrivePath(output).path);
  const std::string target = canonical(file);
  for (const std::string& path : taken) {
    if (!path.empty() && canonical(path) == target) {
      std::fprintf(errors, "pfcheck: will not write the review page to %s: it is %s\n", file.c_str(), path.c_str());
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
    std::fprintf(errors, "pfcheck: cannot write %s: %s\n", file.c_str(), errorText(error));
    return 2;
  }
  return 0;
}

bool folderExists(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  struct stat status;
  return stat(path.substr(0, slash).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

int runCheck(const CheckOptions& options, std::FILE* out, std::FILE* errors) {
  // Files 0 the list, 1 to 12 the sheets, 13 the settings.
  constexpr std::size_t kSettingsFile = 13;
  std::vector<std::string> paths(14);
  std::vector<FileFacts> facts(14);
  std::vector<LineIndex> lines(14);
  Findings findings(options.every);
  CheckObserver observer(findings, lines);

  // The settings: the employer out.txt will carry.
  Settings settings;
  if (Failure failure = readSettings(settings)) {
    if (failure.kind != Failure::Kind::kBadSettings && failure.kind != Failure::Kind::kNameClash) {
      std::fprintf(errors, "pfcheck: cannot read %s: %s\n", failure.path.c_str(), errorText(failure.error));
      return 2;
    }
    std::uint64_t line = 0;
    std::string what = failure.other;
    if (failure.kind == Failure::Kind::kBadSettings) {
      line = std::strtoull(failure.path.substr(failure.path.rfind(':') + 1).c_str(), nullptr, 10);
    } else {
      what = failure.path + " and " + failure.other + " are spellings of one name and differ";
    }
    observer.add(kSettingsFile, line, Severity::kError, what + ": pfreport stops with status 1", "settings");
  } else if (!settings.fromFile) {
    observer.add(kSettingsFile, 0, Severity::kWarning,
                 "there is no settings file: out.txt carries the built-in employer " +
                     settings.employer.registration + " " + utf8FromCp866(settings.employer.name) +
                     "; name yours in pfreport.toml",
                 "no-settings");
  }
  paths[kSettingsFile] = settings.path;
  if (settings.fromFile) readFileFacts(settings.path, facts[kSettingsFile]);

  // Opens an input that exists; one that does not reads as empty, and is
  // told of, since pfreport would create it.
  auto open = [&](std::size_t file, const std::string& dosPath, std::unique_ptr<ByteSource>& source,
                  std::string& path) -> int {
    DrivePath found = findDrivePath(dosPath);
    path = paths[file] = found.path;
    if (found.outcome == DrivePath::Outcome::kClash) {
      observer.add(file, 0, Severity::kError,
                   found.path + " and " + found.other + " are spellings of one name and hold different data: pfreport stops "
                   "with status 1 until one is removed",
                   "name-clash");
    } else if (found.outcome == DrivePath::Outcome::kUnlistable) {
      return found.error;
    }
    if (int error = readFileFacts(path, facts[file])) return error;
    if (found.outcome == DrivePath::Outcome::kChosen && facts[file].exists) {
      std::unique_ptr<ByteSource> indexed;
      if (int error = openExistingFileSource(path, indexed)) return error;
      if (int error = lines[file].build(std::move(indexed))) return error;
      return openExistingFileSource(path, source);
    }
    source = std::make_unique<MemorySource>("");
    return 0;
  };
  auto problem = [&](const std::string& path, int error) {
    std::fprintf(errors, "pfcheck: cannot read %s: %s\n", path.c_str(), errorText(error));
    return 2;
  };

  // The list.
  PersonRecord workingRecord;
  Register persons(~std::size_t{0});  // every entry in memory: no scratch file
  NullSink nowhere;
  TextWriter console(nowhere);
  {
    std::unique_ptr<ByteSource> source;
    std::string path;
    if (int error = open(0, "\\gotprog\\ok\\cpisok", source, path)) return problem(path, error);
    if (!facts[0].exists) {
      if (!folderExists(path)) {
        std::fprintf(errors, "pfcheck: cannot read %s: its folder does not exist\n", path.c_str());
        return 2;
      }
      observer.add(0, 0, Severity::kWarning, "the list does not exist: pfreport creates it empty and reports nobody",
                   "missing-list");
    }
    FieldReader reader(std::move(source));
    runListPhase(reader, workingRecord, persons, console, observer);
    if (reader.sourceError() != 0) return problem(path, reader.sourceError());
  }

  // The sheets.
  std::string readError;
  OpenSheet openSheet = [&](int month, std::unique_ptr<ByteSource>& source, std::string& path) {
    const std::string dosPath = "\\zarplata\\vedzar." + std::to_string(month);
    if (int error = open(static_cast<std::size_t>(month), dosPath, source, path)) {
      return Failure(Failure::Kind::kInputUnreadable, path, error);
    }
    const std::size_t file = static_cast<std::size_t>(month);
    if (!facts[file].exists) {
      if (!folderExists(path)) {
        observer.add(file, 0, Severity::kError,
                     "the sheet's folder does not exist: pfreport stops at this month with status 1", "missing-folder");
      } else {
        static constexpr const char* kMonths[] = {"",     "January", "February", "March",     "April",   "May",     "June",
                                                  "July", "August",  "September", "October", "November", "December"};
        observer.add(file, 0, Severity::kWarning,
                     std::string("the sheet does not exist: no rows for ") + kMonths[month], "missing-sheet");
      }
      if (month <= 9) {
        DrivePath padded = findDrivePath("\\zarplata\\vedzar.0" + std::to_string(month));
        FileFacts paddedFacts;
        if (padded.outcome == DrivePath::Outcome::kChosen && readFileFacts(padded.path, paddedFacts) == 0 &&
            paddedFacts.exists) {
          observer.add(file, 0, Severity::kWarning,
                       padded.path + " is never read: the sheets are named vedzar.1 to vedzar.12, without a leading 0",
                       "leading-zero-sheet");
        }
      }
    } else if (facts[file].size == 0) {
      observer.add(file, 0, Severity::kWarning, "the sheet is empty: no rows for this month", "empty-sheet");
    }
    return Failure();
  };
  if (Failure failure = runMonthPass(openSheet, persons, console, Threads::kOne, observer)) {
    return problem(failure.path, failure.error);
  }

  // What the bytes of each input say about it as a whole (the settings are
  // UTF-8 by rule).
  for (std::size_t file = 0; file < kSettingsFile; ++file) {
    if (facts[file].looksUtf8 || facts[file].looksWindows1251) {
      observer.add(file, 0, Severity::kError,
                   std::string("the file looks like ") + (facts[file].looksUtf8 ? "UTF-8" : "Windows-1251") +
                       ", not CP866: its names are written garbled; convert it to CP866 first",
                   "not-cp866");
    }
    if (facts[file].semicolonSeparated) {
      observer.add(file, 0, Severity::kError,
                   "the fields are separated by semicolons (a spreadsheet export?), but only commas separate them here",
                   "semicolons");
    }
  }

  printFindings(findings, paths, options.every, out);

  // The summary.
  const std::size_t counts[3] = {findings.total(Severity::kError), findings.total(Severity::kWarning),
                                 findings.total(Severity::kNote)};
  std::fprintf(out, "\nFiles:\n");
  for (std::size_t file = 0; file < paths.size(); ++file) {
    if (facts[file].exists) {
      std::fprintf(out, "  %-24s %12llu bytes  sha256 %s\n", paths[file].c_str(),
                   static_cast<unsigned long long>(facts[file].size), facts[file].sha256.c_str());
    } else {
      std::fprintf(out, "  %-24s does not exist\n", paths[file].c_str());
    }
  }
  const std::vector<std::string> employerLines = [&] {
    StringSink header;
    TextWriter writer(header);
    writeReportHeader(writer, settings.employer, 0);
    writer.close();
    std::vector<std::string> lines;  // the employer and pack lines, decoded
    std::size_t at = header.bytes.find("\r\n") + 2;
    for (int line = 0; line < 2; ++line) {
      const std::size_t end = header.bytes.find("\r\n", at);
      lines.push_back(utf8FromCp866(header.bytes.substr(at, end - at)));
      at = end + 2;
    }
    return lines;
  }();
  std::fprintf(out, "\nEmployer in out.txt%s:\n  %s\n  %s\n",
               settings.fromFile ? (" (from " + settings.path + ")").c_str() : " (built in)",
               employerLines[0].c_str(), employerLines[1].c_str());
  std::size_t reasons[4] = {};
  for (const ListedPerson& person : observer.listed()) ++reasons[static_cast<int>(person.selection)];
  std::fprintf(out,
               "\nPersons: %zu in the list, %zu reported, %zu not reported (%zu without an insurance number, %zu hired "
               "after 2001, %zu left before 2001)\n",
               observer.listed().size(), reasons[0], observer.listed().size() - reasons[0], reasons[1], reasons[2],
               reasons[3]);
  std::fprintf(out, "\nMonth  rows read  credited  first amounts  second amounts  left out: first  second\n");
  for (int month = 1; month <= 12; ++month) {
    const MonthFacts& m = observer.month(month);
    std::fprintf(out, "%5d  %9llu  %8llu  %13s  %14s  %15s  %6s\n", month,
                 static_cast<unsigned long long>(m.rowsRead), static_cast<unsigned long long>(m.rowsCredited),
                 money(m.creditedA).c_str(), money(m.creditedB).c_str(), money(m.leftOutA).c_str(),
                 money(m.leftOutB).c_str());
  }
  std::fprintf(out, "\n%s, %s, %s\n", count(counts[0], "error").c_str(), count(counts[1], "warning").c_str(),
               count(counts[2], "note").c_str());
  const int status = counts[0] + counts[1] > 0 ? 1 : 0;
  if (options.html.empty()) return status;

  // The review page.
  runPeriodPhase(persons, console);
  ReviewPage page;
  page.date = options.pageDate.empty() ? today() : options.pageDate;
  page.employerLines = employerLines;
  for (std::size_t file = 0; file < paths.size(); ++file) {
    if (file == kSettingsFile && !settings.fromFile) continue;
    page.files.push_back({paths[file], facts[file].exists, facts[file].size, facts[file].sha256});
  }
  page.listed = observer.listed().size();
  page.reported = persons.personCount();
  page.errors = counts[0];
  page.warnings = counts[1];
  page.notes = counts[2];
  page.findings = findings.kept();
  sortFindings(page.findings);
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
      if (slot < slots.size() && slots[slot].paid[month - 1]) {
        person.paid[month - 1] = true;
        person.firstAmounts[month - 1] = slots[slot].first[month - 1];
        person.secondAmounts[month - 1] = slots[slot].second[month - 1];
        page.totalFirst[month - 1] += slots[slot].first[month - 1];
        page.totalSecond[month - 1] += slots[slot].second[month - 1];
      }
    }
    page.persons.push_back(std::move(person));
  }
  for (std::size_t listed = 0; listed < observer.listedPersons().size(); ++listed) {
    const ListedPerson& who = observer.listedPersons()[listed];
    if (who.selection != Selection::kReported) page.persons.push_back(personOf(listed, who));
  }
  if (int error = writePage(options.html, writeReviewPage(page), paths, settings, errors)) return error;
  return status;
}
