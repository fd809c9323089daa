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
  std::size_t file;      // index of the file in the check's file list
  std::uint64_t line;    // 1-based; 0 for a finding about the whole file
  Severity severity;
  std::string text;      // UTF-8
  std::string code;      // stable, for scripts and the README
};

// Prints findings as compilers do, "path:line: severity: text [code]", in
// file and line order; without every, at most five per code and file, then
// one line with the count of the rest.
void printFindings(std::vector<Finding> findings, const std::vector<std::string>& paths, bool every,
                   std::FILE* out);
