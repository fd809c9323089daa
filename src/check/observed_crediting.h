#pragma once

// The sheets' rows as credited, observed: inlined into the month pass.

#include <cmath>
#include <cstdlib>

#include "check/check_observer.h"
#include "check/check_texts.h"
#include "check/value_text.h"
#include "output/amount_form.h"
#include "system/language.h"

// Whether the report writes amount otherwise than its value in kopecks: its
// form has six significant digits.
inline bool roundedInReport(float amount) {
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

inline void CheckObserver::on(const RowCredited& e) {
  using namespace check_texts;
  if (keepsSlotMonths_) {
    if (slotMonths_.size() <= e.credit.slot) slotMonths_.resize(e.credit.slot + 1);
    SlotMonths& slot = slotMonths_[e.credit.slot];
    slot.months[credit_.month - 1].first += e.credit.entry.amountA;
    slot.months[credit_.month - 1].second += e.credit.entry.amountB;
    slot.paid |= static_cast<std::uint16_t>(1u << (credit_.month - 1));
  }
  if (e.credit.slot < paidMonths_.size()) paidMonths_[e.credit.slot] |= static_cast<std::uint16_t>(1u << (credit_.month - 1));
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
  const Money amounts{creditedKopecks(e.credit.entry.amountA, read.meantA),
                      creditedKopecks(e.credit.entry.amountB, read.meantB)};
  facts.credited += amounts;
  facts.readOtherwise += Money{read.meantA, read.meantB} - amounts;
  const ListedPerson& person = listed_[credited];

  if (read.meantPerson == credited) {
    creditedMoney_[credited] = addKopecks(creditedMoney_[credited], amounts.both());
    if (keepsSlotMonths_) carriedMonths_[credited][credit_.month - 1] += amounts;
    otherPersonNamed(read, credit_.rows[e.row], credited);
  } else {
    if (read.meantPerson != Finding::kNobody) ++missedRows_[read.meantPerson];
    if (wanted(creditSide_, credit_.file, Rule::kCreditedToAnotherPerson)) {
      const std::string meant = read.meantPerson == Finding::kNobody
                                    ? std::string(tr(kNobodyInList))
                                    : fill(kPersonOfLine, {nameOf(listed_[read.meantPerson].name),
                                                           std::to_string(listed_[read.meantPerson].line)});
      add(creditSide_, credit_.file, read.line, Rule::kCreditedToAnotherPerson,
          fill(kCreditedTo,
               {nameOf(person.name), std::to_string(person.line), std::to_string(credit_.rows[e.row].personKey), meant}));
    }
  }
  for (float amount : {e.credit.entry.amountA, e.credit.entry.amountB}) {
    if (!roundedInReport(amount) || !wanted(creditSide_, credit_.file, Rule::kAmountRounded)) continue;
    char form[kAmountFormMaxSize + 1];
    form[formatAmount(amount, form)] = 0;
    add(creditSide_, credit_.file, credit_.notes->rows[e.row].line, Rule::kAmountRounded,
        fill(kAmountRounded, {money(amount), nameOf(person.name), monthName(credit_.month), form}));
  }
}

inline void CheckObserver::otherPersonNamed(const ReadRow& read, const SheetRow& row, std::size_t credited) {
  using namespace check_texts;
  if (read.otherNamed == ReadRow::kNoneNamed || !wanted(creditSide_, credit_.file, Rule::kKeyNamesOtherPerson)) return;
  const OtherNamed& other = credit_.notes->otherNamed[read.otherNamed];
  add(creditSide_, credit_.file, read.line, Rule::kKeyNamesOtherPerson,
      fill(kKeyNamesOther, {std::to_string(row.personKey), nameOf(listed_[credited].name), other.name,
                            nameOf(listed_[other.person].name), std::to_string(listed_[other.person].line)}));
}

inline void CheckObserver::on(const RowLeftOut& e) {
  using namespace check_texts;
  const ReadRow& read = credit_.notes->rows[e.row];
  const SheetRow& row = credit_.rows[e.row];
  const About about(creditSide_, row.personKey, credit_.month);
  // Why what the row plainly pays is not carried: its key's person is not
  // reported, or nobody has it; a row with no first amount is read otherwise.
  std::size_t unreported = KeyOwners::kNobody;
  const Money meant{read.meantA, read.meantB};
  if (e.reason == RowLeftOut::Reason::kNoPerson) unreported = unreportedByKey_.find(row.personKey);
  if (meant.first != 0 || meant.second != 0) {
    CreditedMonth& facts = creditedMonths_[credit_.month];
    if (e.reason == RowLeftOut::Reason::kNoFirstAmount) {
      facts.readOtherwise += meant;
    } else if (unreported != KeyOwners::kNobody) {
      facts.notReported += meant;
    } else {
      facts.matchedNobody += meant;
      unmatchedMoney_[row.personKey] = addKopecks(unmatchedMoney_[row.personKey], meant.both());
    }
  }
  if (row.amountA == 0.0f && row.amountB == 0.0f) return;
  auto amounts = [&] { return fill(kAmountsLeftOut, {money(row.amountA), money(row.amountB)}); };
  if (e.reason == RowLeftOut::Reason::kNoFirstAmount) {
    if (!wanted(creditSide_, credit_.file, Rule::kNoFirstAmount)) return;
    add(creditSide_, credit_.file, read.line, Rule::kNoFirstAmount, fill(kNoFirstAmount, {money(row.amountB)}));
    return;
  }
  if (unreported != KeyOwners::kNobody) {
    if (!wanted(creditSide_, credit_.file, Rule::kRowOfUnreportedPerson)) return;
    const ListedPerson& person = listed_[unreported];
    add(creditSide_, credit_.file, read.line, Rule::kRowOfUnreportedPerson,
        fill(kKeyOfUnreported, {std::to_string(row.personKey), nameOf(person.name), std::to_string(person.line),
                                reasonOf(person.selection, genderOf(person.name)), amounts()}));
    return;
  }
  if (read.meantPerson != Finding::kNobody) ++missedRows_[read.meantPerson];
  if (!wanted(creditSide_, credit_.file, Rule::kUnmatchedKey)) return;
  if (auto written = writtenKeys_.find(read.meantPerson); written != writtenKeys_.end()) {
    // The key is a listed person's as plainly written: the list's reading
    // of that line's key is why it matches nobody.
    const ListedPerson& person = listed_[read.meantPerson];
    add(creditSide_, credit_.file, read.line, Rule::kUnmatchedKey,
        fill(kKeyMatchesNobodyAsRead, {std::to_string(row.personKey), std::to_string(person.line),
                                       written->second,
                                       std::to_string(person.key), amounts()}));
    return;
  }
  add(creditSide_, credit_.file, read.line, Rule::kUnmatchedKey,
      fill(kKeyMatchesNobody, {std::to_string(row.personKey), amounts()}));
}
