#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <memory>

#include <nlohmann/json.hpp>

#include "check/check_report.h"
#include "desk/progress.h"
#include "system/language.h"

// The page's steps, each run on the main thread in the data folder (the
// working directory) by the same library calls as the programs: nothing
// here reads or writes the year's files but through them, apart from the
// folder's facts and the outputs shown. Each gives its answer as JSON for
// the page; texts are in the run's language (system/language.h).
namespace desk_steps {

using nlohmann::json;

// The data folder: its path and what stands there, the list, the twelve
// sheets, pfreport.toml and the outputs, each with its size, time and rows.
json folderState();

// Makes path the data folder; an answer with "problem" when it is no folder.
json chooseFolder(const std::string& path);

// The folders in under ("" the data folder, or the home folder without
// one), for the page to choose from.
json folderChoices(const std::string& under);

// The employer of pfreport.toml, as its reading reads it, or its problem.
json employerState();

// The form's values written as pfreport.toml, once the settings reading
// takes them; else the problem it finds, in its words, and the field.
json saveEmployer(const json& form);

// What the page shows of a check: the report itself and the review page,
// kept for the page's filters, which ask for a few findings at a time.
// Each finding's line is read from its file and decoded when it is asked
// for, not kept (11 MB for a year's 120,000 findings), and only while the
// file is the one the check read: its size and time as they were then.
struct CheckView {
  std::shared_ptr<const CheckReport> report;
  struct Stamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  std::vector<Stamp> stamps;  // of report->paths, by index
  std::shared_ptr<const std::string> page;  // the review page, in gzip's format
  Language language = Language::kEnglish;
};

// pfcheck's run (checkFolder, every finding kept, the grid filled) into
// view; the answer has the counts and what the page filters by: the
// severities, the kinds with their summaries, the files.
json check(CheckView& view);

// The findings of view that pass the filter (severity, code, file as
// their names; person, a text each finding's own text or line must hold,
// without regard to case), at most limit of them from offset, each with
// its rule's summary and fix and its line decoded; how many pass; and the
// files changed since the check, whose lines are neither shown nor
// searched.
json findings(const CheckView& view, const std::string& severity, const std::string& code, const std::string& file,
              const std::string& person, std::size_t offset, std::size_t limit);

// pfreport's run, after a check when errors may stand (errorsConfirmed:
// how many errors the user agreed to report with): its status, the lines
// it told, the console's last lines, out.txt and hand.txt decoded.
json report(long errorsConfirmed);

// The bytes of out.txt or hand.txt (which: "out" or "hand"); false when
// there is none.
bool outputBytes(const std::string& which, std::string& bytes, std::string& name);


}  // namespace desk_steps
