/*
 * Reads an OpenDocument workbook's sheets as a stream of rows. OdsBook::open comes first: it goes
 * through the styles and the whole of content.xml, keeping the number formats and the offset at
 * which each table starts. A row reader made by sheet() then begins at its table's offset, and
 * each call of next() pulls one row, cell by cell, turning numbers into text by the format the
 * book finds for their style. A reader that ends without a problem parks its open XML in the book,
 * where the next sheet may go on from it. Readers refer to the book, which must outlive them.
 */
#include "workbook/ods_sheet.h"

#include <charconv>

#include "workbook/xml_part.h"

namespace {

// A repeat count: 1 when the attribute is absent, empty, zero or not all digits, so that a caller
// can step on by it without a check.
std::uint64_t count(std::optional<std::string_view> text) {
  if (!text) return 1;
  std::uint64_t value = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') return 1;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Stopping past 2^32 keeps the next multiplication by ten from overflowing 64 bits. The result
    // may still be about ten times that, so callers cap it.
    if (value > (std::uint64_t{1} << 32)) return value;
  }
  return value == 0 ? 1 : value;
}

// The rows of one table, in order. Nothing is opened until the first next(), and after a problem
// or the table's end next() keeps returning false; problem() tells the two apart.
class OdsSheetRows : public SheetRows {
 public:
  OdsSheetRows(const OdsBook& book, std::size_t index) : book_(book), index_(index) {}
  // A reader that failed is not handed on, as its XML cannot be continued. One left in the middle
  // of a sheet is: resume() looks for the wanted table from there.
  ~OdsSheetRows() override {
    if (xml_ && !problem_) book_.park(std::move(xml_));
  }

  bool next(WorkbookRow& row) override;
  const WorkbookProblem& problem() const override { return problem_; }

 private:
  // Returns false so that a caller can report and leave in one statement. The stored problem also
  // stops later calls of next() and keeps the destructor from parking the XML.
  bool fail(WorkbookProblem problem) {
    problem_ = std::move(problem);
    return false;
  }
  bool failXml() { return fail(xml_->problem()); }
  bool malformed() { return fail({WorkbookProblem::Kind::kMalformedXml, "content.xml", xml_->xml().offset()}); }
  // Moves to the sheet's <table:table>; false on a problem.
  bool findTable();
  // Reads the row whose <table:table-row> was just read into row.
  bool readRow(WorkbookRow& row);
  // Reads the cell whose start was just read into cell_; false on a problem.
  bool readCell(bool covered, std::size_t column, std::uint32_t rowNumber);
  // The default cell style of column.
  std::string_view columnStyle(std::size_t column) const;

  const OdsBook& book_;
  std::size_t index_;
  std::unique_ptr<XmlPart> xml_;
  bool inTable_ = false;
  bool ended_ = false;
  // The number, from 1, of the next row element; it already counts the copies still owed through
  // repeats_.
  std::uint32_t nextRow_ = 1;
  // The columns' default cell styles, as runs: up to the column, the style.
  std::vector<std::pair<std::size_t, std::string>> columnStyles_;
  // The end of the last run in columnStyles_, at most kColumns.
  std::size_t columnsSeen_ = 0;
  // A row that holds something, repeated: it is given repeats_ more times.
  WorkbookRow repeated_;
  std::uint64_t repeats_ = 0;
  // Filled by readCell() and copied by readRow() into as many columns as the cell repeats.
  WorkbookCell cell_;
  WorkbookProblem problem_;
};

bool OdsSheetRows::findTable() {
  xml_ = book_.resume(index_);
  if (!xml_) {
    xml_ = std::make_unique<XmlPart>();
    if (WorkbookProblem problem = xml_->open(book_.archive(), "content.xml", book_.tableOffset(index_))) {
      return fail(std::move(problem));
    }
  }
  XmlPullReader& xml = xml_->xml();
  // Whether resumed or newly opened, the XML stands just before the table's start tag, so any
  // other token means the offset does not fit the content.
  const XmlToken token = xml.next();
  if (token == XmlToken::kError) return failXml();
  if (token != XmlToken::kStart || xml.name() != "table:table") return malformed();
  return inTable_ = true;
}

// Runs are stored by their exclusive ends in rising order, so the first end beyond column is the
// right one: runs of 2 and 3 columns have the ends 2 and 5, and column 2 falls in the second. Past
// the last run there is no style.
std::string_view OdsSheetRows::columnStyle(std::size_t column) const {
  for (const auto& [end, style] : columnStyles_) {
    if (column < end) return style;
  }
  return {};
}

bool OdsSheetRows::next(WorkbookRow& row) {
  if (problem_ || ended_) return false;
  // Copies go out before more XML is read. Row 5 repeated 3 times is returned as 5 by the code
  // below, then from here as 6 and 7, while nextRow_ is already 8.
  if (repeats_ > 0) {
    --repeats_;
    const std::uint32_t number = repeated_.number + 1;
    repeated_.number = number;
    row = repeated_;
    return true;
  }
  if (!inTable_ && !findTable()) return false;
  XmlPullReader& xml = xml_->xml();
  for (;;) {
    const XmlToken token = xml.next();
    if (token == XmlToken::kError) return failXml();
    if (token == XmlToken::kDone) return malformed();
    if (token == XmlToken::kEnd && xml.name() == "table:table") {
      ended_ = true;
      return false;
    }
    // Elements not named below are passed over but their children are not, so rows inside header
    // or group elements are found by this same loop.
    if (token != XmlToken::kStart) continue;
    const std::string_view name = xml.name();
    if (name == "table:table-column") {
      const std::uint64_t repeat = count(xml.attribute("table:number-columns-repeated"));
      columnsSeen_ = static_cast<std::size_t>(std::min<std::uint64_t>(columnsSeen_ + repeat, kColumns));
      columnStyles_.emplace_back(columnsSeen_, xml.attribute("table:default-cell-style-name").value_or(""));
    } else if (name == "table:table-row") {
      // Taken while the reader still stands on the row's start tag; readRow() moves it to the
      // row's end.
      const std::uint64_t repeat = count(xml.attribute("table:number-rows-repeated"));
      const std::uint32_t number = nextRow_;
      if (!readRow(row)) return false;
      if (row.size() == 0) {
        // Empty rows, however many, are counted past.
        nextRow_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(number + repeat, kLastRow + 1));
        continue;
      }
      // The last copy has the number number + repeat - 1: row 10 repeated 3 times ends at 12.
      // Checking this after the empty rows lets a blank tail run past the sheet's end without a
      // problem.
      if (number + repeat - 1 > kLastRow) return fail({WorkbookProblem::Kind::kTooManyCells, cellName(0, kLastRow + 1)});
      // A row of cells repeated as one element is given as that many rows:
      // past kLongestRepeat cells in all, a file so small would cost what a
      // sheet many times its size does, and is refused as a bomb is.
      if ((repeat - 1) * row.size() > kLongestRepeat) {
        return fail({WorkbookProblem::Kind::kRepeatTooLarge, cellName(row.size() - 1, static_cast<std::uint32_t>(
                                                                                        std::min<std::uint64_t>(number + repeat - 1, kLastRow)))});
      }
      // Set before the row is copied into repeated_, whose number the copies count on from.
      row.number = number;
      nextRow_ = static_cast<std::uint32_t>(number + repeat);
      if (repeat > 1) {
        repeated_ = row;
        repeats_ = repeat - 1;
      }
      return true;
    } else if (name == "table:table") {
      return malformed();  // a table inside a table
    }
  }
}

// Reads up to and including the row's end tag. Blank cells at the end are trimmed, so next() can
// tell an empty row by its size of 0.
bool OdsSheetRows::readRow(WorkbookRow& row) {
  XmlPullReader& xml = xml_->xml();
  row.clear();
  row.number = nextRow_;
  std::size_t column = 0;
  for (;;) {
    const XmlToken token = xml.next();
    if (token == XmlToken::kError) return failXml();
    if (token == XmlToken::kDone) return malformed();
    if (token == XmlToken::kEnd && xml.name() == "table:table-row") break;
    if (token != XmlToken::kStart) continue;
    // A cell hidden under a merged one still takes up its column, and its value, if it has one, is
    // kept.
    const bool covered = xml.name() == "table:covered-table-cell";
    if (!covered && xml.name() != "table:table-cell") continue;
    const std::uint64_t repeat = count(xml.attribute("table:number-columns-repeated"));
    if (!readCell(covered, column, nextRow_)) return false;
    // Blank cells just move the column on, so a blank run of any length costs nothing. The width
    // is checked before the loop, which bounds the copies made.
    if (cell_.kind != SheetCellKind::kEmpty) {
      if (column + repeat > kColumns) return fail({WorkbookProblem::Kind::kTooManyCells, cellName(kColumns, nextRow_)});
      for (std::uint64_t i = 0; i < repeat; ++i) {
        WorkbookCell& cell = row.at(column + static_cast<std::size_t>(i));
        cell.kind = cell_.kind;
        cell.text = cell_.text;
      }
    }
    // The cap lies beyond the last column, so a filled cell after it still fails the check above.
    column = static_cast<std::size_t>(std::min<std::uint64_t>(column + repeat, kColumns + 1));
  }
  row.trim();
  return true;
}

// Works in three steps: the attributes give the kind and text, the content is then read to the
// cell's end tag, and last the shown text may replace what the attributes gave. Even a cell that
// stays empty is read through, since readRow() expects to stand after it.
bool OdsSheetRows::readCell(bool covered, std::size_t column, std::uint32_t rowNumber) {
  XmlPullReader& xml = xml_->xml();
  cell_.kind = SheetCellKind::kEmpty;
  cell_.text.clear();
  const std::string type(xml.attribute("office:value-type").value_or(""));
  const bool error = xml.attribute("calcext:value-type").value_or("") == "error";
  const bool formula = xml.attribute("table:formula").has_value();
  // A formula saved without a result would otherwise pass for an empty cell.
  if (!covered && formula && type.empty()) return fail({WorkbookProblem::Kind::kNoResult, cellName(column, rowNumber)});
  std::string value;
  if (type == "float" || type == "currency" || type == "percentage") {
    value = xml.attribute("office:value").value_or("");
    std::string style(xml.attribute("table:style-name").value_or(""));
    // The cell's own style goes before its column's default; if both are missing, format() falls
    // back to the style named Default.
    if (style.empty()) style = columnStyle(column);
    double number = 0;
    const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole attribute must be a number: "12,5" stops at the comma and is refused, as is an
    // empty value.
    if (failure != std::errc() || end != value.data() + value.size()) return malformed();
    CellFormat format = book_.format(style);
    // The value type outweighs a style that is no percentage: 0.25 becomes "25%".
    if (type == "percentage" && format.kind != CellFormat::Kind::kPercent) format = {CellFormat::Kind::kPercent, 0};
    cell_.kind = SheetCellKind::kNumber;
    // Dates have a value type of their own, so a plain number under a date style is written as
    // General, and the 1904 argument has no effect.
    cell_.text = formatNumber(number, format.kind == CellFormat::Kind::kDate ? CellFormat{} : format, false);
  } else if (type == "date") {
    const std::optional<CalendarDate> date = isoDate(xml.attribute("office:date-value").value_or(""));
    if (!date) return malformed();
    cell_.kind = SheetCellKind::kDate;
    cell_.text = dateText(*date);
  } else if (type == "boolean") {
    cell_.kind = SheetCellKind::kBoolean;
    cell_.text = xml.attribute("office:boolean-value").value_or("") == "true" ? "TRUE" : "FALSE";
  } else if (type == "string" || type == "time") {
    cell_.kind = SheetCellKind::kText;
    // An empty attribute counts as none: the paragraphs are used then too.
    if (std::optional<std::string_view> text = xml.attribute("office:string-value")) {
      value = *text;
      cell_.text = value;
    }
  }
  // The cell's content: the paragraphs' text, kept for strings without
  // office:string-value, for times and for errors; an annotation is not it.
  const bool keepText = (cell_.kind == SheetCellKind::kText && cell_.text.empty()) || error;
  std::string shown;
  // The depth starts at 1 for the cell's own start tag, already read, and reaches 0 at its end
  // tag. Each start must have its end token, also for an element without content such as text:s.
  int depth = 1, annotation = 0, paragraphs = 0;
  while (depth > 0) {
    const XmlToken token = xml.next();
    if (token == XmlToken::kError) return failXml();
    if (token == XmlToken::kDone) return malformed();
    if (token == XmlToken::kText) {
      if (annotation == 0 && paragraphs > 0) shown += xml.text();
      continue;
    }
    const std::string_view name = xml.name();
    if (token == XmlToken::kStart) {
      ++depth;
      if (name == "office:annotation") ++annotation;
      // An annotation has paragraphs of its own; they count towards the depth but add no text.
      if (annotation > 0) continue;
      if (name == "text:p" || name == "text:h") {
        if (paragraphs++ > 0) shown += '\n';
      } else if (name == "text:s") {
        // The cap keeps a short element with a huge count from swelling the text.
        shown.append(static_cast<std::size_t>(std::min<std::uint64_t>(count(xml.attribute("text:c")), 1024)), ' ');
      } else if (name == "text:tab") {
        shown += '\t';
      } else if (name == "text:line-break") {
        shown += '\n';
      }
    } else {
      --depth;
      if (name == "office:annotation") --annotation;
    }
  }
  // A formula's error as writers without calcext:value-type leave it: a
  // number's value type, 0, and the error shown (#DIV/0!, Err:502), which no
  // number's display is.
  const bool shownAsError = formula && cell_.kind == SheetCellKind::kNumber &&
                            (shown.starts_with('#') || shown.starts_with("Err:"));
  if (error || shownAsError) {
    cell_.kind = SheetCellKind::kError;
    cell_.text = shown;
  } else if (keepText) {
    cell_.text = shown;
    // A string without any text counts as blank, so it neither widens its row nor makes it one
    // that holds something.
    if (cell_.text.empty()) cell_.kind = SheetCellKind::kEmpty;
  }
  return true;
}

}  // namespace

// Follows the cell style's parents until one names a data style, then that data style's map for
// positive values if it has no number itself. The depth limits end the search where styles refer
// to each other in a circle. General is the answer when nothing is found.
CellFormat OdsBook::format(std::string_view cellStyle) const {
  std::string_view name = cellStyle;
  std::string_view data;
  for (int depth = 0; depth < 8 && !name.empty() && data.empty(); ++depth) {
    const auto found = cellStyles_.find(name);
    if (found == cellStyles_.end()) break;
    data = found->second.dataStyle;
    name = found->second.parent;
  }
  // Reached for an unknown or empty style name too, not just for a chain without a data style.
  if (data.empty()) {
    const auto found = cellStyles_.find("Default");
    if (found != cellStyles_.end()) data = found->second.dataStyle;
  }
  for (int depth = 0; depth < 4 && !data.empty(); ++depth) {
    const auto found = dataStyles_.find(data);
    if (found == dataStyles_.end()) break;
    if (found->second.hasNumber || found->second.positiveMap.empty()) return found->second.format;
    data = found->second.positiveMap;
  }
  return {};
}

// There is one place: a part parked later replaces the one before.
void OdsBook::park(std::unique_ptr<XmlPart> part) const {
  const std::lock_guard<std::mutex> lock(parkedMutex_);
  parked_ = std::move(part);
}

// Takes the parked XML out, so that no two readers share it; the lock is needed for that alone,
// and skipping ahead is done without it. When the table cannot be reached from there the part is
// dropped, and findTable() opens a new one. index must be that of a table open() has noted.
std::unique_ptr<XmlPart> OdsBook::resume(std::size_t index) const {
  std::unique_ptr<XmlPart> part;
  {
    const std::lock_guard<std::mutex> lock(parkedMutex_);
    part = std::move(parked_);
  }
  if (!part || !part->xml().skipTo(tableOffsets_[index])) return nullptr;
  return part;
}

std::unique_ptr<SheetRows> OdsBook::sheet(std::size_t index) const {
  return std::make_unique<OdsSheetRows>(*this, index);
}

// Keeps a pointer to archive, which must outlive the book and its readers. content.xml is read
// second, so its styles replace those of the same name from styles.xml. As it is read to its end,
// broken XML is reported here, before any row is given.
WorkbookProblem OdsBook::open(const ZipArchive& archive) {
  archive_ = &archive;
  if (archive.find("styles.xml") != nullptr) {
    if (WorkbookProblem problem = readStyles("styles.xml", false)) return problem;
  }
  return readStyles("content.xml", true);
}

WorkbookProblem OdsBook::readStyles(std::string_view partName, bool names) {
  XmlPart part;
  if (WorkbookProblem problem = part.open(*archive_, partName)) return problem;
  XmlPullReader& xml = part.xml();
  std::string current;  // the data style being read
  DataStyle* style = nullptr;
  for (;;) {
    const XmlToken token = xml.next();
    if (token == XmlToken::kDone) return {};
    if (token == XmlToken::kError) return part.problem();
    if (token != XmlToken::kStart) {
      // Once the data style closes, a style:map that belongs to a cell style must not be taken for
      // its own.
      if (token == XmlToken::kEnd && style != nullptr && xml.name().starts_with("number:") &&
          xml.name().ends_with("-style")) {
        style = nullptr;
      }
      continue;
    }
    const std::string_view name = xml.name();
    if (name == "table:table") {
      if (!names) continue;
      names_.emplace_back(xml.attribute("table:name").value_or(""));
      // Pushed together with the name, so one index serves both lists. The offset is the start
      // tag's, which findTable() expects to read first.
      tableOffsets_.push_back(xml.tokenOffset());
    } else if (name.starts_with("number:") && name.ends_with("-style")) {
      style = &dataStyles_[std::string(xml.attribute("style:name").value_or(""))];
      *style = {};
      if (name == "number:date-style") style->format.kind = CellFormat::Kind::kDate;
      if (name == "number:percentage-style") style->format.kind = CellFormat::Kind::kPercent;
    } else if (style != nullptr && name == "number:number") {
      style->hasNumber = true;
      if (std::optional<std::string_view> places = xml.attribute("number:decimal-places")) {
        // Without decimal places the format stays General; percentages and dates keep their kind.
        if (style->format.kind == CellFormat::Kind::kGeneral) style->format.kind = CellFormat::Kind::kFixed;
        style->format.decimals = static_cast<int>(std::min<std::uint64_t>(count(places), 30));
        // count() makes 1 of "0", which suits repeats but not decimals.
        if (*places == "0") style->format.decimals = 0;
      }
    } else if (style != nullptr && name == "style:map") {
      const std::string_view condition = xml.attribute("style:condition").value_or("");
      // Matches both value()>0 and value()>=0.
      if (condition.starts_with("value()>")) style->positiveMap = xml.attribute("style:apply-style-name").value_or("");
    } else if (name == "style:style" && xml.attribute("style:family").value_or("") == "table-cell") {
      CellStyle& cell = cellStyles_[std::string(xml.attribute("style:name").value_or(""))];
      cell.dataStyle = xml.attribute("style:data-style-name").value_or("");
      cell.parent = xml.attribute("style:parent-style-name").value_or("");
    } else if (name == "office:body" && !names) {
      // Without tables to note, nothing from the body on is needed.
      return {};
    }
  }
}
