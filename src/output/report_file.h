#pragma once

#include <cstddef>
#include <span>

#include "output/text_writer.h"
#include "register/employer.h"
#include "register/person_record.h"

// The pension report in exchange format 02.50: four header lines, then per
// registered person, numbered from 1, the ИНДС line, its НЧСЛ lines and, unless
// a month needs manual handling, the СТАЖ line.

// The employer the report carries when no settings name one.
EmployerHeader builtInEmployer();

// The four header lines: the format, the employer, the pack, and the number
// of persons.
void writeReportHeader(TextWriter& writer, const EmployerHeader& employer, std::size_t personCount);

// A person's block in up to three steps, so that a person whose entries come
// in parts can be written part by part: the ИНДС line with the ordinal, the
// НЧСЛ lines of entries, and the СТАЖ line or nothing.
void writePersonHead(TextWriter& writer, std::size_t ordinal, const PersonRecord& person);
void writePersonEnd(TextWriter& writer, const PersonRecord& person);

// The whole block of a person and its entries.
void writePersonBlock(TextWriter& writer, std::size_t ordinal, const PersonRecord& person,
                      std::span<const AccrualEntry> entries);
