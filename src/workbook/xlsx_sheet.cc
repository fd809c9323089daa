/*
 * Reads an .xlsx workbook: XlsxBook::open gathers what the sheets share, and XlsxSheetRows then
 * streams one sheet's rows from its XML part. open takes the sheet names and relationship ids from
 * the workbook part, turns the ids into part names, and loads the shared strings and cell formats.
 * The rows object refers back to the book for these, turning a cell's string index or style index
 * into text. Its next finds a row and its cells, and readCell consumes one cell and stores it. A
 * problem ends the reading and is kept for problem().
 */
#include "workbook/xlsx_sheet.h"

#include <charconv>
#include <map>

namespace {

// The two spellings of true in an XML boolean; anything else, an absent attribute given as "" too,
// is false.
bool isTrue(std::string_view value) { return value == "1" || value == "true"; }

// Reads digits alone: a sign, a space or an empty text sets ok to false and gives 0. The bound is
// tested before the multiplication, so value stays near 10 times 2^40 at most and cannot overflow.
std::uint64_t decimal(std::string_view text, bool& ok) {
  std::uint64_t value = 0;
  ok = !text.empty();
  for (char c : text) {
    if (c < '0' || c > '9' || value > (std::uint64_t{1} << 40)) {
      ok = false;
      return 0;
    }
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// The part a relationship of xl/workbook.xml targets: relative to xl/, or
// from the archive's root when it begins with '/'.
std::string partOf(std::string_view target) {
  if (target.starts_with('/')) return std::string(target.substr(1));
  std::string part = "xl/";
  // A step up leaves xl/ for the root: "../a/b.xml" gives "a/b.xml", while "worksheets/sheet1.xml"
  // gives "xl/worksheets/sheet1.xml".
  while (target.starts_with("../")) {
    target.remove_prefix(3);
    part.clear();
  }
  part += target;
  return part;
}

// The rows of one sheet.
class XlsxSheetRows : public SheetRows {
 public:
  XlsxSheetRows(const XlsxBook& book, std::string part) : book_(book), part_(std::move(part)) {}

  bool next(WorkbookRow& row) override;
  const WorkbookProblem& problem() const override { return problem_; }

 private:
  // Returns false so that a caller can record the problem and leave in one statement.
  bool fail(WorkbookProblem problem) {
    problem_ = std::move(problem);
    return false;
  }
  bool failXml() { return fail(xml_.problem()); }
  // Reads the cell whose <c> was just read into row; false on a problem.
  bool readCell(WorkbookRow& row);

  // A reference, so the book has to outlive the rows read from it.
  const XlsxBook& book_;
  std::string part_;
  XmlPart xml_;
  bool inData_ = false;
  bool ended_ = false;
  // The number of the last row met, blank or not, from which a row without its own number is
  // counted.
  std::uint32_t lastRow_ = 0;
  // Hands the column worked out in next to readCell.
  std::size_t cellColumn_ = 0;
  // The buffers are members so that their storage is reused from cell to cell.
  std::string value_;
  std::string inline_;
  std::string number_;
  WorkbookProblem problem_;
};

bool XlsxSheetRows::next(WorkbookRow& row) {
  // Once ended or failed, further calls keep giving false and leave the XML alone.
  if (problem_ || ended_) return false;
  // The part is opened on the first call, so a sheet that is never read is not unpacked, and a
  // missing part shows up here.
  if (!xml_.isOpen()) {
    if (WorkbookProblem problem = xml_.open(book_.archive(), part_)) return fail(std::move(problem));
  }
  XmlPullReader& xml = xml_.xml();
  for (;;) {
    const XmlToken token = xml.next();
    if (token == XmlToken::kError) return failXml();
    if (token == XmlToken::kDone) {
      ended_ = true;
      return false;
    }
    // Rows live in sheetData alone, so what follows it in the part is left unread.
    if (token == XmlToken::kEnd && localName(xml.name()) == "sheetData") {
      ended_ = true;
      return false;
    }
    if (token != XmlToken::kStart) continue;
    const std::string_view name = localName(xml.name());
    if (name == "sheetData") {
      inData_ = true;
      continue;
    }
    if (!inData_ || name != "row") continue;
    // The r attribute is optional: after row 5, a row without one is row 6.
    std::uint32_t number = lastRow_ + 1;
    if (std::optional<std::string_view> r = xml.attribute("r")) {
      bool ok = false;
      const std::uint64_t given = decimal(*r, ok);
      if (!ok || given == 0 || given > kLastRow) return fail({WorkbookProblem::Kind::kMalformedXml, part_, xml.offset()});
      number = static_cast<std::uint32_t>(given);
    }
    lastRow_ = number;
    row.clear();
    row.number = number;
    std::size_t column = 0;
    // The row's cells, to its end.
    for (;;) {
      const XmlToken inRow = xml.next();
      if (inRow == XmlToken::kError) return failXml();
      if (inRow == XmlToken::kDone) return fail({WorkbookProblem::Kind::kMalformedXml, part_, xml.offset()});
      // readCell has consumed each cell through its end tag, so this end belongs to the row
      // itself.
      if (inRow == XmlToken::kEnd && localName(xml.name()) == "row") break;
      if (inRow != XmlToken::kStart || localName(xml.name()) != "c") continue;
      // A cell without r stands right after the one before it: after C1 it is column 3, D1.
      if (std::optional<std::string_view> r = xml.attribute("r")) {
        column = columnOfReference(*r);
        if (column == std::string::npos) return fail({WorkbookProblem::Kind::kMalformedXml, part_, xml.offset()});
      }
      // Still needed after columnOfReference, whose three letters reach ZZZ, column 18277.
      if (column >= kColumns) return fail({WorkbookProblem::Kind::kTooManyCells, cellName(column, number)});
      cellColumn_ = column;
      if (!readCell(row)) return false;
      ++column;
    }
    row.trim();
    // A row whose cells carry styles but no values is skipped, and the loop goes on to the next. A
    // cell holding an empty string does count.
    if (row.size() > 0) return true;
  }
}

bool XlsxSheetRows::readCell(WorkbookRow& row) {
  XmlPullReader& xml = xml_.xml();
  // Type and style are taken before the loop moves the reader off the cell's start tag. A missing
  // t means a number.
  const std::string type(xml.attribute("t").value_or("n"));
  std::size_t style = 0;
  if (std::optional<std::string_view> s = xml.attribute("s")) {
    bool ok = false;
    // An s that is not a number gives style 0, the same as a missing one.
    style = static_cast<std::size_t>(decimal(*s, ok));
  }
  bool formula = false, hasValue = false;
  value_.clear();
  inline_.clear();
  // <c> … </c>: <f>, <v>, <is> with <t> or runs of <r><t>; <rPh> is not the text.
  int depth = 1;
  enum class In { kNothing, kValue, kInlineText, kPhonetic } in = In::kNothing;
  // Counts the open elements from rPh inwards, so that a t inside it neither starts nor ends the
  // cell's text: rPh makes it 1, its t 2, and their ends bring it back to 0.
  int phoneticDepth = 0;
  // depth starts at 1 for the cell itself and relies on an end token for every start, self-closed
  // elements included.
  while (depth > 0) {
    const XmlToken token = xml.next();
    if (token == XmlToken::kError) return failXml();
    if (token == XmlToken::kDone) return fail({WorkbookProblem::Kind::kMalformedXml, part_, xml.offset()});
    const std::string_view name = token == XmlToken::kText ? std::string_view() : localName(xml.name());
    if (token == XmlToken::kStart) {
      ++depth;
      if (name == "f") formula = true;
      if (phoneticDepth > 0 || name == "rPh") {
        ++phoneticDepth;
      } else if (name == "v") {
        in = In::kValue;
        hasValue = true;
      } else if (name == "t") {
        in = In::kInlineText;
        hasValue = true;
      }
    } else if (token == XmlToken::kEnd) {
      --depth;
      if (phoneticDepth > 0) {
        --phoneticDepth;
      } else if (name == "v" || name == "t") {
        in = In::kNothing;
      }
    } else if (in == In::kValue) {
      value_ += xml.text();
    } else if (in == In::kInlineText && phoneticDepth == 0) {
      // Appended, so that the runs of rich text join into one string.
      inline_ += xml.text();
    }
  }
  const std::size_t column = cellColumn_;
  // An empty value is a real result for a formula of type str, such as one giving "", but for
  // other types it means that no result was saved.
  if (formula && (!hasValue || (value_.empty() && type != "str"))) {
    return fail({WorkbookProblem::Kind::kNoResult, cellName(column, row.number)});
  }
  if (!hasValue) return true;  // a cell of a style alone, or <v/>: empty
  if (type == "s") {
    bool ok = false;
    const std::uint64_t index = decimal(value_, ok);
    // The value is an index into the shared strings, so it is checked before sharedString, which
    // does not check it.
    if (!ok || index >= book_.sharedStrings()) {
      return fail({WorkbookProblem::Kind::kMalformedXml, part_, xml.offset()});
    }
    WorkbookCell& cell = row.at(column);
    cell.kind = SheetCellKind::kText;
    cell.text.assign(book_.sharedString(static_cast<std::size_t>(index)));
  } else if (type == "inlineStr") {
    WorkbookCell& cell = row.at(column);
    cell.kind = SheetCellKind::kText;
    cell.text = inline_;
  } else if (type == "str") {
    WorkbookCell& cell = row.at(column);
    cell.kind = SheetCellKind::kText;
    cell.text = value_;
  } else if (type == "b") {
    WorkbookCell& cell = row.at(column);
    cell.kind = SheetCellKind::kBoolean;
    cell.text = isTrue(value_) ? "TRUE" : "FALSE";
  } else if (type == "e") {
    WorkbookCell& cell = row.at(column);
    cell.kind = SheetCellKind::kError;
    cell.text = value_;
  } else if (type == "d") {
    const std::optional<CalendarDate> date = isoDate(value_);
    // The date is checked before row.at, so a cell that fails adds nothing to the row.
    if (!date) return fail({WorkbookProblem::Kind::kMalformedXml, part_, xml.offset()});
    WorkbookCell& cell = row.at(column);
    cell.kind = SheetCellKind::kDate;
    cell.text = dateText(*date);
  } else {
    if (value_.empty()) return true;
    const CellFormat shown = book_.format(style);
    // The decimal text is tried as it stands first; what formatDecimalText declines goes through a
    // double below.
    if (formatDecimalText(value_, shown, number_)) {
      WorkbookCell& cell = row.at(column);
      cell.kind = SheetCellKind::kNumber;
      cell.text = number_;
      return true;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(value_.data(), value_.data() + value_.size(), value);
    // The whole text has to be consumed: a number followed by other characters is malformed, not
    // cut short.
    if (error != std::errc() || end != value_.data() + value_.size()) {
      return fail({WorkbookProblem::Kind::kMalformedXml, part_, xml.offset()});
    }
    const CellFormat format = book_.format(style);
    WorkbookCell& cell = row.at(column);
    // A date format alone is not enough: a value that dateFromSerial cannot turn into a date stays
    // a number.
    cell.kind = format.kind == CellFormat::Kind::kDate && dateFromSerial(value, book_.dateSystem1904())
                    ? SheetCellKind::kDate
                    : SheetCellKind::kNumber;
    cell.text = formatNumber(value, format, book_.dateSystem1904());
  }
  return true;
}

}  // namespace

// The strings lie end to end in strings_, and stringEnds_ holds where each stops. For "ab", "" and
// "c" the ends are 2, 2 and 3, so index 1 is empty and index 2 is the byte from 2 to 3. The view
// points into strings_, and index has to be below sharedStrings().
std::string_view XlsxBook::sharedString(std::size_t index) const {
  const std::size_t begin = index == 0 ? 0 : stringEnds_[index - 1];
  return std::string_view(strings_).substr(begin, stringEnds_[index] - begin);
}

std::unique_ptr<SheetRows> XlsxBook::sheet(std::size_t index) const {
  // parts_ runs parallel to names_, so index is a position in sheetNames() and has to be below its
  // size.
  return std::make_unique<XlsxSheetRows>(*this, parts_[index]);
}

WorkbookProblem XlsxBook::open(const ZipArchive& archive) {
  // Kept as a pointer: sheets are unpacked from the archive later, so it has to outlive the book.
  archive_ = &archive;
  std::vector<std::string> ids;
  // The order matters: the ids come from the workbook part, and the relationships say where the
  // strings and styles are.
  if (WorkbookProblem problem = readWorkbook(ids)) return problem;
  if (WorkbookProblem problem = readRelationships(ids)) return problem;
  if (WorkbookProblem problem = readSharedStrings()) return problem;
  return readStyles();
}

WorkbookProblem XlsxBook::readWorkbook(std::vector<std::string>& ids) {
  XmlPart part;
  if (WorkbookProblem problem = part.open(*archive_, "xl/workbook.xml")) return problem;
  XmlPullReader& xml = part.xml();
  for (;;) {
    const XmlToken token = xml.next();
    if (token == XmlToken::kDone) return {};
    if (token == XmlToken::kError) return part.problem();
    if (token != XmlToken::kStart) continue;
    const std::string_view name = localName(xml.name());
    if (name == "workbookPr") {
      dateSystem1904_ = isTrue(xml.attribute("date1904").value_or(""));
    } else if (name == "sheet") {
      names_.emplace_back(xml.attribute("name").value_or(""));
      // Pushed together with the name, so that both lists have the same order. A file may bind
      // another prefix than r, hence the search by local name.
      ids.emplace_back(xml.attribute("r:id").value_or(xml.attributeByLocalName("id").value_or("")));
    }
  }
}

WorkbookProblem XlsxBook::readRelationships(const std::vector<std::string>& ids) {
  XmlPart part;
  std::map<std::string, std::string, std::less<>> targets;
  if (WorkbookProblem problem = part.open(*archive_, "xl/_rels/workbook.xml.rels")) return problem;
  XmlPullReader& xml = part.xml();
  for (;;) {
    const XmlToken token = xml.next();
    if (token == XmlToken::kDone) break;
    if (token == XmlToken::kError) return part.problem();
    if (token != XmlToken::kStart || localName(xml.name()) != "Relationship") continue;
    const std::string_view type = xml.attribute("Type").value_or("");
    const std::string target = partOf(xml.attribute("Target").value_or(""));
    // Matched by its ending, so that the namespace address before it may differ.
    if (type.ends_with("/sharedStrings")) sharedStringsPart_ = target;
    if (type.ends_with("/styles")) stylesPart_ = target;
    targets[std::string(xml.attribute("Id").value_or(""))] = target;
  }
  // Resolved after the whole part is read, since relationships may come in any order. Going
  // through ids keeps the workbook's order of sheets.
  for (const std::string& id : ids) {
    const auto found = targets.find(id);
    if (found == targets.end()) return {WorkbookProblem::Kind::kMissingPart, "xl/_rels/workbook.xml.rels: " + id};
    parts_.push_back(found->second);
  }
  return {};
}

WorkbookProblem XlsxBook::readSharedStrings() {
  if (archive_->find(sharedStringsPart_) == nullptr) return {};  // a workbook without strings
  XmlPart part;
  if (WorkbookProblem problem = part.open(*archive_, sharedStringsPart_)) return problem;
  XmlPullReader& xml = part.xml();
  bool inText = false;
  int phonetic = 0;
  for (;;) {
    const XmlToken token = xml.next();
    if (token == XmlToken::kDone) return {};
    if (token == XmlToken::kError) return part.problem();
    if (token == XmlToken::kText) {
      // A string's t elements are joined, and the phonetic reading inside rPh is left out.
      if (inText && phonetic == 0) strings_ += xml.text();
      continue;
    }
    const std::string_view name = localName(xml.name());
    if (name == "rPh") phonetic += token == XmlToken::kStart ? 1 : -1;
    if (name == "t") inText = token == XmlToken::kStart;
    // Noted for an empty string too; otherwise the indexes of the strings after it would shift.
    if (name == "si" && token == XmlToken::kEnd) stringEnds_.push_back(strings_.size());
  }
}

WorkbookProblem XlsxBook::readStyles() {
  if (archive_->find(stylesPart_) == nullptr) return {};
  XmlPart part;
  if (WorkbookProblem problem = part.open(*archive_, stylesPart_)) return problem;
  XmlPullReader& xml = part.xml();
  // Number formats the workbook defines, by id. They are looked up as the xf elements are read, so
  // they have to come earlier in the part, as numFmts does.
  std::map<std::uint64_t, CellFormat> custom;
  bool inCellStyles = false;
  for (;;) {
    const XmlToken token = xml.next();
    if (token == XmlToken::kDone) return {};
    if (token == XmlToken::kError) return part.problem();
    if (token == XmlToken::kText) continue;
    const std::string_view name = localName(xml.name());
    // Other lists, such as cellStyleXfs, hold xf elements too, but a cell's s counts those of
    // cellXfs.
    if (name == "cellXfs") inCellStyles = token == XmlToken::kStart;
    if (token != XmlToken::kStart) continue;
    bool ok = false;
    if (name == "numFmt") {
      const std::uint64_t id = decimal(xml.attribute("numFmtId").value_or(""), ok);
      if (ok) custom[id] = formatFromCode(xml.attribute("formatCode").value_or(""));
    } else if (name == "xf" && inCellStyles) {
      const std::uint64_t id = decimal(xml.attribute("numFmtId").value_or("0"), ok);
      const auto found = custom.find(id);
      // One entry per xf, whatever its id, because the position is the style number: s="2" is the
      // third. The workbook's own format for an id goes before the built-in one.
      formats_.push_back(found != custom.end() ? found->second : builtInFormat(static_cast<int>(id)));
    }
  }
}
