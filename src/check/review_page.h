#pragma once

#include <cstddef>
#include <string>

#include "check/check_report.h"

class ByteSink;

// A review page: the year at a glance before the report is filed, as one
// self-contained HTML file (inline CSS and SVG, no script, nothing fetched),
// rendered from a check's report (its grid filled) through HtmlWriter.

struct PageOptions {
  std::string date;               // when the page was made, YYYY-MM-DD
  std::size_t listedPerKind = 20;  // findings of a code and file listed at most; the rest counted
  std::size_t gridLimit = 2000;   // persons shown in the grid at most, besides those always shown
};

// The page as HTML. Persons with a finding and persons not reported are
// always in the grid; the rest only as far as gridLimit allows, and the page
// says how many are left out. A section with nothing to show is left out
// whole, heading and all. The grid fits a laptop's 1,366 px and prints on A4
// landscape, its header row on every page and no row split across two.
std::string writeReviewPage(const CheckReport& report, const PageOptions& options);

// The same page handed to sink a block at a time as it is made, never held
// whole; false when sink refused some of it.
bool writeReviewPage(const CheckReport& report, const PageOptions& options, ByteSink& sink);
