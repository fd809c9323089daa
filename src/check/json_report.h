#pragma once

#include <cstdio>
#include <string>

#include "check/check_report.h"

// pfcheck --json: a check's report as one JSON document, UTF-8, ending with
// a line feed. Its shape is docs/pfcheck.schema.json. Findings come in the
// order and number printFindings shows them; the rest of a code and file are
// counted under "omitted". The document is written as it is made, a finding
// at a time, so that it takes no memory of its own beside the report's.
// Returns whether every byte was written and flushed.
bool writeJsonReport(const CheckReport& report, std::FILE* out);

// The same document as a string (for a caller with no file: the desk, tests).
std::string jsonReport(const CheckReport& report);
