#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "check/rules.h"

struct Finding {
  static constexpr std::size_t kNobody = ~std::size_t{0};
  // Made from its rule's row: the code and the severity come from there.
  Finding(std::size_t file, std::uint64_t line, Rule rule, std::string text, std::size_t person = kNobody,
          int month = 0)
      : file(file), line(line), rule(rule), severity(ruleRow(rule).severity), text(std::move(text)),
        code(ruleRow(rule).code), person(person), month(month) {}

  std::size_t file;      // index of the file in the check's file list
  std::uint64_t line;    // 1-based; 0 for a finding about the whole file
  Rule rule;
  Severity severity;
  std::string text;      // UTF-8
  std::string code;      // stable, for scripts and the README
  std::size_t person;    // the list line it is about, counted from 0
  int month;             // 1 to 12 for a finding about a month's row
  // Among the findings of one line: those of the row's reading come first,
  // then those of its crediting, then those told where a file ends.
  enum class Stage : std::uint8_t { kRead, kCredited, kAtEnd };
  Stage stage = Stage::kRead;
};

// Findings in file and line order, as they are printed and numbered; those
// of one line by stage, then in the order they were made.
void sortFindings(std::vector<Finding>& findings);

// The findings of a check. Unless every one is wanted, at most kKept of a
// code and file are kept (a year's sheets can give millions of notes); the
// rest are only counted.
class Findings {
 public:
  static constexpr std::size_t kKept = 1000;
  explicit Findings(bool every) : every_(every) {}
  bool keepsEvery() const { return every_; }

  void add(Finding finding);
  // Whether a finding of a code and file made now would be kept; when not,
  // count() tells of it without its text.
  bool keeps(std::size_t file, Rule rule) const { return every_ || total(file, rule) < kKept; }
  void count(std::size_t file, Rule rule) {
    ++bySeverity_[static_cast<int>(ruleRow(rule).severity)];
    ++totalOf(file, rule);
  }
  // The findings kept, in the order they were made, or after sort() in the
  // order of sortFindings.
  const std::vector<Finding>& kept() const { return kept_; }
  void sort() { sortFindings(kept_); }
  // Takes in the findings of other, made of other rules than these.
  void join(Findings&& other);
  // How many findings of a rule, or code, and file were made, kept or not.
  std::size_t total(std::size_t file, Rule rule) const {
    return file < totals_.size() ? totals_[file][static_cast<std::size_t>(rule)] : 0;
  }
  std::size_t total(std::size_t file, const std::string& code) const;
  std::size_t total(Severity severity) const { return bySeverity_[static_cast<int>(severity)]; }

 private:
  bool every_;
  std::vector<Finding> kept_;
  // By file, then by rule: asked for nearly every row of a sheet.
  std::vector<std::vector<std::size_t>> totals_;
  std::size_t& totalOf(std::size_t file, Rule rule) {
    if (file >= totals_.size()) totals_.resize(file + 1, std::vector<std::size_t>(ruleTable().size()));
    return totals_[file][static_cast<std::size_t>(rule)];
  }
  std::size_t bySeverity_[3] = {};
};

// How many findings of a code and file are shown without every.
constexpr std::size_t kFindingsShown = 5;

// Prints sorted findings as compilers do, "path:line: severity: text
// [code]", in file and line order; without every, at most five per code and file, then
// one line with the count of the rest.
// source, where given, names the spreadsheet row a finding's line came from
// ("(oct.csv, row 8)"), printed after the place; "" for none.
void printFindings(const Findings& findings, const std::vector<std::string>& paths, bool every, std::FILE* out,
                   const std::function<std::string(const Finding&)>& source = nullptr);
