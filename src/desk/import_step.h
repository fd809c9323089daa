#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The page's workbooks step (see steps.h for the others).
namespace desk_steps {

using nlohmann::json;

// A workbook or CSV file dropped on the page, kept in memory; its name is
// the file's own (what the browser sent, less any folder), shown and
// recorded as the source of the lines written from it, never used for a
// file.
struct Upload {
  std::string name;
  std::string bytes;
};

// pfimport's run (runImport) on the uploads, each with its role in
// roles ([{"upload": N, "layout": "list"|"sheet"|"workbook", "month": M,
// "sheet": NAME}]; a workbook alone gives its sheets by what they name, and
// the answer's plan says which file and sheet became which input, and its
// books the sheets of each workbook, which the page gives one by one, each
// as the user picks, or passes over): written
// for the run under names of the program's own in the private folder
// scratch, then removed. dry: what would be written, and nothing is;
// saveColumns: the columns placed by their headings saved in pfimport.toml.
// A role names no upload, or a layout or month the page does not offer, is
// refused before the step (wrongImportRole); no role at all is an answer
// whose status is "nothing", and nothing is read or written.
json import(const std::vector<Upload>& uploads, const json& roles, bool dry, bool saveColumns,
            const std::string& scratch);

// What is wrong with the roles of an import of that many uploads: the
// field's name as the request has it ("roles[2].month"), or "" when
// nothing is.
std::string wrongImportRole(const json& roles, std::size_t uploads);

// pfimport.toml of the data folder, where the user names the columns the
// import could not place by their headings: its text ("" when there is
// none) and the fields' keys with their words.
json columnSettings();

// text checked as the import reads pfimport.toml (parseColumnSettings) and
// saved in the data folder; else the problem, with its line.
json saveColumnSettings(const std::string& text);

}  // namespace desk_steps
