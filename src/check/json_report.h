#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/findings.h"

// pfcheck --json: the findings and the summary of a check as one JSON
// document, fed the same data the text is printed from. Its shape is
// docs/pfcheck.schema.json.
struct JsonReport {
  struct File {
    std::string path;
    bool read = true;  // false when the run stopped before it
    bool exists = false;
    std::uint64_t size = 0;
    std::string sha256;
  };
  struct Money {
    double first = 0, second = 0;
  };
  struct Month {
    std::uint64_t rowsRead = 0, rowsCredited = 0;
    Money meant, credited, notCarried;
  };

  std::vector<std::string> paths;  // of the files findings name, by index
  bool every = false;              // every finding shown, not five per code and file
  std::vector<File> files;
  // The employer and pack lines out.txt will carry, decoded, and the
  // settings file they come from (empty for the built-in employer); none
  // when the run stops before it would write out.txt.
  std::optional<std::vector<std::string>> employerLines;
  std::string employerFrom;
  std::size_t listed = 0, reported = 0, withoutInsuranceNumber = 0, hiredAfterYear = 0, leftBeforeYear = 0;
  Month months[12];
  Month year;
  std::size_t errors = 0, warnings = 0, notes = 0;
};

// The document, UTF-8, ending with a line feed, of sorted findings
// (Findings::sort). Findings come in the order
// and number printFindings shows them; the rest of a code and file are
// counted under "omitted".
std::string writeJsonReport(const JsonReport& report, const Findings& all);
