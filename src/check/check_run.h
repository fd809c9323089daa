#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include <string>

#include "check/check_report.h"

struct CheckOptions {
  bool every = false;    // every finding, not five per code and file
  std::string html;      // when given, the review page is written there
  std::string pageDate;  // the review page's date; today when empty
  bool json = false;     // the findings and the summary as one JSON document instead of text
};

// Reads the data tree in the working directory as pfreport would, through
// the same readers and phases, and prints on out, in UTF-8, what the rules
// did with the files: findings first, then a summary (each input's size and
// SHA-256, the employer header out.txt will carry, the persons, each month's
// rows and sums, the count of each severity). Writes and creates nothing.
// An output that cannot be written whole (a full disk, a closed pipe) ends
// the check with status 2 after one line on errors.
// With options.json, prints the same findings and summary on out as one JSON
// document instead (see json_report.h).
//
// With options.html, also writes the review page (see review_page.h) to that
// file, replacing it whole with mode 0600 (it holds insurance numbers), or
// to standard output for "-"; a file that is an input, the settings,
// out.txt or hand.txt is refused, and so is a path where anything but
// nothing or a regular file stands (a symbolic link too).
//
// Returns 0 when there is no error and no warning, 1 when there is, and 2
// when the check could not run (the list's folder is missing, a file cannot
// be read, the page cannot be written, memory ran out), after one line on
// errors.
int runCheck(const CheckOptions& options, std::FILE* out, std::FILE* errors);

// The check itself, for a caller that renders the report its own way: runs
// it in the working directory (as runCheck does, writing nothing) and
// returns what it found, with every finding kept when every, and the grid of
// persons and months filled when withGrid. Throws std::bad_alloc when out of
// memory. fileReached, when given, is set to each input as the run opens it
// (0 the list, 1 to 12 the sheets), and linesRead to the lines of it the
// run has read so far, for a caller that shows the progress (from another
// thread: each is stored once a block of the file is read).
CheckReport checkFolder(bool every, bool withGrid, std::atomic<int>* fileReached = nullptr,
                        std::atomic<std::uint64_t>* linesRead = nullptr);
