#pragma once

// The sheets' rows as read, observed: inlined into the month pass.

#include "check/check_observer.h"
#include "check/check_texts.h"
#include "check/value_text.h"
#include "system/language.h"

inline void CheckObserver::prefetchAhead(PlainCursor& cursor) {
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

inline void CheckObserver::lostRow(const PlainRow& row, bool tell) {
  using namespace check_texts;
  const MeantRow& meant = row.meant;
  const std::size_t person = row.whose.meantPerson;
  // A line whose key is no number (a total, a heading) pays nobody.
  if (!meant.key.number || (meant.amountA == 0 && meant.amountB == 0)) return;
  const Money amounts{meant.amountA, meant.amountB};
  ReadMonth& facts = readMonths_[month_];
  facts.meant += amounts;
  facts.lost += amounts;
  if (person == Finding::kNobody) return;
  meantMoney_[person] = addKopecks(meantMoney_[person], amounts.both());
  if (keepsSlotMonths_) meantMonths_[person][month_ - 1] += amounts;
  if (!row.whose.meantReported || !tell || !wanted(file_, Rule::kRowNotRead)) return;
  const About about(readSide_, person, month_);
  add(file_, row.line, Rule::kRowNotRead,
      fill(kRowNotRead, {nameOf(listed_[person].name), money(meant.amountA / 100.0), money(meant.amountB / 100.0)}));
}

inline std::size_t CheckObserver::plainRowAt(std::uint64_t offset, std::string_view ahead, SheetRow& row,
                                             int& commas) {
  // The next row the plain reading has: the one a legacy row read begins at,
  // unless the rows before it went astray.
  const PlainRow* next = plain_[file_] ? plain_[file_]->ahead(1) : nullptr;
  if (next != nullptr && next->offset == offset && next->legacy.bytes != 0 && next->legacy.bytes <= ahead.size()) {
    row = next->legacy.row;
    commas = next->legacy.commas;
    return next->legacy.bytes;
  }
  return readPlainSheetRow(ahead, row, commas);
}

inline void CheckObserver::on(const SheetRowRead& e) {
  using namespace check_texts;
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
  // A line whose key is no number (a total, a heading) pays nobody; where
  // the reading stops at it is told as such.
  const bool paying = plain != nullptr && plain->meant.key.number.has_value();
  const Money pays = paying ? Money{meant.amountA, meant.amountB} : Money{};
  std::uint32_t otherNamed = ReadRow::kNoneNamed;
  if (whose.namedPerson != Finding::kNobody) {
    otherNamed = static_cast<std::uint32_t>(reading_->otherNamed.size());
    reading_->otherNamed.push_back({meant.name, whose.namedPerson});
  }
  reading_->rows.push_back({line, meantPerson, pays.first, pays.second, whose.meantSlotPlusOne, meantReported, otherNamed});
  readMonths_[month_].meant += pays;
  if (meantPerson != Finding::kNobody) {
    meantMoney_[meantPerson] += pays.both();
    if (keepsSlotMonths_) meantMonths_[meantPerson][month_ - 1] += pays;
  }
  const About about(readSide_, e.row.personKey, month_);
  const bool tookNextLine = oneLine ? e.endOffset > plain->end
                                    : e.endOffset > e.offset && lines_[file_].lineOf(e.endOffset - 1) > line;
  const bool differs = paying && (!sameAmount(e.row.amountA, meant.amountA) || !sameAmount(e.row.amountB, meant.amountB));
  // A row whose amounts differ is told as such; its comma count would only
  // repeat it.
  // Commas too many that move nothing count as the row's 15.
  if (!tookNextLine && e.commas >= 0 && paying && !differs) {
    commaCounts_.add({line, meant.extraCommasMoveNothing ? 15 : e.commas, e.row});
  }
  if (tookNextLine) {
    add(file_, line, Rule::kRowTookNextLine, tr(kRowTookNextLine));
  } else if (!paying) {
  } else if (differs) {
    // The amounts differ: told once, with the likeliest cause.
    Rule cause = Rule::kAmountDiffers;
    if (plain->quotedComma) {
      cause = Rule::kQuotedCell;
    } else if (meant.nameColumn != 0 || meant.decimalComma) {
      cause = Rule::kDecimalComma;
    } else if (meant.nameMoved != 0) {
      cause = Rule::kCommaCount;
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
  } else if (meant.unclearColumn != 0 && !meant.unclearNegative) {
    // Read alike, as 0: what was meant there nobody can tell.
    if (wanted(file_, Rule::kNoAmountInCell)) {
      add(file_, line, Rule::kNoAmountInCell,
          fill(kNoAmountInCell, {std::to_string(meant.unclearColumn), meant.unclearCell, money(e.row.amountA),
                                 money(e.row.amountB)}));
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
