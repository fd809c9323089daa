#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One rule for all: an error when money or a person is left out of the
// report or written wrong; a warning for what is probably unintended but
// changes nothing in the report yet; a note for what is lawful and worth
// knowing.
enum class Severity { kError, kWarning, kNote };

struct Finding {
  static constexpr std::size_t kNobody = ~std::size_t{0};
  std::size_t file;      // index of the file in the check's file list
  std::uint64_t line;    // 1-based; 0 for a finding about the whole file
  Severity severity;
  std::string text;      // UTF-8
  std::string code;      // stable, for scripts and the README
  std::size_t person = kNobody;  // the list line it is about, counted from 0
  int month = 0;                 // 1 to 12 for a finding about a month's row
};

// Findings in file and line order, as they are printed and numbered.
void sortFindings(std::vector<Finding>& findings);

// Prints findings as compilers do, "path:line: severity: text [code]", in
// file and line order; without every, at most five per code and file, then
// one line with the count of the rest.
void printFindings(std::vector<Finding> findings, const std::vector<std::string>& paths, bool every,
                   std::FILE* out);
