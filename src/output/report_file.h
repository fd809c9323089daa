#pragma once

#include "register/register.h"
#include "run/text_writer.h"

// The pension report in exchange format 02.50: four header lines, then per
// registered person, numbered from 1, the ИНДС line, its НЧСЛ lines and, unless
// a month needs manual handling, the СТАЖ line.
void writeReport(TextWriter& writer, const Register& persons);
