#pragma once

// Small input trees for whole runs: list lines and sheet rows in CP866 with
// CR LF, and the console lines they give.

#include <string>
#include <vector>

#include "test_support.h"

// A personnel-list line of 25 fields, CP866 with CR LF.
inline std::string listLine(const std::string& key, const std::string& surname, const std::string& firstName,
                     const std::string& patronymic, const std::string& insurance,
                     const std::string& until = "", const std::string& from = "") {
  std::vector<std::string> fields = {key, surname, firstName, patronymic, "1", insurance,
                                     "21", "45 04", "123456", "", "ОВД", "05.03.1999"};
  fields.resize(23);
  fields.push_back(until);
  fields.push_back(from);
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : ",") + field;
  return dosText(line + "\n");
}

// A sheet row: the key and the columns 2 onwards, padded to 15 columns.
inline std::string sheetRow(std::vector<std::string> columns) {
  columns.resize(15);
  std::string row;
  for (const std::string& column : columns) row += column + ",";
  return dosText(row + "\n");
}

// The console lines of months from to to, with nothing credited.
inline std::string monthHeaders(int from, int to) {
  std::string text;
  for (int month = from; month <= to; ++month) text += "\r\n\r\n" + std::to_string(month) + "\r\n";
  return text;
}

inline std::string summary(int count) { return "\r\nAll people: " + std::to_string(count) + "\r\n\r\n"; }

inline const std::string kListPath = "gotprog/ok/cpisok";
