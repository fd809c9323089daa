#include "import/import.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <utility>

#include "import/csv_source.h"
#include "import/import_texts.h"
#include "output/cp866.h"
#include "plain/date_order.h"
#include "plain/insurance_digits.h"
#include "plain/plain_value.h"
#include "plain/text_class.h"
#include "system/language.h"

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

using Amounts = std::array<std::int64_t, kAmountColumns.size()>;

// The row being turned into a line, and where its findings go.
struct Line {
  std::uint64_t number;
  ImportNotes& notes;
  ImportCounts& counts;
  std::string out;
  bool refused = false;
  Amounts amounts{};  // of the amount columns, as written
  // The file's, for its slashed dates; none when it could not be told.
  std::optional<DateOrder> dateOrder = DateOrder::kDayFirst;
  // A sheet's columns as the firm's file has them, where its columns are
  // placed by their headings: "column D (Премия)" for column 3; "" or none
  // for the legacy order.
  const std::vector<std::string>* columnNames = nullptr;

  std::string columnName(std::size_t column) const {
    if (columnNames != nullptr && column - 1 < columnNames->size() && !(*columnNames)[column - 1].empty()) {
      return (*columnNames)[column - 1];
    }
    return fill(import_texts::kColumn, {std::to_string(column)});
  }

  void refuse(const std::string& what) {
    refused = true;
    ++counts.problems;
    notes.problem({number, what});
  }
  void change(ChangeKind kind, const std::string& field, const std::string& what) {
    ++counts.changes[static_cast<std::size_t>(kind)];
    notes.change({kind, field, {number, what}});
  }
  // name is the field's, what follows it after ": ".
  void changeIn(ChangeKind kind, const std::string& name, const std::string& what) {
    change(kind, name, name + ": " + what);
  }
  // The value of field name, written in another form than the cell's.
  void changeForm(ChangeKind kind, const std::string& name, std::string_view cell, std::string_view written) {
    change(kind, name, fill(kWrittenAs, {name, shown(cell), shown(written)}));
  }
  // A value of a field the report never reads that its form cannot hold:
  // what would have refused it, and the field left empty.
  void leaveEmpty(const std::string& name, const std::string& why) {
    change(ChangeKind::kLeftEmpty, name, fill(kLeftEmpty, {why}));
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

// "field N" or "column N" (kind is kField or kColumn) for N up to the list's
// last field, in the run's language: made once, since every row names its
// fields.
const std::string& fieldName(const Text& kind, std::size_t number) {
  struct Names {
    std::string names[2][2][kListFields + 1];
    Names() {
      for (Language language : {Language::kEnglish, Language::kRussian}) {
        for (const Text* text : {&kField, &kColumn}) {
          for (std::size_t n = 0; n <= kListFields; ++n) {
            std::string name = inLanguage(*text, language);
            name.replace(name.find("{1}"), 3, std::to_string(n));
            names[language == Language::kRussian][text == &kColumn][n] = std::move(name);
          }
        }
      }
    }
  };
  static const Names table;
  return table.names[textLanguage() == Language::kRussian][&kind == &kColumn][number];
}

// How a text field may hold the bytes the legacy read ends fields at.
enum class Delimiters { kRefused, kBlanked, kCommasKept };
// What a value its field cannot hold does: refuse the row, or, in a field
// the report never reads, leave the field empty.
enum class Unholdable { kRefused, kLeftEmpty };

// The problem of a value in field name: told as a refusal, or as the field
// left empty.
bool unholdable(Line& line, Unholdable mode, const std::string& name, const std::string& what) {
  if (mode == Unholdable::kRefused) {
    line.refuse(what);
  } else {
    line.leaveEmpty(name, what);
  }
  return false;
}

// cell in CP866, checked as a field whose legacy read moves at most longest
// bytes; nullopt, with the problem told, when it cannot be written so.
std::optional<std::string> textField(Line& line, std::string_view cell, const std::string& name,
                                     std::size_t longest, Delimiters delimiters,
                                     Unholdable mode = Unholdable::kRefused) {
  std::string utf8(cell);
  bool blanked = false;
  for (char& c : utf8) {
    if (c == ',' && delimiters == Delimiters::kCommasKept) continue;
    if (c == ',' || c == '\n' || c == '\r') {
      if (delimiters != Delimiters::kBlanked) {
        unholdable(line, mode, name, fill(c == ',' ? kCommaInText : kLineEndInText, {name}));
        return std::nullopt;
      }
      c = ' ';
      blanked = true;
    } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
      unholdable(line, mode, name, fill(kControlCharacter, {name}));
      return std::nullopt;
    }
  }
  std::string bytes;
  if (!cp866FromUtf8Text(utf8, bytes)) {
    unholdable(line, mode, name, fill(kNotInCp866, {name}));
    return std::nullopt;
  }
  if (bytes.size() > longest && delimiters == Delimiters::kBlanked) {
    // A text the report never writes loses only what no one reads.
    bytes.resize(longest);
    line.changeIn(ChangeKind::kCut, name,
                  fill(kCutTo, {std::to_string(longest), counted(longest, kCharactersUpTo)}));
  } else if (bytes.size() > longest) {
    unholdable(line, mode, name,
               fill(kTooLong, {name, std::to_string(bytes.size()), std::to_string(longest),
                               counted(bytes.size(), kCharacters), counted(longest, kCharactersUpTo)}));
    return std::nullopt;
  }
  if (blanked) line.changeIn(ChangeKind::kBlanked, name, tr(kBlanked));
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
  if (text_class::trimBlanks(cell) != written) {
    line.changeForm(ChangeKind::kNumberForm, name, text_class::trimBlanks(cell), written);
  }
  line.out += written;
}

// A number field the report never reads: an empty one, or one that is no
// number, written 0 (00 when zeroAsTwo).
void numberField(Line& line, std::string_view cell, const std::string& name, bool zeroAsTwo) {
  const char* zero = zeroAsTwo ? "00" : "0";
  if (text_class::trimBlanks(cell).empty()) {
    line.changeIn(ChangeKind::kEmptyAsZero, name, tr(kEmptyAsZero));
    line.out += zero;
  } else if (std::optional<std::int64_t> read = number(cell)) {
    if (zeroAsTwo && *read == 0) {
      line.out += "00";
    } else {
      writeNumber(line, cell, name, *read);
    }
  } else {
    line.leaveEmpty(name, fill(kNoNumber, {name}));
    line.out += zero;
  }
}

// Whether a date was written: false for an empty cell and for one not held.
bool dateField(Line& line, std::string_view cell, const std::string& name, Unholdable mode) {
  DateForm form;
  const std::optional<CalendarDate> date = plainDate(cell, &form, line.dateOrder.value_or(DateOrder::kDayFirst));
  // A date of the other order was told with the file's.
  if (!date && !line.dateOrder && plainDate(cell, nullptr, DateOrder::kMonthFirst)) return false;
  if (!date) {
    if (!form.empty) unholdable(line, mode, name, fill(kNoDate, {name}));
    return false;
  }
  // A year written 0… would be read as octal, one below 100 as 19…
  if (date->year < 1000) return unholdable(line, mode, name, fill(kYearBefore1000, {name}));
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", static_cast<int>(date->day), static_cast<int>(date->month),
                static_cast<int>(date->year));
  if (text_class::trimBlanks(cell) != text) {
    line.changeForm(ChangeKind::kDateForm, name, text_class::trimBlanks(cell), text);
  }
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
    if (plain != cell) line.changeForm(ChangeKind::kNameForm, name, cell, plain);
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
  if (text_class::trimBlanks(cell) != written) {
    line.changeForm(ChangeKind::kInsuranceForm, tr(kInsuranceNumber), text_class::trimBlanks(cell), written);
  }
  line.out += written;
}

// The series, split at mark as the legacy read splits it; the mark alone
// when the cell cannot be written.
void seriesField(Line& line, std::string_view cell, char mark) {
  const std::string name = tr(kSeries);
  std::optional<std::string> bytes = textField(line, text_class::trimBlanks(cell), name, kLongestSkipped,
                                               Delimiters::kRefused, Unholdable::kLeftEmpty);
  if (!bytes) bytes.emplace();
  const std::size_t split = bytes->find(mark);
  const std::size_t first = split == std::string::npos ? bytes->size() : split;
  const std::size_t second = split == std::string::npos ? 0 : bytes->size() - split - 1;
  if (first > kLongestDocumentPart || second > kLongestDocumentPart) {
    line.leaveEmpty(name, fill(kSeriesPartTooLong, {std::to_string(kLongestDocumentPart),
                                                    counted(kLongestDocumentPart, kCharactersUpTo)}));
    bytes->clear();
  }
  line.out += *bytes;
  if (bytes->find(mark) == std::string::npos) line.out += mark;
}

void plainTextField(Line& line, std::string_view cell, const std::string& name, std::size_t longest,
                    Delimiters delimiters, Unholdable mode = Unholdable::kRefused) {
  if (std::optional<std::string> bytes = textField(line, cell, name, longest, delimiters, mode)) line.out += *bytes;
}

bool isBlank(std::string_view cell) { return text_class::trimBlanks(cell).empty(); }

// The invisible characters a cell may carry at its ends: the byte-order
// mark (two exports joined leave one at a row's start), the zero-width
// space, non-joiner and joiner, the word joiner and the soft hyphen.
std::size_t invisibleAt(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  for (std::string_view mark : {"\uFEFF", "\u200B", "\u200C", "\u200D", "\u2060", "\u00AD"}) {
    if (rest.starts_with(mark)) return mark.size();
  }
  return 0;
}

std::size_t invisibleBefore(std::string_view text, std::size_t end) {
  const std::string_view head = text.substr(0, end);
  for (std::string_view mark : {"\uFEFF", "\u200B", "\u200C", "\u200D", "\u2060", "\u00AD"}) {
    if (head.ends_with(mark)) return mark.size();
  }
  return 0;
}

// cell without the invisible characters among the blanks at its ends, into
// scratch; false, with cell untouched, when it has none there.
bool withoutInvisible(std::string_view cell, std::string& scratch) {
  // Blanks and invisible characters begin with a blank byte or one above
  // 0x7F, and end with one: most cells have neither at either end.
  auto plainByte = [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != ' ' && c != '\t'; };
  if (cell.empty() || (plainByte(cell.front()) && plainByte(cell.back()))) return false;
  std::size_t begin = 0, end = cell.size();
  bool found = false;
  for (;;) {
    if (std::size_t size = text_class::blankAt(cell, begin)) {
      begin += size;
    } else if (std::size_t mark = invisibleAt(cell, begin)) {
      begin += mark;
      found = true;
    } else {
      break;
    }
  }
  for (; end > begin;) {
    if (std::size_t size = text_class::blankBefore(cell, end)) {
      end -= size;
    } else if (std::size_t mark = invisibleBefore(cell, end)) {
      end -= mark;
      found = true;
    } else {
      break;
    }
  }
  if (!found) return false;
  // The blanks at the ends stay, so that what plainName tells of them holds.
  scratch.clear();
  for (std::size_t i = 0; i < cell.size();) {
    const bool atEnd = i < begin || i >= end;
    const std::size_t mark = atEnd ? invisibleAt(cell, i) : 0;
    if (mark > 0) {
      i += mark;
    } else {
      scratch += cell[i++];
    }
  }
  return true;
}

// A row's cells in the legacy fields: cells[N - 1] is field N of the list or
// column N of a sheet, an empty view where the row has no cell for it. The
// legacy order today: the row's cell N is field N; extra holds the cells past
// the layout's last field. This one function places cells: a column map found
// from the headings replaces it.
void legacyCells(const SourceRow& row, std::size_t fields, std::vector<std::string_view>& cells,
                 std::vector<std::string_view>& extra) {
  cells.assign(fields, std::string_view());
  extra.clear();
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i < fields) {
      cells[i] = row.cell(i).text;
    } else {
      extra.push_back(row.cell(i).text);
    }
  }
}

// A row's cells in the legacy fields as a placing of the columns places
// them (the legacy order where there is none, or it says so), and what kept
// the row from being placed.
class CellPlacer {
 public:
  CellPlacer(const Placing* placing, std::size_t fields)
      : placing_(placing != nullptr && !placing->legacyOrder ? placing : nullptr), fields_(fields) {
    if (placing_ == nullptr || placing_->layout != ColumnLayout::kSheet) return;
    // Each legacy column named by the firm's columns it holds.
    names_.assign(fields_, std::string());
    auto name = [&](std::size_t legacy, const std::vector<std::size_t>& columns) {
      std::string letters, headings;
      for (std::size_t column : columns) {
        letters += (letters.empty() ? "" : "+") + columnLetters(column);
        const std::string& heading = column < placing_->headings.size() ? placing_->headings[column] : "";
        if (!heading.empty()) headings += (headings.empty() ? "" : ", ") + heading;
      }
      names_[legacy - 1] = fill(kColumn, {letters}) + (headings.empty() ? "" : " (" + headings + ")");
    };
    const auto& of = [&](ImportField field) -> const std::vector<std::size_t>& {
      return placing_->columns[static_cast<std::size_t>(field)];
    };
    if (!of(ImportField::kKey).empty()) name(1, of(ImportField::kKey));
    if (!of(ImportField::kName).empty()) name(5, of(ImportField::kName));
    for (const auto& [field, slots] : {std::pair{ImportField::kFirstAmount, std::vector<std::size_t>{2, 3, 4}},
                                       std::pair{ImportField::kSecondAmount, std::vector<std::size_t>{6, 10, 11, 12}}}) {
      const std::vector<std::size_t>& parts = of(field);
      for (std::size_t i = 0; i < parts.size() && i < slots.size(); ++i) {
        const bool last = i + 1 == slots.size();
        name(slots[i], last ? std::vector<std::size_t>(parts.begin() + static_cast<std::ptrdiff_t>(i), parts.end())
                            : std::vector<std::size_t>{parts[i]});
      }
    }
  }
  // The legacy columns' names in the firm's file; empty for the legacy order.
  const std::vector<std::string>& columnNames() const { return names_; }

  bool legacy() const { return placing_ == nullptr; }
  // The legacy field a column of the row goes to; 0 for none.
  std::size_t fieldOf(std::size_t column) const {
    return legacy() ? column + 1 : legacyFieldOfColumn(*placing_, column);
  }

  void place(const SourceRow& row, std::vector<std::string_view>& cells, std::vector<std::string_view>& extra) {
    problems_.clear();
    if (legacy()) return legacyCells(row, fields_, cells, extra);
    placeRow(*placing_, row, placed_, problems_);
    cells.assign(placed_.begin(), placed_.begin() + static_cast<std::ptrdiff_t>(fields_));
    extra.clear();
  }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  const Placing* placing_;
  std::size_t fields_;
  std::vector<std::string> names_;
  std::vector<std::string> placed_;
  std::vector<std::string> problems_;
};

bool isAmountColumn(std::size_t column) {
  return std::find(kAmountColumns.begin(), kAmountColumns.end(), static_cast<int>(column)) != kAmountColumns.end();
}

void amountField(Line& line, std::string_view cell, std::size_t column, std::size_t index) {
  const PlainAmount amount = plainAmount(cell);
  const std::string name = line.columnName(column);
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
    line.changeForm(ChangeKind::kAmountForm, name, text_class::trimBlanks(cell), written);
  }
  line.amounts[index] = amount.kopecks;
  line.out += written;
}

void listLine(Line& line, const std::vector<std::string_view>& cells, const std::vector<std::string_view>& extra) {
  if (std::any_of(extra.begin(), extra.end(), [](std::string_view cell) { return !isBlank(cell); })) {
    line.refuse(fill(kCellPastLast, {std::to_string(kListFields)}));
    return;
  }
  auto cell = [&](std::size_t field) { return cells[field - 1]; };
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
  plainTextField(line, cell(9), tr(kDocumentNumber), kLongestDocumentPart, Delimiters::kRefused,
                 Unholdable::kLeftEmpty);
  line.out += ',';
  if (!isBlank(cell(10))) line.refuse(tr(kFieldTenNotEmpty));
  line.out += ',';
  plainTextField(line, cell(11), tr(kIssuer), kLongestIssuer, Delimiters::kBlanked, Unholdable::kLeftEmpty);
  line.out += ',';
  const bool issued = dateField(line, cell(12), tr(kIssueDate), Unholdable::kLeftEmpty);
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
  dateField(line, cell(24), tr(kEmployedUntil), Unholdable::kRefused);
  line.out += ',';
  dateField(line, cell(25), tr(kEmployedFrom), Unholdable::kRefused);
}

void sheetLine(Line& line, const std::vector<std::string_view>& cells, const std::vector<std::string_view>&) {
  writeNumber(line, cells[0], tr(kKey), *number(cells[0]));
  line.out += ',';
  std::size_t amountIndex = 0;
  for (std::size_t column = 2; column <= kSheetColumns; ++column) {
    const std::string_view cell = cells[column - 1];
    if (isAmountColumn(column)) {
      amountField(line, cell, column, amountIndex++);
    } else {
      plainTextField(line, cell, line.columnName(column), kLongestSkipped,
                     column == 5 ? Delimiters::kBlanked : Delimiters::kRefused, Unholdable::kLeftEmpty);
    }
    line.out += ',';
  }
}

// --- Rows told apart ---

// 1, 2, 3, … across the row: the numbers of the columns under a heading.
bool isColumnNumbers(const std::vector<std::string_view>& cells, std::size_t filled) {
  if (filled < 2) return false;
  for (std::size_t i = 0; i < filled; ++i) {
    if (plainKey(cells[i]) != static_cast<std::int64_t>(i + 1)) return false;
  }
  return true;
}

// The cells up to the last one that is not blank, extra ones included.
std::size_t filledSize(const std::vector<std::string_view>& cells, const std::vector<std::string_view>& extra) {
  for (std::size_t i = extra.size(); i > 0; --i) {
    if (!isBlank(extra[i - 1])) return cells.size() + i;
  }
  std::size_t size = cells.size();
  while (size > 0 && isBlank(cells[size - 1])) --size;
  return size;
}

std::size_t filledCount(const std::vector<std::string_view>& cells, const std::vector<std::string_view>& extra) {
  auto filled = [](std::string_view cell) { return !isBlank(cell); };
  return static_cast<std::size_t>(std::count_if(cells.begin(), cells.end(), filled) +
                                  std::count_if(extra.begin(), extra.end(), filled));
}

// The amounts of a row that is no data row, where its cells hold one.
struct RowAmounts {
  std::array<std::optional<std::int64_t>, kAmountColumns.size()> amounts{};
  bool any = false;
};

RowAmounts rowAmounts(const std::vector<std::string_view>& cells, Layout layout) {
  RowAmounts found;
  if (layout != Layout::kSheet) return found;
  for (std::size_t i = 0; i < kAmountColumns.size(); ++i) {
    const PlainAmount amount = plainAmount(cells[static_cast<std::size_t>(kAmountColumns[i]) - 1]);
    if (amount.outcome == AmountOutcome::kAmount) {
      found.amounts[i] = amount.kopecks;
      found.any = true;
    }
  }
  return found;
}

bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return text.starts_with(word); });
}

// The first cell that is not blank begins with a word of a total.
bool isTotalRow(const std::vector<std::string_view>& cells) {
  for (std::string_view cell : cells) {
    const std::string_view text = text_class::trimBlanks(cell);
    if (text.empty()) continue;
    return startsWithAny(text, {"Итог", "ИТОГ", "итог", "Всего", "ВСЕГО", "всего", "Total", "TOTAL", "total",
                                "Subtotal", "SUBTOTAL", "subtotal", "Sum", "SUM"});
  }
  return false;
}

// A key cell that says the person has no number yet: б/н, б\н, бн, б.н.,
// без номера, a lone dash.
bool saysNoNumber(std::string_view cell) {
  const std::string_view text = text_class::trimBlanks(cell);
  if (text_class::dashAt(text, 0) == text.size() && !text.empty()) return true;
  std::string letters;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '/' || text[i] == '\\' || text[i] == '.' || text_class::blankAt(text, i) > 0) {
      i += std::max<std::size_t>(text_class::blankAt(text, i), 1);
      continue;
    }
    letters += text[i++];
  }
  for (std::string_view marker : {"бн", "БН", "Бн", "безномера", "Безномера", "БЕЗНОМЕРА", "нет", "Нет"}) {
    if (letters == marker) return true;
  }
  return false;
}

// A text that may be a person's name: neither empty nor a number, an amount
// or a date.
bool isNameLike(std::string_view cell) {
  if (isBlank(cell) || plainKey(cell)) return false;
  if (plainAmount(cell).outcome == AmountOutcome::kAmount) return false;
  return !plainDate(cell).has_value();
}

// The person a row without a numeric key names, or "" when it names none.
std::string personNamed(const std::vector<std::string_view>& cells, Layout layout, bool dataSeen,
                        const RowAmounts& amounts) {
  if (isTotalRow(cells)) return {};
  const std::string_view key = cells[0];
  if (layout == Layout::kSheet) {
    const std::string_view name = cells[4];
    if (!isNameLike(name)) return {};
    if (amounts.any || saysNoNumber(key)) return std::string(plainName(name));
    return {};
  }
  if (!isNameLike(cells[1])) return {};
  const bool dated = plainDate(cells[11]) || plainDate(cells[23]) || plainDate(cells[24]);
  const bool insured = plainInsuranceNumber(cells[5]).has_value();
  if (!(dated || insured || saysNoNumber(key) || (dataSeen && isBlank(key)))) return {};
  std::string name(plainName(cells[1]));
  for (std::size_t field = 3; field <= 4; ++field) {
    if (!isBlank(cells[field - 1])) name += ' ' + std::string(plainName(cells[field - 1]));
  }
  return name;
}

void add(Amounts& sums, const Amounts& amounts) {
  for (std::size_t i = 0; i < sums.size(); ++i) {
    if (__builtin_add_overflow(sums[i], amounts[i], &sums[i])) sums[i] = INT64_MAX;
  }
}

// How the rows of a file are told apart as they come.
class RowSorter {
 public:
  RowSorter(Layout layout, std::optional<DateOrder> dateOrder, const Placing* placing, ImportCounts& counts,
            ImportNotes& notes)
      : layout_(layout), fields_(layout == Layout::kList ? kListFields : kSheetColumns), dateOrder_(dateOrder),
        placer_(placing, fields_), counts_(counts), notes_(notes) {}

  // The row: a line for out, or passed over. False when out failed.
  bool take(const SourceRow& row, LineOut& out) {
    placer_.place(row, cells_, extra_);
    clean(row.number);
    // A row's cells as they stand tell an empty row or a department line,
    // whatever columns the placing reads.
    const std::size_t filled = placer_.legacy() ? filledCount(cells_, extra_) : rawFilled(row);
    if (filled == 0) {
      ++counts_.empty;
      pass(row.number, PassedOver::kEmpty);
      return true;
    }
    if (firstLine_ == 0) firstLine_ = row.number;
    const bool keyed = number(cells_[0]).has_value();
    // Before the first data row, a number alone with no separator is a title
    // and the column numbers a heading.
    if (keyed && (dataSeen_ || !(row.size() == 1 || columnNumbers(row)))) {
      refuseErrorValues(row);
      return dataRow(row.number, out);
    }
    const RowAmounts amounts = rowAmounts(cells_, layout_);
    const std::string person = keyed ? std::string() : personNamed(cells_, layout_, dataSeen_, amounts);
    if (!person.empty()) {
      Line line{row.number, notes_, counts_, {}};
      const std::string_view key = text_class::trimBlanks(cells_[0]);
      line.refuse(key.empty() ? fill(kNoKeyPerson, {person}) : fill(kNoKeyPersonSays, {person, key}));
      return true;
    }
    // Amounts beside a key saying there is none (б/н), even with no name.
    if (!keyed && amounts.any && !isTotalRow(cells_) && saysNoNumber(cells_[0])) {
      Line line{row.number, notes_, counts_, {}};
      line.refuse(fill(kNoKeyAmounts, {text_class::trimBlanks(cells_[0])}));
      return true;
    }
    if (!dataSeen_) {
      ++counts_.headings;
      notes_.passedOver(row.number, PassedOver::kHeading);
      return true;
    }
    if (amounts.any || isTotalRow(cells_)) {
      // A subtotal if data rows follow, else the total (the last of them).
      ++pendingTotals_;
      pending_.push_back({row.number, std::nullopt});
      if (amounts.any) {
        lastTotal_ = TotalComparison{row.number, amounts.amounts, {}, false};
        lastTotalGroup_ = groupSums_;
        groupSums_ = {};
        lastTotalPending_ = true;
      }
      return true;
    }
    if (filled == 1) {
      ++counts_.departments;
      pass(row.number, PassedOver::kDepartment);
      groupSums_ = {};
      return true;
    }
    ++counts_.headings;  // a heading repeated, as on each printed page
    pass(row.number, PassedOver::kHeading);
    return true;
  }

  // After the last row.
  void finish() {
    if (!dataSeen_) {
      // Rows but no data: headings alone, or cells split by the wrong
      // separator (unless the rows were refused as persons without a key).
      if (firstLine_ != 0 && counts_.problems == 0) problem(firstLine_, tr(kNoDataRow));
      return;
    }
    if (pendingTotals_ == 0) return;
    if (!lastTotalPending_) {
      counts_.totals += pendingTotals_;
      tellPending([](std::uint64_t) { return PassedOver::kTotal; });
      return;
    }
    counts_.subtotals += pendingTotals_ - 1;
    TotalComparison total = *lastTotal_;
    total.sums = sums_;
    total.equal = matches(total, sums_);
    // The last department's subtotal, and no total after it.
    const bool subtotal = !total.equal && matches(total, lastTotalGroup_);
    tellPending([&](std::uint64_t line) {
      return line == total.line && !subtotal ? PassedOver::kTotal : PassedOver::kSubtotal;
    });
    if (subtotal) {
      ++counts_.subtotals;
      return;
    }
    ++counts_.totals;
    counts_.total = total;
    if (total.equal) return;
    for (std::size_t i = 0; i < kAmountColumns.size(); ++i) {
      if (!total.total[i] || *total.total[i] == sums_[i]) continue;
      Line named{total.line, notes_, counts_, {}};
      named.columnNames = &placer_.columnNames();
      problem(total.line, fill(kTotalDiffers, {named.columnName(static_cast<std::size_t>(kAmountColumns[i])),
                                               kopecksForm(*total.total[i]), kopecksForm(sums_[i])}));
    }
  }

 private:
  // A workbook's error value (#DIV/0!, #REF!) in a field the report is made
  // from is refused with its cell; in a field the legacy read passes over,
  // it is left as its text.
  void refuseErrorValues(const SourceRow& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      const SourceCell cell = row.cell(i);
      const std::size_t field = placer_.fieldOf(i);
      if (cell.kind != CellKind::kError || field == 0 || field > fields_ || !reachesReport(field)) continue;
      Line line{row.number, notes_, counts_, {}};
      line.refuse(fill(kErrorValue, {columnLetters(i) + std::to_string(row.number), cell.text,
                                     fieldName(layout_ == Layout::kList ? kField : kColumn, field)}));
    }
  }
  bool reachesReport(std::size_t field) const {
    if (layout_ == Layout::kSheet) return field == 1 || isAmountColumn(field);
    return field <= 9 || field == 12 || field >= 24;
  }

  bool dataRow(std::uint64_t number, LineOut& out) {
    dataSeen_ = true;
    counts_.subtotals += pendingTotals_;
    tellPending([](std::uint64_t) { return PassedOver::kSubtotal; });
    pendingTotals_ = 0;
    lastTotalPending_ = false;
    ++counts_.rows;
    Line line{number, notes_, counts_, {}};
    line.dateOrder = dateOrder_;
    line.columnNames = &placer_.columnNames();
    for (const std::string& problem : placer_.problems()) line.refuse(problem);
    line.out.reserve(256);
    if (layout_ == Layout::kList) {
      listLine(line, cells_, extra_);
    } else {
      sheetLine(line, cells_, extra_);
    }
    add(sums_, line.amounts);
    add(groupSums_, line.amounts);
    if (counts_.problems > 0) return true;  // nothing more is written
    line.out += "\r\n";
    if (int error = out.write(line.out)) {
      counts_.writeError = error;
      return false;
    }
    out.madeFrom(number);
    return true;
  }

  static bool matches(const TotalComparison& total, const Amounts& sums) {
    for (std::size_t i = 0; i < kAmountColumns.size(); ++i) {
      if (total.total[i] && *total.total[i] != sums[i]) return false;
    }
    return true;
  }

  // A row passed over, told now or, behind a total not yet known, in order after it.
  void pass(std::uint64_t line, PassedOver kind) {
    if (pending_.empty()) {
      notes_.passedOver(line, kind);
    } else {
      pending_.push_back({line, kind});
    }
  }
  template <typename Kind>
  void tellPending(Kind totalKind) {
    for (const auto& [line, kind] : pending_) notes_.passedOver(line, kind ? *kind : totalKind(line));
    pending_.clear();
  }

  void problem(std::uint64_t line, const std::string& what) {
    ++counts_.problems;
    notes_.problem({line, what});
  }

  // The invisible characters at the cells' ends removed, and told.
  void clean(std::uint64_t number) {
    std::size_t used = 0;
    auto cleanOne = [&](std::string_view& cell, std::size_t field) {
      if (cell.empty()) return;
      // A deque keeps the texts where they are as it grows, one per cell cleaned.
      if (used == scratch_.size()) scratch_.emplace_back();
      if (!withoutInvisible(cell, scratch_[used])) return;
      cell = scratch_[used++];
      Line line{number, notes_, counts_, {}};
      line.changeIn(ChangeKind::kInvisible, fill(layout_ == Layout::kList ? kField : kColumn, {std::to_string(field)}),
                    tr(kInvisibleRemoved));
    };
    for (std::size_t i = 0; i < cells_.size(); ++i) cleanOne(cells_[i], i + 1);
    for (std::size_t i = 0; i < extra_.size(); ++i) cleanOne(extra_[i], cells_.size() + i + 1);
  }

  static std::size_t rawFilled(const SourceRow& row) {
    std::size_t filled = 0;
    for (std::size_t i = 0; i < row.size(); ++i) filled += isBlank(row.cell(i).text) ? 0 : 1;
    return filled;
  }

  // Whether the row, as it stands, is the column numbers under a heading.
  bool columnNumbers(const SourceRow& row) {
    if (placer_.legacy()) return isColumnNumbers(cells_, filledSize(cells_, extra_));
    std::vector<std::string_view> cells;
    for (std::size_t i = 0; i < row.size(); ++i) cells.push_back(row.cell(i).text);
    return isColumnNumbers(cells, filledSize(cells, {}));
  }

  Layout layout_;
  std::size_t fields_;
  std::optional<DateOrder> dateOrder_;
  CellPlacer placer_;
  ImportCounts& counts_;
  ImportNotes& notes_;
  std::vector<std::string_view> cells_, extra_;
  std::deque<std::string> scratch_;
  bool dataSeen_ = false;
  std::uint64_t firstLine_ = 0;  // of the first row that is not empty
  std::size_t pendingTotals_ = 0;  // rows of totals since the last data row
  // The rows passed over since the first of them, told in order once the
  // totals' kinds are known (none until then).
  std::vector<std::pair<std::uint64_t, std::optional<PassedOver>>> pending_;
  bool lastTotalPending_ = false;  // one of them holds amounts: lastTotal_
  std::optional<TotalComparison> lastTotal_;
  Amounts lastTotalGroup_{};  // the sums of the rows of its group
  Amounts sums_{};            // of every data row
  Amounts groupSums_{};       // since the last department line or subtotal
};

// The notes kept whole, for importList and importSheet.
class KeptNotes : public ImportNotes {
 public:
  explicit KeptNotes(Imported& imported) : imported_(imported) {}
  void problem(const ImportNote& note) override { imported_.problems.push_back(note); }
  void change(const ImportChange& change) override { imported_.changes.push_back(change.note); }

 private:
  Imported& imported_;
};

class StringOut : public LineOut {
 public:
  explicit StringOut(std::string& text) : text_(text) {}
  int write(std::string_view line) override {
    text_ += line;
    return 0;
  }

 private:
  std::string& text_;
};

Imported importBytes(std::string_view fileBytes, Layout layout) {
  Imported imported;
  CsvSource headings;
  headings.openBytes(fileBytes, "");
  imported.placing = filePlacing(headings, layout);
  DateOrderPass dates;
  if (layout == Layout::kList && imported.placing.placed()) {
    CsvSource first;
    first.openBytes(fileBytes, "");
    dates = listDateOrder(first, &imported.placing);
  }
  CsvSource source;
  source.openBytes(fileBytes, "");
  StringOut out(imported.text);
  KeptNotes notes(imported);
  imported.counts = importRows(source, layout, out, notes, dates, &imported.placing);
  imported.encoding = source.encoding();
  imported.separator = source.separator();
  imported.rows = imported.counts.rows;
  imported.headings = imported.counts.headings;
  imported.totals = imported.counts.totals;
  if (!imported.problems.empty()) imported.text.clear();
  return imported;
}

}  // namespace

std::string formatImportNote(const ImportNote& note) { return std::to_string(note.line) + ": " + note.what; }

DateOrderPass listDateOrder(RowSource& source, const Placing* placing) {
  SlashedDateOrder dates;
  SourceRow row;
  std::vector<std::string_view> cells, extra;
  CellPlacer placer(placing, kListFields);
  while (source.next(row)) {
    placer.place(row, cells, extra);
    for (std::size_t field : {12, 24, 25}) dates.add(cells[field - 1], row.number);
  }
  const SlashedDateOrder::Decision decision = dates.decide();
  if (decision.order) return {decision.order, std::nullopt};
  const SlashedDateOrder::Example& day = decision.dayFirst;
  const SlashedDateOrder::Example& month = decision.monthFirst;
  if (!day.cell.empty() && !month.cell.empty()) {
    return {std::nullopt, ImportNote{std::max(day.line, month.line),
                                     fill(kDateOrderMixed, {day.cell, std::to_string(day.line), month.cell,
                                                            std::to_string(month.line)})}};
  }
  return {std::nullopt, ImportNote{decision.eitherWay.line, fill(kDateOrderUnknown, {decision.eitherWay.cell})}};
}

Placing filePlacing(RowSource& source, Layout layout, const ColumnNames* names) {
  return findPlacing(source, layout == Layout::kList ? ColumnLayout::kList : ColumnLayout::kSheet, names);
}

std::vector<ImportNote> placingProblems(const Placing& placing) {
  std::vector<ImportNote> problems;
  if (placing.legacyOrder || placing.placed()) return problems;
  for (const UnmatchedName& name : placing.unmatched) {
    problems.push_back({placing.headingRow, "pfimport.toml:" + std::to_string(name.line) + ": " +
                                                fill(kHeadingMatchesNone, {name.heading})});
  }
  if (placing.open.empty()) return problems;
  const std::vector<std::string> lines = describePlacing(placing);
  // The fields open and what follows them; the fields placed are said with
  // the file.
  std::size_t first = lines.size() - 2 - placing.open.size();
  for (std::size_t i = first; i < lines.size(); ++i) problems.push_back({placing.headingRow, lines[i]});
  return problems;
}

ImportCounts importRows(RowSource& source, Layout layout, LineOut& out, ImportNotes& notes,
                        const DateOrderPass& dates, const Placing* placing) {
  ImportCounts counts;
  if (placing != nullptr && !placing->placed()) {
    // Nothing is read without the columns.
    for (const ImportNote& problem : placingProblems(*placing)) {
      ++counts.problems;
      notes.problem(problem);
    }
    return counts;
  }
  if (dates.problem) {
    ++counts.problems;
    notes.problem(*dates.problem);
  }
  RowSorter sorter(layout, dates.order, placing, counts, notes);
  SourceRow row;
  while (source.next(row)) {
    if (!sorter.take(row, out)) return counts;
  }
  if (source.failure().empty()) sorter.finish();
  return counts;
}

Imported importList(std::string_view fileBytes) { return importBytes(fileBytes, Layout::kList); }

Imported importSheet(std::string_view fileBytes) { return importBytes(fileBytes, Layout::kSheet); }
