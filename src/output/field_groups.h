#pragma once

#include <span>

#include "register/calendar_date.h"
#include "register/person_record.h"
#include "output/text_writer.h"

// Writers of the field groups that the report, the hand list and the console
// echo share. Quoted fields are enclosed in double quotes; nothing inside is
// escaped, so a quote in a name goes out as it is.

// "dd/mm/yyyy": a 0 before a day or month below 10, the year unpadded.
TextWriter& writeDate(TextWriter& writer, const CalendarDate& date);

// "surname","firstName","patronymic"
TextWriter& writePersonName(TextWriter& writer, const PersonName& name);

// "group1-group2-group3 checkGroup"
TextWriter& writeInsuranceNumber(TextWriter& writer, const InsuranceNumber& number);

// One "НЧСЛ" line per entry, in the order given.
TextWriter& writeAccrualLines(TextWriter& writer, std::span<const AccrualEntry> entries);

// The "СТАЖ" line with the period's start and end.
TextWriter& writeInsuredPeriodLine(TextWriter& writer, const InsuredPeriod& period);
