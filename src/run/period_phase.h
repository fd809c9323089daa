#pragma once

#include "output/text_writer.h"
#include "register/register.h"

// Phase 3: every registered person's insured period, the reporting year
// clipped by the employment dates; then the summary line with the number of
// persons reported.
void runPeriodPhase(Register& persons, TextWriter& console);
