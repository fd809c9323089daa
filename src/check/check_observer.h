#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "check/check_report.h"
#include "check/comma_counts.h"
#include "check/findings.h"
#include "check/key_owners.h"
#include "check/meaning.h"
#include "check/plain_cursor.h"
#include "input/line_index.h"
#include "input/payroll_sheet.h"
#include "output/cp866.h"
#include "register/register.h"
#include "run/list_phase.h"
#include "run/month_pass.h"

// A list line as the list phase read it.
struct ListedPerson {
  std::uint64_t line;
  std::int32_t key;
  Selection selection;
  PersonName name;
  std::string insuranceNumber;  // UTF-8, as the report writes it
  bool hasInsuranceNumber;
  bool datesTold = false;         // a finding tells the line's employment dates
  std::uint8_t keyBase = 10;      // the key as read: 8 or 16 for a leading 0 or 0x
  std::string surname;          // UTF-8, as plainly read (as the report writes it where the line has no plain reading)
};

// What a sheet row looks up of the person of a list line. Rows come in no
// order of persons, so it stands in one cache line, which the reading
// fetches and notes for the crediting (ReadRow); it is not written while the
// sheets are read.
struct alignas(64) PersonLookup {
  std::uint32_t slotPlusOne = 0;  // the reported person's slot + 1; 0 when not reported
  bool meantReported = false;  // the line, plainly read, names a person to report
  std::uint8_t surnameSize = 0;  // bytes of surname in UTF-8, or kLong
  std::uint8_t cp866Size = kLong;  // bytes of surname in CP866, after the UTF-8 ones, or kLong
  char surname[57] = {};           // UTF-8, then CP866, when they fit

  static constexpr std::uint8_t kLong = 0xFF;
  void setSurname(std::string_view name) {
    surnameSize = name.size() <= sizeof surname ? static_cast<std::uint8_t>(name.size()) : kLong;
    cp866Size = kLong;
    if (surnameSize == kLong) return;
    name.copy(surname, name.size());
    // In CP866 too, where each of its characters has a byte: a sheet row's
    // name column, in CP866, is compared in its bytes. The bytes are those
    // that decode to the surname, as the row's would.
    std::string bytes, decoded;
    if (!cp866FromUtf8Text(name, bytes) || name.size() + bytes.size() > sizeof surname) return;
    appendUtf8FromCp866(bytes, decoded);
    if (decoded != name) return;
    bytes.copy(surname + name.size(), bytes.size());
    cp866Size = static_cast<std::uint8_t>(bytes.size());
  }
  // Whether word is the surname; a long one is told by whole(), the whole
  // surname, which is elsewhere.
  template <typename Whole>
  bool hasSurname(std::string_view word, const Whole& whole) const {
    return surnameSize == kLong ? word == whole() : word == std::string_view(surname, surnameSize);
  }
  // Whether the CP866 bytes of word decode to the surname; nullopt when the
  // surname is not held in CP866.
  std::optional<bool> hasCp866Surname(std::string_view word) const {
    if (cp866Size == kLong) return std::nullopt;
    return word == std::string_view(surname + surnameSize, cp866Size);
  }
};
static_assert(sizeof(PersonLookup) == 64);

// What each thread of the month pass adds up of a month (see MonthLine), on
// cache lines of its own: the reading what every row plainly pays and what
// of it stands on lines the legacy reading began no row at; the crediting
// what the report credits and why the rest is not carried.
struct alignas(64) ReadMonth {
  std::uint64_t rowsRead = 0;
  Money meant, lost;
};
struct alignas(64) CreditedMonth {
  std::uint64_t rowsCredited = 0;
  Money credited, notReported, matchedNobody, readOtherwise;
};

// What the report credits of an amount read: the meant kopecks when single
// precision keeps them (its rounding is no money lost), else the amount read
// to the kopeck.
inline std::int64_t creditedKopecks(float read, std::int64_t meant) {
  return sameAmount(read, meant) ? meant : kopecksOf(read);
}

// Of a sheet row of the batch being credited (whose row as read the batch
// holds), whom it plainly pays. Written by the reading and read by the
// crediting, row after row, so kept small: most of the run's thread's time
// went to writing these notes while they were twice the size.
struct ReadRow {
  std::uint64_t line;
  std::size_t meantPerson;  // the list line, or Finding::kNobody
  std::int64_t meantA, meantB;  // kopecks; 0 for a line whose key is no number, which pays nobody
  // Of the meant person's lookup, taken by the reading, so that the
  // crediting need not fetch it again.
  std::uint32_t meantSlotPlusOne;
  bool meantReported;
  // Where the name column names another listed person: its place among the
  // batch's OtherNamed, else kNoneNamed.
  std::uint32_t otherNamed;
  static constexpr std::uint32_t kNoneNamed = ~std::uint32_t{0};
};
static_assert(sizeof(ReadRow) <= 48);
// The name column of a row, plainly read, when its first word is the
// surname of another listed person than the one the key plainly names.
struct OtherNamed {
  std::string name;
  std::size_t person;
};

// Turns the events of the observed phases into findings. Files are indexed

// Turns the events of the observed phases into findings. Files are indexed
// by position: 0 the list, 1 to 12 the sheets. What it observes stands in
// a file of its own: the list's lines in observed_list.cc, the sheets' rows
// as read in observed_reading.h (and whose each row plainly is in
// observed_reading.cc), their crediting in observed_crediting.h, where each
// file begins and ends in observed_files.cc. The handlers of a sheet row run
// for every row and are inlined into the month pass: whoever runs the
// observer includes observed_reading.h and observed_crediting.h.
class CheckObserver final : public PlainCursor::Resolver {
 public:
  CheckObserver(Findings& findings, std::vector<LineIndex>& lines, std::vector<std::unique_ptr<PlainCursor>>& plain)
      : findings_(findings), lines_(lines), creditFindings_(findings.keepsEvery()), commaCounts_(findings.keepsEvery() ? SIZE_MAX : Findings::kKept), plain_(plain) {}

  const std::vector<ListedPerson>& listed() const { return listed_; }
  // The order of the list's slashed dates, set once the list is opened
  // (listDateOrder); day first until then, or without it.
  void readListDatesIn(const DateOrder& order) { listDateOrder_ = &order; }
  MonthLine month(int month) const {
    const ReadMonth& read = readMonths_[month];
    const CreditedMonth& credited = creditedMonths_[month];
    MonthLine line;
    line.rowsRead = read.rowsRead;
    line.rowsCredited = credited.rowsCredited;
    line.meant = read.meant;
    line.credited = credited.credited;
    line.notReported = credited.notReported;
    line.matchedNobody = credited.matchedNobody;
    line.readOtherwise = credited.readOtherwise + read.lost;
    return line;
  }

  void on(const ListLineRead& e);

  // Where the line, plainly read, means another report than the legacy
  // reading makes of it: the name or insurance number written, whether the
  // person is reported, the insured period. Each difference is told once,
  // with its cause.
  bool compareListLine(const ListLineRead& e, std::uint64_t line, const PlainRow& plain, const MeantPerson& meant,
                       bool shaped);

  void on(const ListEnded& e);

  // Once the sheets are read: each list key read as octal or hexadecimal,
  // an error where the sheets' rows with its decimal reading miss its
  // person or it takes another listed person's key, else a note.
  void tellListKeys();

  // Once the period phase has run on persons: each reported person whose
  // insured period leaves out months the sheets pay, told at the list line.
  void comparePeriods(const Register& persons);

  // Whose each sheet row is: the list line its key plainly names, and
  // another reported person its name column names. Runs on the plain
  // readings' threads, and reads only what the list's lines made. The key's
  // place in its table is fetched some rows ahead, and each person's lookup
  // a pass before it is read.
  void resolve(std::span<PlainRow> rows, std::string_view bytes, std::uint64_t bytesOffset) const override;

  void on(const SheetBegun& e);

  // What the reading notes of a batch's rows for their crediting, which
  // runs on a thread of its own.
  struct BatchNotes {
    std::vector<ReadRow> rows;
    std::vector<OtherNamed> otherNamed;  // see ReadRow::otherNamed
  };
  void on(const BatchReading<BatchNotes>& e) {
    reading_ = &e.notes;
    reading_->rows.clear();
    reading_->otherNamed.clear();
  }
  void on(const BatchCrediting<BatchNotes>& e) {
    credit_ = {&e.notes, e.rows, e.month, static_cast<std::size_t>(e.month)};
  }

  void on(const ColumnEndNotComma& e) { shifts_.push_back(e); }
  void on(const AmountNotRead& e) { skipped_.push_back(e); }

  void on(const SheetRowRead& e);

  // The legacy reading's plain read of the row at offset, of the bytes ahead
  // it holds from there (see readSheetRows): the plain reading made it of
  // the same bytes on its own thread when a row of its begins there and
  // ahead holds all of it; else it is made here.
  std::size_t plainRowAt(std::uint64_t offset, std::string_view ahead, SheetRow& row, int& commas);

  // Rows come in no order of persons: what the rows a little ahead will
  // touch is fetched into the cache now, in two steps: the plain row, which
  // its thread has just written, and then the money of the person it names.
  void prefetchAhead(PlainCursor& cursor);

  // A line the legacy reading never began a row at (the row before took it,
  // or the sheet stopped before it): what it meant to pay is lost.
  void lostRow(const PlainRow& row, bool tell = true);

  // The list line whose person a plainly read key names: the first with it.
  std::size_t meantOwner(const KeyIdentity& key) const {
    static_assert(KeyOwners::kNobody == Finding::kNobody);
    return meantOwners_.find(key);
  }

  // A row's crediting, on the crediting worker: inlined into
  // Register::creditRows, as it was while the observer stood in one file
  // (out of line, pfcheck took 5% more time).
  [[gnu::always_inline]] inline void on(const RowCredited& e);

  // Warns when the row's name column names another listed person than the
  // one its key credits it to: a key with a wrong digit.
  [[gnu::always_inline]] inline void otherPersonNamed(const ReadRow& read, const SheetRow& row, std::size_t credited);

  [[gnu::always_inline]] inline void on(const RowLeftOut& e);

  void on(const SheetEnded& e);

  // Once the files are read whole: where a file stopped being read, and how
  // many of its lines were never read.
  void finish();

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
  // Of the year, both amounts in kopecks, by list line: what the rows
  // plainly pay, and what is credited to the person meant; and by key,
  // what the rows whose key matches nobody pay.
  const std::vector<std::int64_t>& meantMoney() const { return meantMoney_; }
  const std::vector<std::int64_t>& creditedMoney() const { return creditedMoney_; }
  const std::unordered_map<std::int32_t, std::int64_t>& unmatchedMoney() const { return unmatchedMoney_; }
  // With the grid kept, by list line and month: what the rows plainly pay
  // the person, and what of it the report carries to them.
  const std::vector<std::array<Money, 12>>& meantMonths() const { return meantMonths_; }
  const std::vector<std::array<Money, 12>>& carriedMonths() const { return carriedMonths_; }
  const std::vector<std::size_t>& reportedListed() const { return reportedListed_; }

 private:
  Findings& findings_;
  std::vector<LineIndex>& lines_;
  std::vector<ListedPerson> listed_;
  const DateOrder* listDateOrder_ = nullptr;
  std::vector<PersonLookup> lookups_;  // by list line
  std::vector<std::int64_t> meantMoney_, creditedMoney_;  // by list line; see meantMoney()
  // Of a list line whose key is not read in decimal: the key cell, UTF-8.
  std::unordered_map<std::size_t, std::string> writtenKeys_;
  std::vector<std::uint32_t> missedRows_;  // by list line: rows its key plainly names, with amounts, credited elsewhere or to nobody
  std::unordered_map<std::int32_t, std::int64_t> unmatchedMoney_;  // see unmatchedMoney()
  std::vector<std::array<Money, 12>> meantMonths_, carriedMonths_;  // see meantMonths()
  std::vector<std::size_t> reportedListed_;  // by slot: the list line
  KeyOwners reportedByKey_, unreportedByKey_;  // the first list line with a key
  std::vector<SlotMonths> slotMonths_;
  std::vector<std::uint16_t> paidMonths_;  // by slot: bit month - 1 when a row credited the month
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
  // Both sides are written for every row, each on its own thread: each
  // stands on cache lines of its own (sharing one, each row's write on one
  // side waited for the other's).
  alignas(64) Findings creditFindings_;
  Side creditSide_{creditFindings_, Finding::Stage::kCredited};
  alignas(64) Side readSide_{findings_};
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
  alignas(64) std::unordered_map<std::int32_t, std::size_t> keys_;  // of reported persons: the first list line
  std::unordered_map<std::string, std::uint64_t> numbers_;  // insurance numbers likewise
  ReadMonth readMonths_[13];
  CreditedMonth creditedMonths_[13];
  std::size_t file_ = 0;
  int month_ = 0;
  BatchNotes* reading_ = nullptr;  // of the batch being read
  // The batch being credited, on the crediting side.
  struct Credit {
    const BatchNotes* notes = nullptr;
    std::span<const SheetRow> rows;  // as read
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
    bool inLine = false;   // the list's: inside a line read in part (a field of it failed)
  };
  std::uint64_t failedListLine_ = 0;  // the list line whose read failed, or 0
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
