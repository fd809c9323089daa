#include "workbook_writers.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// The folder of this run's workbooks, removed when the tests end.
struct Folder {
  fs::path path;
  Folder() {
#ifdef _WIN32
    const long id = 0;
#else
    const long id = static_cast<long>(getpid());
#endif
    path = fs::temp_directory_path() / ("pfreport-workbooks-" + std::to_string(id));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const fs::path& folder() {
  static Folder made;
  return made.path;
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

void write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A1 references in a formula written [.A1], as OpenDocument formulas are.
std::string odsFormula(const std::string& formula) {
  std::string out = "of:=";
  for (std::size_t i = 0; i < formula.size();) {
    std::size_t j = i;
    while (j < formula.size() && formula[j] >= 'A' && formula[j] <= 'Z') ++j;
    std::size_t k = j;
    while (k < formula.size() && formula[k] >= '0' && formula[k] <= '9') ++k;
    if (j > i && k > j) {
      out += "[." + formula.substr(i, k - i) + "]";
      i = k;
    } else {
      out += formula[i++];
    }
  }
  return out;
}

const char* kFodsStyles = R"(<office:automatic-styles>
<number:number-style style:name="dN2"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
<number:number-style style:name="dN3"><number:number number:decimal-places="3" number:min-decimal-places="3" number:min-integer-digits="1"/></number:number-style>
<number:percentage-style style:name="dP1"><number:number number:decimal-places="1" number:min-decimal-places="1" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
<number:date-style style:name="dD"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
<number:date-style style:name="dDL"><number:day/><number:text> </number:text><number:month number:textual="true" number:style="long"/><number:text> </number:text><number:year number:style="long"/></number:date-style>
<style:style style:name="N2" style:family="table-cell" style:data-style-name="dN2"/>
<style:style style:name="N3" style:family="table-cell" style:data-style-name="dN3"/>
<style:style style:name="P1" style:family="table-cell" style:data-style-name="dP1"/>
<style:style style:name="D" style:family="table-cell" style:data-style-name="dD"/>
<style:style style:name="DL" style:family="table-cell" style:data-style-name="dDL"/>
</office:automatic-styles>
)";

std::string odsCell(const IntendedCell& cell, int spanned) {
  std::ostringstream out;
  out.precision(17);
  out << "<table:table-cell";
  if (spanned > 1) out << " table:number-columns-spanned=\"" << spanned << "\"";
  if (!cell.style.empty()) out << " table:style-name=\"" << cell.style << "\"";
  using Write = IntendedCell::Write;
  switch (cell.write) {
    case Write::kText:
      out << " office:value-type=\"string\"><text:p>" << escaped(cell.text) << "</text:p>";
      break;
    case Write::kRichText: {
      // The text's second half in a span of its own: a run of rich text.
      const std::size_t half = cell.text.size() / 2 / 2 * 2;  // a whole Cyrillic letter is two bytes
      out << " office:value-type=\"string\"><text:p>" << escaped(cell.text.substr(0, half))
          << "<text:span text:style-name=\"T1\">" << escaped(cell.text.substr(half)) << "</text:span></text:p>";
      break;
    }
    case Write::kNumber:
      out << " office:value-type=\"" << (cell.style == "P1" ? "percentage" : "float") << "\" office:value=\""
          << cell.value << "\">";
      break;
    case Write::kDate:
      out << " office:value-type=\"date\" office:date-value=\"" << cell.text << "\">";
      break;
    case Write::kFormula:
      out << " table:formula=\"" << escaped(odsFormula(cell.text)) << "\" office:value-type=\"float\" office:value=\""
          << cell.value << "\">";
      break;
    case Write::kError:
      // No value: LibreOffice computes it on loading, an error.
      out << " table:formula=\"" << escaped(odsFormula(cell.text)) << "\">";
      break;
  }
  out << "</table:table-cell>";
  return out.str();
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace

std::string flatOds(const IntendedWorkbook& book) {
  std::string out =
      R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
)";
  out += kFodsStyles;
  out += "<office:body><office:spreadsheet>\n";
  for (const IntendedSheet& sheet : book.sheets) {
    out += "<table:table table:name=\"" + escaped(sheet.name) + "\">\n";
    std::map<int, std::map<int, const IntendedCell*>> rows;
    for (const IntendedCell& cell : sheet.cells) rows[cell.row][cell.column] = &cell;
    int next = 1;
    for (const auto& [number, cells] : rows) {
      if (number > next) {
        out += "<table:table-row table:number-rows-repeated=\"" + std::to_string(number - next) +
               "\"><table:table-cell/></table:table-row>\n";
      }
      int times = 1;
      for (const auto& [row, repeat] : sheet.repeated) {
        if (row == number) times = repeat;
      }
      out += "<table:table-row";
      if (times > 1) out += " table:number-rows-repeated=\"" + std::to_string(times) + "\"";
      out += ">";
      int column = 0;
      for (const auto& [at, cell] : cells) {
        if (at < column) continue;  // covered by a merge
        if (at > column) {
          out += "<table:table-cell table:number-columns-repeated=\"" + std::to_string(at - column) + "\"/>";
        }
        int spanned = 1;
        for (const auto& [row, first, last] : sheet.merged) {
          if (row == number && first == at) spanned = last - first + 1;
        }
        out += odsCell(*cell, spanned);
        for (int covered = 1; covered < spanned; ++covered) out += "<table:covered-table-cell/>";
        column = at + spanned;
      }
      out += "</table:table-row>\n";
      next = number + times;
    }
    out += "</table:table>\n";
  }
  out += "</office:spreadsheet></office:body></office:document>\n";
  return out;
}

std::string libreOfficeMissing() {
#ifdef _WIN32
  return "the workbooks are made by LibreOffice in the Linux build's run";
#else
  if (!run("command -v soffice >/dev/null 2>&1")) return "no soffice: libreoffice-calc-nogui is not installed (scripts/install-deps.sh)";
  return {};
#endif
}

std::string openpyxlMissing() {
#ifdef _WIN32
  return "the workbooks are made by openpyxl in the Linux build's run";
#else
  if (!run("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1")) {
    return "no openpyxl: python3-openpyxl is not installed (scripts/install-deps.sh)";
  }
  return {};
#endif
}

std::vector<std::string> savedByLibreOffice(const std::vector<IntendedWorkbook>& books, const std::string& format) {
  static std::map<std::string, std::vector<std::string>> made;
  std::string key = format;
  for (const IntendedWorkbook& book : books) key += "/" + book.name;
  if (const auto found = made.find(key); found != made.end()) return found->second;
  const fs::path source = folder() / ("fods-" + std::to_string(made.size()));
  const fs::path out = folder() / ("out-" + std::to_string(made.size()));
  fs::create_directories(source);
  std::string command = "soffice -env:UserInstallation=file://" + (folder() / "profile").string() +
                        " --headless --convert-to " + format + " --outdir " + out.string();
  std::vector<std::string> paths;
  for (const IntendedWorkbook& book : books) {
    write(source / (book.name + ".fods"), flatOds(book));
    command += " " + (source / (book.name + ".fods")).string();
    paths.push_back((out / (book.name + "." + format)).string());
  }
  run(command + " >" + (folder() / "soffice.log").string() + " 2>&1");
  made[key] = paths;
  return paths;
}

std::string savedByOpenpyxl(const IntendedWorkbook& book, bool keepFormulas) {
  static std::map<std::string, std::string> made;
  const std::string key = book.name + (keepFormulas ? "+formulas" : "");
  if (const auto found = made.find(key); found != made.end()) return found->second;
  std::ostringstream script;
  script.precision(17);
  script << "import datetime, openpyxl\n"
            "from openpyxl.utils.datetime import CALENDAR_MAC_1904\n"
            "formats = {'N2': '#,##0.00', 'N3': '0.000', 'P1': '0.0%', 'D': 'DD.MM.YYYY', 'DL': 'D MMMM YYYY', '': 'General'}\n"
            "book = openpyxl.Workbook()\n"
            "book.remove(book.active)\n";
  if (book.dateSystem1904) script << "book.epoch = CALENDAR_MAC_1904\n";
  auto quoted = [](const std::string& text) {
    std::string out = "'";
    for (char c : text) {
      if (c == '\'' || c == '\\') out += '\\';
      out += c;
    }
    return out + "'";
  };
  for (const IntendedSheet& sheet : book.sheets) {
    script << "sheet = book.create_sheet(" << quoted(sheet.name) << ")\n";
    for (const IntendedCell& cell : sheet.cells) {
      int times = 1;
      for (const auto& [row, repeat] : sheet.repeated) {
        if (row == cell.row) times = repeat;
      }
      for (int copy = 0; copy < times; ++copy) {
        script << "c = sheet.cell(row=" << cell.row + copy << ", column=" << cell.column + 1 << ")\n";
        using Write = IntendedCell::Write;
        switch (cell.write) {
          case Write::kText:
          case Write::kRichText:
            script << "c.value = " << quoted(cell.text) << "\n";
            break;
          case Write::kNumber:
            script << "c.value = " << cell.value << "\n";
            break;
          case Write::kDate:
            script << "c.value = datetime.date.fromisoformat(" << quoted(cell.text) << ")\n";
            break;
          case Write::kFormula:
            if (keepFormulas) {
              script << "c.value = " << quoted("=" + cell.text) << "\n";
            } else {
              script << "c.value = " << cell.value << "\n";
            }
            break;
          case Write::kError:
            script << "c.value = '#DIV/0!'\n";
            break;
        }
        script << "c.number_format = formats[" << quoted(cell.style) << "]\n";
      }
    }
    for (const auto& [row, first, last] : sheet.merged) {
      script << "sheet.merge_cells(start_row=" << row << ", start_column=" << first + 1 << ", end_row=" << row
             << ", end_column=" << last + 1 << ")\n";
    }
  }
  const fs::path path = folder() / (key + ".xlsx");
  script << "book.save(" << quoted(path.string()) << ")\n";
  const fs::path scriptPath = folder() / (key + ".py");
  write(scriptPath, script.str());
  run("/usr/bin/python3 " + scriptPath.string() + " >" + (folder() / "openpyxl.log").string() + " 2>&1");
  made[key] = path.string();
  return path.string();
}
