#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "check/findings.h"

// A review page: the year at a glance before the report is filed, as one
// self-contained HTML file (inline CSS and SVG, no script, nothing fetched).
// Texts are UTF-8; the writer escapes every one.

// What a month's cell of a person shows, by precedence: a finding about that
// person and month; pay outside the insured period; pay; no row in a month
// inside the insured period; nothing.
enum class CellKind { kNone, kGap, kPaid, kPaidOutside, kFinding };

struct ReviewPerson {
  std::size_t ordinal = 0;  // in the report, from 1; 0 when not reported
  std::int32_t key = 0;
  std::string name;
  std::string insuranceNumber;
  std::string period;       // "01.03.2001 – 31.08.2001", empty when not reported
  std::string status;       // "reported", or why not
  std::array<double, 12> firstAmounts{};
  std::array<double, 12> secondAmounts{};
  std::array<bool, 12> paid{};
  std::array<bool, 12> inPeriod{};
  std::array<std::size_t, 12> finding{};  // 1 + the index of a finding about the month, 0 for none
  std::size_t personFinding = 0;          // 1 + the index of a finding about the person's line
};

CellKind cellKind(const ReviewPerson& person, int month);  // month 0 to 11

// Both amounts added up: a person's year, or a month over the persons.
struct AmountPair {
  double first = 0, second = 0;
};

// What the person's paid months credit in the year.
AmountPair yearTotals(const ReviewPerson& person);

// One line of the check's month table: what the rows plainly pay the persons
// the list plainly reports (meant), what the report credits, and what of the
// meant money the report does not carry to the person meant.
struct ReviewMonth {
  std::uint64_t rowsRead = 0, rowsCredited = 0;
  AmountPair meant, credited, notCarried;
};

struct ReviewFile {
  std::string path;
  bool exists = false;
  bool notOpened = false;  // the run stopped at it: a link to nothing, a FIFO or a device in its place
  std::uint64_t size = 0;
  std::string sha256;
};

struct ReviewPage {
  std::string date;                        // when the page was made, YYYY-MM-DD
  std::vector<std::string> employerLines;  // the header lines out.txt carries, decoded
  std::vector<ReviewFile> files;
  std::size_t listed = 0, reported = 0;
  std::size_t errors = 0, warnings = 0, notes = 0;
  std::vector<ReviewPerson> persons;  // reported ones in report order, then the others
  std::array<double, 12> totalFirst{}, totalSecond{};  // over the reported persons
  std::array<ReviewMonth, 12> months{};  // the check's month table, January first
  ReviewMonth year;                      // its year line: the months added up
  std::vector<Finding> findings;  // in the order they are numbered
  std::vector<std::string> paths;  // of the findings' files
  // How many findings each code and file had, kept or not; the page lists
  // at most listedPerKind of each and counts the rest.
  std::map<std::pair<std::size_t, std::string>, std::size_t> groupTotals;
  std::size_t listedPerKind = 20;
  std::size_t gridLimit = 2000;   // persons shown in the grid at most, besides those always shown
};

// The page as HTML. Persons with a finding and persons not reported are
// always in the grid; the rest only as far as gridLimit allows, and the page
// says how many are left out. A section with nothing to show is left out
// whole, heading and all. The grid fits a laptop's 1,366 px and prints on A4
// landscape, its header row on every page and no row split across two.
std::string writeReviewPage(const ReviewPage& page);

// Text with &, <, >, " and ' as character references.
std::string escapeHtml(const std::string& text);
