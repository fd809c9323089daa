#include "import/import.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>

#include "import/import_texts.h"
#include "output/cp866.h"
#include "plain/cell_table.h"
#include "plain/date_order.h"
#include "plain/encoding.h"
#include "plain/insurance_digits.h"
#include "plain/plain_value.h"
#include "plain/text_class.h"

namespace {

using namespace import_texts;

constexpr std::int64_t kLargestKey = 2147483647;  // the legacy integer read stops at 32 bits
constexpr std::size_t kListFields = 25;
constexpr std::size_t kSheetColumns = 15;
// A field read of capacity N moves at most N-2 bytes and its delimiter; a
// longer field leaves its delimiter unread and shifts the later fields.
constexpr std::size_t kLongestName = 38;
constexpr std::size_t kLongestDocumentPart = 6;
constexpr std::size_t kLongestIssuer = 78;
constexpr std::size_t kLongestSkipped = 498;
// The legacy decimal read gathers at most 19 bytes: 15 digits, the point
// and the two decimals are the most an amount may have.
constexpr std::int64_t kLargestKopecks = 99999999999999999;

// The row being turned into a line, and where its findings go.
struct Line {
  std::uint64_t number;
  Imported& imported;
  std::string out;
  // The file's, for its slashed dates; none when it was refused.
  std::optional<DateOrder> dateOrder = DateOrder::kDayFirst;

  void refuse(const std::string& what) { imported.problems.push_back({number, what}); }
  // name is the field's, what follows it after ": ".
  void change(const std::string& name, const std::string& what) {
    imported.changes.push_back({number, name + ": " + what, name});
  }
  // The value of field name, written in another form than the cell's.
  void changeForm(const std::string& name, std::string_view cell, std::string_view written) {
    imported.changes.push_back({number, fill(import_texts::kWrittenAs, {name, shown(cell), shown(written)}), name});
  }

  // A value as it stands, in quotes when blanks at its ends or its
  // emptiness would not show.
  static std::string shown(std::string_view value) {
    if (!value.empty() && value == text_class::trimBlanks(value)) return std::string(value);
    std::string quoted(1, '"');
    quoted += value;
    quoted += '"';
    return quoted;
  }
};

std::string fieldName(const Text& kind, std::size_t number) { return fill(kind, {std::to_string(number)}); }

// How a text field may hold the bytes the legacy read ends fields at.
enum class Delimiters { kRefused, kBlanked, kCommasKept };

// cell in CP866, checked as a field whose legacy read moves at most longest
// bytes; nullopt, with the problem told, when it cannot be written so.
std::optional<std::string> textField(Line& line, std::string_view cell, const std::string& name,
                                     std::size_t longest, Delimiters delimiters) {
  std::string utf8(cell);
  bool blanked = false;
  for (char& c : utf8) {
    if (c == ',' && delimiters == Delimiters::kCommasKept) continue;
    if (c == ',' || c == '\n' || c == '\r') {
      if (delimiters != Delimiters::kBlanked) {
        line.refuse(fill(c == ',' ? kCommaInText : kLineEndInText, {name}));
        return std::nullopt;
      }
      c = ' ';
      blanked = true;
    } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
      line.refuse(fill(kControlCharacter, {name}));
      return std::nullopt;
    }
  }
  std::string bytes;
  if (!cp866FromUtf8Text(utf8, bytes)) {
    line.refuse(fill(kNotInCp866, {name}));
    return std::nullopt;
  }
  if (bytes.size() > longest && delimiters == Delimiters::kBlanked) {
    // A text the report never writes loses only what no one reads.
    bytes.resize(longest);
    line.change(name, fill(kCutTo, {std::to_string(longest)}));
  } else if (bytes.size() > longest) {
    line.refuse(fill(kTooLong, {name, std::to_string(bytes.size()), std::to_string(longest)}));
    return std::nullopt;
  }
  if (blanked) line.change(name, tr(kBlanked));
  return bytes;
}

// A decimal number of the key's range; nullopt when the cell holds none.
std::optional<std::int64_t> number(std::string_view cell) {
  std::optional<std::int64_t> value = plainKey(cell);
  if (!value || *value > kLargestKey) return std::nullopt;
  return value;
}

// A number in decimal, told when the cell wrote it otherwise (007 as 7).
void writeNumber(Line& line, std::string_view cell, const std::string& name, std::int64_t value) {
  const std::string written = std::to_string(value);
  if (text_class::trimBlanks(cell) != written) line.changeForm(name, text_class::trimBlanks(cell), written);
  line.out += written;
}

void numberField(Line& line, std::string_view cell, const std::string& name, bool zeroAsTwo) {
  if (text_class::trimBlanks(cell).empty()) {
    line.change(name, tr(kEmptyAsZero));
    line.out += zeroAsTwo ? "00" : "0";
  } else if (std::optional<std::int64_t> read = number(cell)) {
    if (zeroAsTwo && *read == 0) {
      line.out += "00";
    } else {
      writeNumber(line, cell, name, *read);
    }
  } else {
    line.refuse(fill(kNoNumber, {name}));
  }
}

// Whether a date was written: false for an empty cell and for a refused one.
bool dateField(Line& line, std::string_view cell, const std::string& name) {
  DateForm form;
  const std::optional<CalendarDate> date = plainDate(cell, &form, line.dateOrder.value_or(DateOrder::kDayFirst));
  // A date of the other order was told with the file's.
  if (!date && !line.dateOrder && plainDate(cell, nullptr, DateOrder::kMonthFirst)) return false;
  if (!date) {
    if (!form.empty) line.refuse(fill(kNoDate, {name}));
    return false;
  }
  // A year written 0… would be read as octal, one below 100 as 19…
  if (date->year < 1000) {
    line.refuse(fill(kYearBefore1000, {name}));
    return false;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", static_cast<int>(date->day), static_cast<int>(date->month),
                static_cast<int>(date->year));
  if (text_class::trimBlanks(cell) != text) line.changeForm(name, text_class::trimBlanks(cell), text);
  line.out += text;
  return true;
}

void nameField(Line& line, std::string_view cell, const std::string& name) {
  const std::string plain(plainName(cell));
  for (char c : plain) {
    if (c == ',' || c == '"' || c == '\n' || c == '\r') {
      line.refuse(fill(kBadNameCharacter, {name}));
      return;
    }
  }
  if (std::optional<std::string> bytes = textField(line, plain, name, kLongestName, Delimiters::kRefused)) {
    if (plain != cell) line.changeForm(name, cell, plain);
    line.out += *bytes;
  }
}

void insuranceField(Line& line, std::string_view cell) {
  if (text_class::trimBlanks(cell).empty()) return;
  const std::optional<InsuranceDigits> digits = plainInsuranceNumber(cell);
  if (!digits) {
    line.refuse(tr(kNotInsuranceNumber));
    return;
  }
  const std::string written = formatInsuranceDigits(*digits);
  if (text_class::trimBlanks(cell) != written) line.changeForm(tr(kInsuranceNumber), text_class::trimBlanks(cell), written);
  line.out += written;
}

// The series, split at mark as the legacy read splits it.
void seriesField(Line& line, std::string_view cell, char mark) {
  std::optional<std::string> bytes =
      textField(line, text_class::trimBlanks(cell), tr(kSeries), kLongestSkipped, Delimiters::kRefused);
  if (!bytes) return;
  const std::size_t split = bytes->find(mark);
  const std::size_t first = split == std::string::npos ? bytes->size() : split;
  const std::size_t second = split == std::string::npos ? 0 : bytes->size() - split - 1;
  if (first > kLongestDocumentPart || second > kLongestDocumentPart) {
    line.refuse(fill(kSeriesPartTooLong, {std::to_string(kLongestDocumentPart)}));
    return;
  }
  line.out += *bytes;
  if (split == std::string::npos) line.out += mark;
}

void plainTextField(Line& line, std::string_view cell, const std::string& name, std::size_t longest,
                    Delimiters delimiters) {
  if (std::optional<std::string> bytes = textField(line, cell, name, longest, delimiters)) line.out += *bytes;
}

bool isBlank(std::string_view cell) { return text_class::trimBlanks(cell).empty(); }

bool isBlankRow(const Row& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (!isBlank(row.cell(i).text)) return false;
  }
  return true;
}

// How many cells the row has up to its last one that is not blank.
std::size_t filledSize(const Row& row) {
  std::size_t size = row.size();
  while (size > 0 && isBlank(row.cell(size - 1).text)) --size;
  return size;
}

// 1, 2, 3, … across the row: the numbers of the columns under a heading.
bool isColumnNumbers(const Row& row) {
  const std::size_t size = filledSize(row);
  if (size < 2) return false;
  for (std::size_t i = 0; i < size; ++i) {
    if (plainKey(row.cell(i).text) != static_cast<std::int64_t>(i + 1)) return false;
  }
  return true;
}

// The data rows of the file, headings and totals passed over; a row between
// them whose key is not a number is told to imported.
std::vector<Row> dataRows(std::string_view fileBytes, Imported& imported) {
  imported.encoding = detectEncoding(fileBytes);
  const std::string text = utf8FromBytes(fileBytes, imported.encoding);
  imported.separator = detectSeparator(text);
  std::vector<Row> rows = readCellTable(text, imported.separator);
  std::vector<Row> data;
  std::vector<std::uint64_t> others;  // lines of rows without a key since the last data row
  std::uint64_t firstLine = 0;  // of the first row that is not blank
  for (Row& row : rows) {
    if (isBlankRow(row)) continue;
    if (firstLine == 0) firstLine = row.place.line;
    const bool keyed = number(row.cell(0).text).has_value();
    if (data.empty() && (!keyed || row.size() == 1 || isColumnNumbers(row))) {
      ++imported.headings;
      continue;
    }
    if (!keyed) {
      others.push_back(row.place.line);
      continue;
    }
    for (std::uint64_t line : others) imported.problems.push_back({line, tr(kStrayRow)});
    others.clear();
    data.push_back(std::move(row));
  }
  imported.totals = others.size();
  // Rows but no data: headings alone, or cells split by the wrong separator.
  if (data.empty() && firstLine != 0) imported.problems.push_back({firstLine, tr(kNoDataRow)});
  return data;
}

bool enoughCells(Line& line, const Row& row, std::size_t needed) {
  if (row.size() >= needed) return true;
  line.refuse(fill(kTooFewCells, {std::to_string(row.size()), std::to_string(needed)}));
  return false;
}

void listLine(Line& line, const Row& row) {
  if (!enoughCells(line, row, kListFields)) return;
  if (filledSize(row) > kListFields) {
    line.refuse(fill(kCellPastLast, {std::to_string(kListFields)}));
    return;
  }
  auto cell = [&](std::size_t field) { return row.cell(field - 1).text; };
  writeNumber(line, cell(1), tr(kKey), *number(cell(1)));
  line.out += ',';
  nameField(line, cell(2), tr(kSurname));
  line.out += ',';
  nameField(line, cell(3), tr(kFirstName));
  line.out += ',';
  nameField(line, cell(4), tr(kPatronymic));
  line.out += ',';
  numberField(line, cell(5), fieldName(kField, 5), false);
  line.out += ',';
  insuranceField(line, cell(6));
  line.out += ',';
  const std::optional<std::int64_t> kind = number(cell(7));
  numberField(line, cell(7), tr(kDocumentKind), true);
  line.out += ',';
  seriesField(line, cell(8), kind == 1 ? '-' : ' ');
  line.out += ',';
  plainTextField(line, cell(9), tr(kDocumentNumber), kLongestDocumentPart, Delimiters::kRefused);
  line.out += ',';
  if (!isBlank(cell(10))) line.refuse(tr(kFieldTenNotEmpty));
  line.out += ',';
  plainTextField(line, cell(11), tr(kIssuer), kLongestIssuer, Delimiters::kBlanked);
  line.out += ',';
  const bool issued = dateField(line, cell(12), tr(kIssueDate));
  line.out += ',';
  for (std::size_t field = 13; field <= 23; ++field) {
    // After an unread issue date the legacy read takes one byte of field 13
    // for the date's comma, passing over blanks first.
    if (field == 13 && !issued && isBlank(cell(13))) {
      line.out += '0';
    } else {
      plainTextField(line, cell(field), fieldName(kField, field), kLongestSkipped, Delimiters::kRefused);
    }
    line.out += ',';
  }
  dateField(line, cell(24), tr(kEmployedUntil));
  line.out += ',';
  dateField(line, cell(25), tr(kEmployedFrom));
}

constexpr bool kAmountColumn[kSheetColumns + 1] = {false, false, true,  true,  true,  false, true, false,
                                                   false, false, true,  true,  true,  false, false, false};

void amountField(Line& line, std::string_view cell, std::size_t column) {
  const PlainAmount amount = plainAmount(cell);
  const std::string name = fieldName(kColumn, column);
  switch (amount.outcome) {
    case AmountOutcome::kAmount:
    case AmountOutcome::kEmpty:
      break;
    case AmountOutcome::kNegative:
      return line.refuse(fill(kNegativeAmount, {name}));
    case AmountOutcome::kTooManyDecimals:
      return line.refuse(fill(kTooManyDecimals, {name}));
    case AmountOutcome::kNotAnAmount:
      return line.refuse(fill(kNoAmount, {name}));
  }
  if (amount.kopecks > kLargestKopecks) return line.refuse(fill(kAmountTooLarge, {name}));
  std::string written = std::to_string(amount.kopecks / 100);
  written += '.';
  written += static_cast<char>('0' + amount.kopecks % 100 / 10);
  written += static_cast<char>('0' + amount.kopecks % 10);
  // 100 written 100.00 is the same number in the same form to any reader.
  if (amount.decimalComma || amount.thousandsBlanks || amount.thousandsCommas || amount.currencyWord ||
      amount.noiseRounded) {
    line.changeForm(name, text_class::trimBlanks(cell), written);
  }
  line.out += written;
}

void sheetLine(Line& line, const Row& row) {
  if (!enoughCells(line, row, kSheetColumns)) return;
  writeNumber(line, row.cell(0).text, tr(kKey), *number(row.cell(0).text));
  line.out += ',';
  for (std::size_t column = 2; column <= kSheetColumns; ++column) {
    const std::string_view cell = row.cell(column - 1).text;
    if (kAmountColumn[column]) {
      amountField(line, cell, column);
    } else {
      plainTextField(line, cell, fieldName(kColumn, column), kLongestSkipped,
                     column == 5 ? Delimiters::kBlanked : Delimiters::kRefused);
    }
    line.out += ',';
  }
  // The rest of the line, which the legacy read passes over to its end.
  std::string rest;
  for (std::size_t i = kSheetColumns; i < filledSize(row); ++i) {
    if (i > kSheetColumns) rest += ',';
    rest += row.cell(i).text;
  }
  plainTextField(line, rest, tr(kCellsPastLast), kLongestSkipped, Delimiters::kCommasKept);
}

// The list's date fields.
constexpr std::size_t kDateFields[] = {12, 24, 25};

// The order of the list's slashed dates, from all of them; none, with the
// problem told, when it cannot be told.
std::optional<DateOrder> listDateOrder(const std::vector<Row>& rows, Imported& imported) {
  SlashedDateOrder dates;
  for (const Row& row : rows) {
    for (std::size_t field : kDateFields) {
      if (field <= row.size()) dates.add(row.cell(field - 1).text, row.place.line);
    }
  }
  const SlashedDateOrder::Decision decision = dates.decide();
  if (decision.order) return decision.order;
  const SlashedDateOrder::Example& day = decision.dayFirst;
  const SlashedDateOrder::Example& month = decision.monthFirst;
  if (!day.cell.empty() && !month.cell.empty()) {
    const std::uint64_t line = std::max(day.line, month.line);
    imported.problems.push_back({line, fill(kDateOrderMixed, {day.cell, std::to_string(day.line), month.cell,
                                                              std::to_string(month.line)})});
  } else {
    imported.problems.push_back({decision.eitherWay.line, fill(kDateOrderUnknown, {decision.eitherWay.cell})});
  }
  return std::nullopt;
}

template <typename Render>
Imported importRows(std::string_view fileBytes, Render render, bool list) {
  Imported imported;
  const std::vector<Row> rows = dataRows(fileBytes, imported);
  imported.rows = rows.size();
  const std::optional<DateOrder> dateOrder = list ? listDateOrder(rows, imported) : DateOrder::kDayFirst;
  for (const Row& row : rows) {
    Line line{row.place.line, imported, {}, dateOrder};
    render(line, row);
    imported.text += line.out;
    imported.text += "\r\n";
  }
  // Rows between data rows were told before the data rows were rendered.
  std::stable_sort(imported.problems.begin(), imported.problems.end(),
                   [](const ImportNote& a, const ImportNote& b) { return a.line < b.line; });
  if (!imported.problems.empty()) imported.text.clear();
  return imported;
}

}  // namespace

std::string formatImportNote(const ImportNote& note) { return std::to_string(note.line) + ": " + note.what; }

Imported importList(std::string_view fileBytes) { return importRows(fileBytes, listLine, true); }

Imported importSheet(std::string_view fileBytes) { return importRows(fileBytes, sheetLine, false); }
