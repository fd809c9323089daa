#include "input/employee_list.h"

#include "input/char_class.h"

namespace {

constexpr std::size_t kListSkip = 500;
constexpr std::size_t kDateSkip = 100;

void dropZero(FieldReader& reader) {
  char scratch;
  if (reader.peekChar() == '0') reader.readChar(scratch);
}

void dropSeparator(FieldReader& reader) {
  char scratch;
  reader.readChar(scratch);
}

}  // namespace

bool readDate(FieldReader& reader, CalendarDate& date) {
  auto unreadable = [&] {
    reader.skipField(kDateSkip, ',');
    date = CalendarDate(0, 0, 0);
    return false;
  };
  // For the day the digit test comes after the drop of a 0; for the month it
  // comes before, so a month written as a lone 0 fails the month read.
  dropZero(reader);
  if (!isDigit(reader.peekChar())) return unreadable();
  reader.readInteger(date.day);
  dropSeparator(reader);
  if (!isDigit(reader.peekChar())) return unreadable();
  dropZero(reader);
  reader.readInteger(date.month);
  dropSeparator(reader);
  if (!isDigit(reader.peekChar())) return unreadable();
  reader.readInteger(date.year);
  if (date.year >= 100) return false;
  date.year += 1900;
  return true;
}

void readPersonName(FieldReader& reader, PersonName& name) {
  reader.readFieldTo(name.surname, sizeof name.surname, ',');
  reader.readFieldTo(name.firstName, sizeof name.firstName, ',');
  reader.readFieldTo(name.patronymic, sizeof name.patronymic, ',');
}

void readInsuranceNumber(FieldReader& reader, InsuranceNumber& number) {
  if (reader.peekChar() == ',') {
    number.present = 0;
    dropSeparator(reader);
    return;
  }
  number.present = 1;
  reader.readFieldTo(number.group1, sizeof number.group1, '-');
  reader.readFieldTo(number.group2, sizeof number.group2, '-');
  // The third group is read with capacity 4 (three bytes), one less than its
  // field holds.
  reader.readFieldBefore(number.group3, 4, '\n');
  // exactly one separator byte, whitespace or not
  reader.setSkipWhitespace(false);
  dropSeparator(reader);
  reader.setSkipWhitespace(true);
  reader.readFieldTo(number.checkGroup, sizeof number.checkGroup, ',');
}

void readIdentityDocument(FieldReader& reader, IdentityDocument& document) {
  dropZero(reader);
  reader.readInteger(document.kind);
  dropSeparator(reader);
  reader.readFieldTo(document.series1, sizeof document.series1, document.kind == 1 ? '-' : ' ');
  reader.readFieldTo(document.series2, sizeof document.series2, ',');
  reader.readFieldTo(document.number, sizeof document.number, ',');
  dropSeparator(reader);  // the comma of the empty field 10
  reader.readFieldTo(document.issuer, sizeof document.issuer, ',');
  readDate(reader, document.issueDate);
  dropSeparator(reader);
}

void readListFields(FieldReader& reader, PersonRecord& record, ListLineNotes* notes) {
  ListLineNotes scratch;
  if (notes == nullptr) notes = &scratch;
  reader.skipField(kListSkip, ',');
  readPersonName(reader, record.name);
  reader.readInteger(record.numberAfterName);
  dropSeparator(reader);
  readInsuranceNumber(reader, record.insuranceNumber);
  readIdentityDocument(reader, record.identityDocument);
  for (int field = 13; field <= 23; ++field) reader.skipField(kListSkip, ',');

  if (isDigit(reader.peekChar())) {
    record.employedUntilPresent = 1;
    notes->untilTwoDigitYear = readDate(reader, record.employedUntil);
    dropSeparator(reader);
  } else {
    record.employedUntilPresent = 0;
    reader.skipField(kListSkip, ',');
  }
  if (isDigit(reader.peekChar())) {
    // The line end is left for the next key read to pass over.
    record.employedFromPresent = 1;
    notes->fromTwoDigitYear = readDate(reader, record.employedFrom);
  } else {
    record.employedFromPresent = 0;
    reader.skipField(kListSkip, '\n');
  }
}
