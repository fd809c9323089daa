#pragma once

#include <cstdio>

struct CheckOptions {
  bool every = false;  // every finding, not five per code and file
};

// Reads the data tree in the working directory as pfreport would, through
// the same readers and phases, and prints on out, in UTF-8, what the rules
// did with the files: findings first, then a summary (each input's size and
// SHA-256, the employer header out.txt will carry, the persons, each month's
// rows and sums, the count of each severity). Writes and creates nothing.
//
// Returns 0 when there is no error and no warning, 1 when there is, and 2
// when the check could not run (the list's folder is missing, a file cannot
// be read), after one line on errors.
int runCheck(const CheckOptions& options, std::FILE* out, std::FILE* errors);
