/*
 * Turns tables of intended cells into real workbook files for the tests to read back. The tables
 * are built in memory once; flatOds renders one as XML text, which savedByLibreOffice gives to
 * soffice, while savedByOpenpyxl generates a Python script from the same kind of table and runs
 * it. Both hand back a path and remember it in a static map, so asking again starts no program.
 * Scratch files live in a folder removed at exit, but LibreOffice's results are moved to a cache
 * that outlives the process. Ask libreOfficeMissing or openpyxlMissing first, since a path is
 * returned without a check that its file exists.
 */
#include "workbook_writers.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
    // The process id keeps test processes that run side by side out of each other's folders.
    const long id = static_cast<long>(getpid());
#endif
    path = fs::temp_directory_path() / ("pfreport-workbooks-" + std::to_string(id));
    // A process that died before its destructor ran may have left a folder under the same id; its
    // files must not mix with the new ones.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const fs::path& folder() {
  // Made on the first call and destroyed at normal exit, so a process that saves no workbook
  // creates no folder.
  static Folder made;
  return made.path;
}

std::string escaped(const std::string& text) {
  std::string out;
  // One pass over the input, so the ampersand of an entity just added is not escaped again: a<b
  // gives a&lt;b. The bytes of Cyrillic letters in UTF-8 match none of the four characters and
  // pass through unchanged.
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
  // Binary mode keeps line ends as they are given. The stream is flushed and closed on return, so
  // a program started next reads the whole text.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A1 references in a formula written [.A1], as OpenDocument formulas are.
std::string odsFormula(const std::string& formula) {
  std::string out = "of:=";
  for (std::size_t i = 0; i < formula.size();) {
    // From i, j runs past capital letters and k past the digits after them; both runs must be
    // non-empty to make a reference. B3*0.011521866666 becomes of:=[.B3]*0.011521866666, and 1/0,
    // which has no letters, is copied character by character.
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

// The cell style names here are the values IntendedCell::style may take, and savedByOpenpyxl has a
// format for each in its own table, so a new style must be added in both. B14 shares the date
// style of D here; only openpyxl gives it a different format.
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
<style:style style:name="B14" style:family="table-cell" style:data-style-name="dD"/>
</office:automatic-styles>
)";

std::string odsCell(const IntendedCell& cell, int spanned) {
  std::ostringstream out;
  // Seventeen significant digits bring back the same double when parsed. The default of six would
  // write 172.82999999 as 172.83.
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
      // The cut is made in bytes, rounded down to an even number: Петрова has 14 bytes, 14 / 2 / 2
      // * 2 is 6, so the parts are Пет and рова. The text must be all two-byte letters, or the cut
      // can fall inside one.
      out << " office:value-type=\"string\"><text:p>" << escaped(cell.text.substr(0, half))
          << "<text:span text:style-name=\"T1\">" << escaped(cell.text.substr(half)) << "</text:span></text:p>";
      break;
    }
    case Write::kNumber:
      // The value stays a fraction for a percentage too: 0.125 in style P1 is shown as 12.5%.
      out << " office:value-type=\"" << (cell.style == "P1" ? "percentage" : "float") << "\" office:value=\""
          << cell.value << "\">";
      break;
    case Write::kDate:
      // A date is taken from the text field in ISO form; the value field plays no part in it.
      out << " office:value-type=\"date\" office:date-value=\"" << cell.text << "\">";
      break;
    case Write::kFormula:
      // The reference brackets are added before the XML escaping, so that the formula as a whole
      // is fit for an attribute.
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

// True only when the command ran and exited with status zero.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

using Write = IntendedCell::Write;
// The kinds of workbook/sheet_rows.h, as ints.
namespace K {
// These numbers must be kept equal to the enumerators by hand, since only plain ints are stored in
// readKind.
constexpr int kText = 1, kNumber = 2, kDate = 3, kError = 5;
}

// One table of intended values, written by each writer and read back.
IntendedWorkbook cellsWorkbook() {
  IntendedWorkbook book{"cells", {}};
  IntendedSheet month{"Январь", {}};
  auto cell = [&](int row, int column, Write write, std::string text, double value, std::string style,
                  std::string read, int kind) {
    // The values are matched to IntendedCell's fields by position. Text, style and read are all
    // strings, so swapping those fields in the struct would still compile and give wrong tables.
    month.cells.push_back({row, column, write, std::move(text), value, std::move(style), std::move(read),
                           kind});
  };
  cell(1, 0, Write::kText, "Ведомость за январь 2001 г.", 0, "", "Ведомость за январь 2001 г.", K::kText);
  // Columns 0 to 3 of row 1, both ends included: the title spans four cells.
  month.merged.emplace_back(1, 0, 3);
  cell(2, 0, Write::kText, "Таб. №", 0, "", "Таб. №", K::kText);
  cell(2, 1, Write::kText, "Начислено", 0, "", "Начислено", K::kText);
  month.merged.emplace_back(2, 1, 2);
  cell(3, 0, Write::kNumber, "", 15, "", "15", K::kNumber);
  cell(3, 1, Write::kNumber, "", 15000, "N2", "15000.00", K::kNumber);
  // B3 is the 15000 in the cell before. The product, 172.82799999, and the result given here both
  // round to 172.83, so the expected text holds whether a program recalculates the formula or
  // keeps the stored result.
  cell(3, 2, Write::kFormula, "B3*0.011521866666", 172.82999999, "N2", "172.83", K::kNumber);
  cell(3, 3, Write::kNumber, "", 1.2345, "N3", "1.235", K::kNumber);
  cell(3, 4, Write::kDate, "2001-03-15", 0, "D", "15.03.2001", K::kDate);
  cell(3, 5, Write::kDate, "1935-12-01", 0, "DL", "01.12.1935", K::kDate);
  cell(3, 6, Write::kText, "Иванов", 0, "", "Иванов", K::kText);
  cell(3, 7, Write::kRichText, "Петрова", 0, "", "Петрова", K::kText);
  cell(3, 8, Write::kError, "1/0", 0, "", "#DIV/0!", K::kError);
  // Digits stored as text must keep their leading zeros; read as a number this would be 7.
  cell(3, 9, Write::kText, "007", 0, "", "007", K::kText);
  cell(3, 10, Write::kNumber, "", 0.125, "P1", "12.5%", K::kNumber);
  // The nearest double to 2.675 lies slightly below it, so rounding the binary value gives 2.67.
  // Expecting 2.68 asks the reader to round the decimal digits, as a spreadsheet shows them.
  cell(3, 11, Write::kNumber, "", 2.675, "N2", "2.68", K::kNumber);
  // A built-in date format (openpyxl writes mm-dd-yy as the format of id 14).
  cell(3, 12, Write::kDate, "2001-12-31", 0, "B14", "31.12.2001", K::kDate);
  cell(4, 0, Write::kNumber, "", 16, "", "16", K::kNumber);
  cell(4, 1, Write::kNumber, "", 100, "N2", "100.00", K::kNumber);
  // Rows 4, 5 and 6 all hold the two cells listed for row 4.
  month.repeated.emplace_back(4, 3);
  // Past a million empty rows, written by ods as one element.
  cell(1000007, 0, Write::kText, "Итого", 0, "", "Итого", K::kText);
  book.sheets.push_back(month);
  book.sheets.push_back({"Свод", {{1, 0, Write::kText, "x", 0, "", "x", K::kText}}});
  return book;
}


// A year in one workbook: the list, twelve months' sheets named in each way
// (one by its title alone), a summary and an empty sheet.
IntendedWorkbook yearWorkbook() {
  IntendedWorkbook book{"year", {}};
  IntendedSheet list{"Кадры", {}};
  const char* headings[] = {"Таб. №", "Фамилия", "Имя", "Отчество", "Пол", "Страховой номер"};
  for (int column = 0; column < 6; ++column) list.cells.push_back({1, column, Write::kText, headings[column], 0, "", headings[column], K::kText});
  // 15,Иванов,Иван,Петрович,1,112-233-445 95,1,II-АБ,123456,,ОВД,01.05.1990,…,27.09.1995
  const char* person[] = {"Иванов", "Иван", "Петрович"};
  list.cells.push_back({2, 0, Write::kNumber, "", 15, "", "15", K::kNumber});
  for (int column = 1; column < 4; ++column) list.cells.push_back({2, column, Write::kText, person[column - 1], 0, "", person[column - 1], K::kText});
  list.cells.push_back({2, 4, Write::kNumber, "", 1, "", "1", K::kNumber});
  list.cells.push_back({2, 5, Write::kText, "112-233-445 95", 0, "", "", K::kText});
  list.cells.push_back({2, 6, Write::kNumber, "", 1, "", "1", K::kNumber});
  list.cells.push_back({2, 7, Write::kText, "II-АБ", 0, "", "", K::kText});
  list.cells.push_back({2, 8, Write::kText, "123456", 0, "", "", K::kText});
  list.cells.push_back({2, 10, Write::kText, "ОВД", 0, "", "", K::kText});
  list.cells.push_back({2, 11, Write::kDate, "1990-05-01", 0, "D", "", K::kDate});
  // Columns 9 and 12 to 23 are left out of this row, so the reader also meets gaps between cells.
  list.cells.push_back({2, 24, Write::kDate, "1995-09-27", 0, "D", "", K::kDate});
  book.sheets.push_back(list);
  const char* names[12] = {"Январь", "фев", "март 2001", "04", "5", "June", "Июль", "Август", "Сентябрь", "Октябрь",
                           "Ноябрь", "Лист12"};
  for (int month = 1; month <= 12; ++month) {
    IntendedSheet sheet{names[month - 1], {}};
    int row = 1;
    // The last sheet's name gives no month, so a title row does. It moves the headings to row 2
    // and the data to row 3, one row lower than on the other sheets.
    if (month == 12) {
      sheet.cells.push_back({row++, 0, Write::kText, "Ведомость за декабрь 2001 г.", 0, "", "", K::kText});
    }
    sheet.cells.push_back({row, 0, Write::kText, "Таб. №", 0, "", "", K::kText});
    sheet.cells.push_back({row++, 1, Write::kText, "Начислено", 0, "", "", K::kText});
    sheet.cells.push_back({row, 0, Write::kNumber, "", 15, "", "15", K::kNumber});
    // The amount differs by month, from 100 to 1200, so a value read back shows which sheet it
    // came from.
    sheet.cells.push_back({row, 1, Write::kNumber, "", 100.0 * month, "N2", "", K::kNumber});
    book.sheets.push_back(sheet);
  }
  book.sheets.push_back({"Свод", {{1, 0, Write::kText, "Итого за год", 0, "", "", K::kText}}});
  book.sheets.push_back({"Лист3", {}});
  return book;
}

// Sheets that say another month or year than they are.
IntendedWorkbook mislabelledWorkbook() {
  IntendedWorkbook book{"mislabelled", {}};
  // Here the sheet's name and its title disagree on the month; the second sheet has no title, only
  // a year in its name.
  IntendedSheet march{"Март", {}};
  march.cells.push_back({1, 0, Write::kText, "Ведомость за апрель 2001 г.", 0, "", "", K::kText});
  march.cells.push_back({2, 0, Write::kNumber, "", 15, "", "", K::kNumber});
  book.sheets.push_back(march);
  IntendedSheet may{"Май 2000", {}};
  may.cells.push_back({1, 0, Write::kNumber, "", 15, "", "", K::kNumber});
  book.sheets.push_back(may);
  return book;
}

}  // namespace

const std::vector<IntendedWorkbook>& intendedWorkbooks() {
  // Built once and never changed, so references and positions in it stay valid. savedByLibreOffice
  // finds its paths by position in this list.
  static const std::vector<IntendedWorkbook> books = {cellsWorkbook(), yearWorkbook(), mislabelledWorkbook()};
  return books;
}

const IntendedWorkbook& intendedWorkbook(const std::string& name) {
  for (const IntendedWorkbook& book : intendedWorkbooks()) {
    if (book.name == name) return book;
  }
  // An unknown name is a mistake in a test, and there is no workbook to return a reference to.
  std::abort();
}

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
    // The maps put cells in row and column order however the table lists them, as the XML has to
    // be written in that order. Of two cells at one place, the later wins.
    for (const IntendedCell& cell : sheet.cells) rows[cell.row][cell.column] = &cell;
    int next = 1;
    for (const auto& [number, cells] : rows) {
      // next is the first row not yet written. In the cells workbook, row 4 repeated three times
      // leaves it at 7, so row 1000007 is preceded by a single element standing for exactly
      // 1000000 empty rows.
      if (number > next) {
        out += "<table:table-row table:number-rows-repeated=\"" + std::to_string(number - next) +
               "\"><table:table-cell/></table:table-row>\n";
      }
      int times = 1;
      // No cell may be listed in a row that a repeat already covers: with row 4 repeated three
      // times, a cell given for row 5 would land in row 7.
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
        // OpenDocument keeps a place for each cell hidden by a merge. Without these, the cells
        // after the merged one would slide left; a span of four is followed by three.
        for (int covered = 1; covered < spanned; ++covered) out += "<table:covered-table-cell/>";
        column = at + spanned;
      }
      out += "</table:table-row>\n";
      next = number + times;
    }
    // OpenDocument requires a table to have at least one row, even for a sheet with no cells.
    if (rows.empty()) out += "<table:table-row><table:table-cell/></table:table-row>\n";
    out += "</table:table>\n";
  }
  out += "</office:spreadsheet></office:body></office:document>\n";
  return out;
}

std::string libreOfficeMissing() {
#ifdef _WIN32
  return "the workbooks are made by LibreOffice in the Linux build's run";
#else
  // Looks soffice up on the PATH without starting it.
  if (!run("command -v soffice >/dev/null 2>&1")) return "no soffice: libreoffice-calc-nogui is not installed (scripts/install-deps.sh)";
  return {};
#endif
}

std::string openpyxlMissing() {
#ifdef _WIN32
  return "the workbooks are made by openpyxl in the Linux build's run";
#else
  // Tries the import with the same interpreter savedByOpenpyxl runs; a module installed for
  // another Python would not help.
  if (!run("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1")) {
    return "no openpyxl: python3-openpyxl is not installed (scripts/install-deps.sh)";
  }
  return {};
#endif
}

std::string savedByLibreOffice(const std::string& name, const std::string& format) {
  static std::map<std::string, std::vector<std::string>> made;
  const std::vector<IntendedWorkbook>& books = intendedWorkbooks();
  std::size_t index = 0;
  while (index < books.size() && books[index].name != name) ++index;
  const std::string key = format;
  // The first request for a format converts all the workbooks, and later ones only pick from the
  // list. An unknown name leaves index at the list's size, and at() then throws.
  if (const auto found = made.find(key); found != made.end()) return found->second.at(index);
  // What LibreOffice saved from the same files is kept across the test
  // processes (CTest runs each test in one of its own), in a folder named by
  // the files' hash, made whole under another name and renamed.
  std::string all;
  // Any change to a table or to flatOds gives a new hash and so a new cache folder. The soffice
  // command is not part of it: after changing that, delete the cache to have the files made again.
  for (const IntendedWorkbook& book : books) all += book.name + "\n" + flatOds(book);
  const std::string hash = std::to_string(std::hash<std::string>{}(all));
  const fs::path cached = fs::temp_directory_path() / "pfreport-workbooks-cache" / (format + "-" + hash);
  std::vector<std::string> paths;
  for (const IntendedWorkbook& book : books) paths.push_back((cached / (book.name + "." + format)).string());
  if (!fs::exists(cached / "complete")) {
    const fs::path source = folder() / ("fods-" + format);
    const fs::path out = folder() / ("out-" + format);
    fs::create_directories(source);
    // A profile of its own keeps this run apart from any other LibreOffice, since an instance
    // sharing a profile would pass its work to the one already running.
    std::string command = "soffice -env:UserInstallation=file://" + (folder() / "profile").string() +
                          " --headless --convert-to " + format + " --outdir " + out.string();
    for (const IntendedWorkbook& book : books) {
      // soffice names its output after the input file, which is why cells.fods becomes the
      // cells.xlsx or cells.ods expected in paths.
      write(source / (book.name + ".fods"), flatOds(book));
      command += " " + (source / (book.name + ".fods")).string();
    }
    run(command + " >" + (folder() / "soffice.log").string() + " 2>&1");
    // Written before the rename, so the marker arrives together with the folder and other
    // processes do not take a half-filled one for finished.
    write(out / "complete", "");
    std::error_code error;
    fs::create_directories(cached.parent_path(), error);
    fs::rename(out, cached, error);  // another process may have renamed its own first: the same bytes
    // With neither the rename done nor another process's finished folder in place, the files are
    // used from where soffice wrote them, in this process's own folder.
    if (error && !fs::exists(cached / "complete")) {
      for (std::size_t i = 0; i < books.size(); ++i) paths[i] = (out / (books[i].name + "." + format)).string();
    }
  }
  made[key] = paths;
  return paths.at(index);
}

std::string savedByOpenpyxl(const IntendedWorkbook& book, bool keepFormulas) {
  static std::map<std::string, std::string> made;
  // The key holds the workbook's name, not its contents. A variant of a workbook, say with
  // dateSystem1904 set, needs another name, or it gets the path of the file made earlier.
  const std::string key = book.name + (keepFormulas ? "+formulas" : "");
  if (const auto found = made.find(key); found != made.end()) return found->second;
  std::ostringstream script;
  // Python parses the digits back to the same double: 1.2345 is written as 1.2344999999999999.
  script.precision(17);
  // Formats are looked up by style name, and a name not in the table stops the script before it
  // saves. A new openpyxl workbook starts with one sheet, removed here so that only the intended
  // ones remain.
  script << "import datetime, openpyxl\n"
            "from openpyxl.utils.datetime import CALENDAR_MAC_1904\n"
            "formats = {'N2': '#,##0.00', 'N3': '0.000', 'P1': '0.0%', 'D': 'DD.MM.YYYY', 'DL': 'D MMMM YYYY', 'B14': 'mm-dd-yy', '': 'General'}\n"
            "book = openpyxl.Workbook()\n"
            "book.remove(book.active)\n";
  // Serial numbers in the 1904 system are 1462 lower for the same day. The script passes dates,
  // not serials, so the conversion is openpyxl's.
  if (book.dateSystem1904) script << "book.epoch = CALENDAR_MAC_1904\n";
  // Makes a Python literal in single quotes, with quotes and backslashes escaped. Line breaks are
  // not escaped, so the text must hold none.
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
        // Rows count from 1 in both the table and openpyxl, but columns count from 0 in the table
        // and from 1 there. A repeated row is written out as separate rows.
        script << "c = sheet.cell(row=" << cell.row + copy << ", column=" << cell.column + 1 << ")\n";
        using Write = IntendedCell::Write;
        switch (cell.write) {
          case Write::kText:
          case Write::kRichText:
            // Rich text is written as one plain string, so the expected reading is the same as
            // from LibreOffice's file.
            script << "c.value = " << quoted(cell.text) << "\n";
            break;
          case Write::kNumber:
            script << "c.value = " << cell.value << "\n";
            break;
          case Write::kDate:
            script << "c.value = datetime.date.fromisoformat(" << quoted(cell.text) << ")\n";
            break;
          case Write::kFormula:
            // openpyxl takes a string starting with an equals sign as a formula and does not
            // calculate it. Writing the number instead gives the reader a result to find.
            if (keepFormulas) {
              script << "c.value = " << quoted("=" + cell.text) << "\n";
            } else {
              script << "c.value = " << cell.value << "\n";
            }
            break;
          case Write::kError:
            // openpyxl stores this string as an error value, not as text. The cell's expression is
            // not used, so any kError cell becomes a division by zero here.
            script << "c.value = '#DIV/0!'\n";
            break;
        }
        // Set after the value, because openpyxl applies a date format of its own when a date is
        // assigned.
        script << "c.number_format = formats[" << quoted(cell.style) << "]\n";
      }
    }
    // Merging comes after the cells are written, since openpyxl makes the covered cells read-only.
    // The title's columns 0 to 3 become 1 to 4.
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
