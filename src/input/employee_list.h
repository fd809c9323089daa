#pragma once

#include "input/field_reader.h"
#include "register/person_record.h"

// Readers of the personnel list. A list line has 25 comma-separated fields:
// key, surname, first name, patronymic, a number, the insurance number,
// document kind, series, number, an empty field, issuer, issue date, eleven
// unused fields, the employment end date and the employment start date.
// The fields are read one after the other with no look back, so a field that
// is longer or shorter than expected shifts what the later reads see; the
// readers never report anything. A target field that a line does not write
// keeps what an earlier line left in it.

// A date as day, separator, month, separator, year. One leading 0 is dropped
// before the day and before the month (08 reads as 8); a year below 100 gets
// 1900 added. When no digit stands where the day, month or year begins, the
// rest of the field and its comma are skipped and the date becomes 0.0.0.
// Nothing after the year is consumed. True when the year was read as a
// number below 100 (so 01 stands for 1901).
bool readDate(FieldReader& reader, CalendarDate& date);

// Surname, first name and patronymic, each up to its comma, at most 39 bytes.
void readPersonName(FieldReader& reader, PersonName& name);

// "123-456-789 01": two groups closed by hyphens, three bytes, one separator
// byte, a check group closed by the comma. A comma at once means no number:
// present 0, the groups keep their values.
void readInsuranceNumber(FieldReader& reader, InsuranceNumber& number);

// Document kind, series (split at a hyphen for kind 1, at a blank for the
// others), number, an empty field, issuer and issue date.
void readIdentityDocument(FieldReader& reader, IdentityDocument& document);

// What readListFields saw that the record does not show.
struct ListLineNotes {
  bool untilTwoDigitYear = false;  // employedUntil's year was written with two digits or fewer
  bool fromTwoDigitYear = false;   // employedFrom's, likewise
};

// The rest of a list line after its key, into record; notes, when given,
// are written too.
void readListFields(FieldReader& reader, PersonRecord& record, ListLineNotes* notes = nullptr);
