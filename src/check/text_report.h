#pragma once

#include <cstdio>

#include "check/check_report.h"

// pfcheck's text: the findings as compilers print them (printFindings),
// then the summary: each input's size and SHA-256, the employer header
// out.txt will carry, the persons, each month's rows and money and the year,
// whose money is not carried, and the count of each severity. Returns
// whether every byte was written and flushed.
bool writeTextReport(const CheckReport& report, std::FILE* out);
