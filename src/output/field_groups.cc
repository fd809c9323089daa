/*
 * Writes quoted and comma-separated pieces of lines into a TextWriter, returning it so that calls
 * chain. The accrual lines are composed directly in the writer's buffer between room() and
 * commit(), while the others use its ordinary calls.
 */
#include "output/field_groups.h"

#include <charconv>
#include <cstring>

#include "output/amount_form.h"
#include "output/cp866.h"

namespace {

constexpr Cp866Text kAccrualTag("\"НЧСЛ\",");
constexpr Cp866Text kPeriodTag("\"СТАЖ\",1,");

// Pads 7 to 07; a value above 99 goes out in full.
TextWriter& writeTwoDigits(TextWriter& writer, std::int32_t value) {
  if (value < 10) writer.writeChar('0');
  return writer.writeInteger(value);
}

}  // namespace

// Day 5, month 3, year 2001 gives "05/03/2001".
TextWriter& writeDate(TextWriter& writer, const CalendarDate& date) {
  writer.writeChar('"');
  writeTwoDigits(writer, date.day).writeChar('/');
  writeTwoDigits(writer, date.month).writeChar('/');
  return writer.writeInteger(date.year).writeChar('"');
}

TextWriter& writePersonName(TextWriter& writer, const PersonName& name) {
  return writer.writeChar('"')
      .writeText(name.surname)
      .writeText("\",\"")
      .writeText(name.firstName)
      .writeText("\",\"")
      .writeText(name.patronymic)
      .writeChar('"');
}

TextWriter& writeInsuranceNumber(TextWriter& writer, const InsuranceNumber& number) {
  return writer.writeChar('"')
      .writeText(number.group1)
      .writeChar('-')
      .writeText(number.group2)
      .writeChar('-')
      .writeText(number.group3)
      .writeChar(' ')
      .writeText(number.checkGroup)
      .writeChar('"');
}

// An empty span writes nothing.
TextWriter& writeAccrualLines(TextWriter& writer, std::span<const AccrualEntry> entries) {
  // The longest line: 11 characters hold any 32-bit integer, down to -2147483648, and the single
  // ones are commas.
  constexpr std::size_t kLineMax = kAccrualTag.size + 11 + 1 + kAmountFormMaxSize + 1 + kAmountFormMaxSize +
                                   TextWriter::kLineEnd.size();
  for (const AccrualEntry& entry : entries) {
    char* at = writer.room(kLineMax);
    std::memcpy(at, kAccrualTag.bytes, kAccrualTag.size);
    // ptr is the position just past the last digit, where the comma goes.
    at = std::to_chars(at + kAccrualTag.size, at + kLineMax, entry.entryMonth).ptr;
    *at++ = ',';
    at += formatAmount(entry.amountA, at);
    *at++ = ',';
    at += formatAmount(entry.amountB, at);
    // Bytes placed through room() bypass the line feed translation in writeLongText(), so the line
    // end is copied explicitly.
    std::memcpy(at, TextWriter::kLineEnd.data(), TextWriter::kLineEnd.size());
    writer.commit(at + TextWriter::kLineEnd.size());
  }
  return writer;
}

TextWriter& writeInsuredPeriodLine(TextWriter& writer, const InsuredPeriod& period) {
  writer.writeText(kPeriodTag);
  writeDate(writer, period.periodStart).writeChar(',');
  writeDate(writer, period.periodEnd);
  // Fields 15 and 16 are the fixed text 0.00, not amounts.
  return writer.writeText(",\"\",\"\",\"\",0,0,\"\",\"\",0,0,\"\",0.00,0.00\n");
}
