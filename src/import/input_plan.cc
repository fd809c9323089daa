#include "import/input_plan.h"

#include <algorithm>
#include <map>
#include <optional>

#include "import/import_texts.h"
#include "import/sheet_month.h"
#include "plain/folded_text.h"
#include "plain/plain_value.h"
#include "plain/text_class.h"
#include "system/folder.h"
#include "system/language.h"

namespace {

using namespace import_texts;

// At most this many rows are read for a sheet's title and headings, before
// its first row whose key is a number.
constexpr int kHeadRows = 30;

// What the rows before a sheet's first data row say.
struct Head {
  std::optional<NamedMonth> titleMonth;
  std::string title;     // the title's text that named it
  bool namesPersons = false;  // its headings name persons' fields
  std::size_t firstDataCells = 0;
  bool empty = true;     // no row at all
};

// A heading that names a field only the list has.
bool isPersonsHeading(std::string_view text) {
  const std::string folded = foldedText(text);
  for (std::string_view word : {"снилс", "страх", "паспорт", "документ", "рожд", "принят", "уволен", "серия",
                                "insurance", "passport", "birth"}) {
    if (folded.find(word) != std::string::npos) return true;
  }
  return false;
}

Head readHead(RowSource& source) {
  Head head;
  SourceRow row;
  for (int read = 0; read < kHeadRows && source.next(row); ++read) {
    std::size_t filled = 0;
    std::string_view only;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (text_class::trimBlanks(row.cell(i).text).empty()) continue;
      ++filled;
      only = row.cell(i).text;
    }
    if (filled == 0) continue;
    head.empty = false;
    if (plainKey(row.cell(0).text)) {
      head.firstDataCells = filled;
      break;
    }
    for (std::size_t i = 0; i < row.size(); ++i) head.namesPersons = head.namesPersons || isPersonsHeading(row.cell(i).text);
    if (filled == 1 && !head.titleMonth) {
      if (std::optional<NamedMonth> month = monthOfTitle(only)) {
        head.titleMonth = month;
        head.title = text_class::trimBlanks(only);
      }
    }
  }
  return head;
}

bool looksLikeList(const Head& head) { return head.namesPersons || head.firstDataCells >= 20; }

// A sheet named as a staff list is kept: Кадры, Сотрудники, Список, Personnel.
bool namedAsList(std::string_view name) {
  const std::string folded = foldedText(name);
  for (std::string_view word : {"кадры", "сотрудники", "список", "персонал", "работники", "staff", "personnel",
                                "employees"}) {
    if (folded.starts_with(word)) return true;
  }
  return false;
}

std::string inFolder(const std::string& folder, const std::string& path) {
  const bool absolute = path.starts_with('/') || path.starts_with('\\') || (path.size() > 1 && path[1] == ':');
  if (folder.empty() || folder == "." || absolute) return path;
  return folder + "/" + path;
}

class Planner {
 public:
  Planner(const std::string& folder, InputPlan& plan) : folder_(folder), plan_(plan) {}

  void given(const GivenInput& input);
  bool listGiven = false;

 private:
  struct Sheet {
    std::size_t index;
    std::string label;  // FILE:SHEET, FILE as people know it
    std::string path;   // FILE:SHEET, FILE as the import opens it
    std::optional<NamedMonth> nameMonth;
    Head head;
  };
  // The workbook at file, named shown, or nullptr (told) for a file that is
  // none; csv set when it is text.
  std::shared_ptr<const OpenWorkbook> workbook(const std::string& file, const std::string& shown, bool& csv);
  std::vector<Sheet> sheets(const std::shared_ptr<const OpenWorkbook>& book, const std::string& file);
  // The month a sheet or file names, checked against month (0: any); its
  // month, or 0 with the problem told.
  int checkedMonth(const std::string& label, const std::optional<NamedMonth>& nameMonth, const Head& head,
                   int month);
  void add(PlannedInput input);
  void problem(const std::string& what) { plan_.problems.push_back(what); }

  const std::string& folder_;
  InputPlan& plan_;
  std::map<int, std::string> months_;  // month: the input that gives it
  std::string list_;
};

std::shared_ptr<const OpenWorkbook> Planner::workbook(const std::string& file, const std::string& shown, bool& csv) {
  csv = false;
  const std::string path = inFolder(folder_, file);
  if (!looksLikeWorkbook(path)) {
    csv = true;
    return nullptr;
  }
  // The workbook at this path, once for all its sheets (openWorkbook gives
  // the one the plan holds): by its path, since two files may be known by
  // one name (pfdesk knows those dropped on it by their names alone).
  std::string failure;
  std::shared_ptr<const OpenWorkbook> book = openWorkbook(path, shown, failure);
  if (!book) {
    problem(shown + ": " + failure);
    return nullptr;
  }
  if (std::find(plan_.workbooks.begin(), plan_.workbooks.end(), book) == plan_.workbooks.end()) {
    plan_.workbooks.push_back(book);
  }
  return book;
}

std::vector<Planner::Sheet> Planner::sheets(const std::shared_ptr<const OpenWorkbook>& book,
                                            const std::string& file) {
  std::vector<Sheet> out;
  const std::vector<std::string>& names = book->book.sheetNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    WorkbookSource source(book, i);
    out.push_back({i, book->name + ":" + names[i], file + ":" + names[i], monthOfSheetName(names[i]), readHead(source)});
  }
  return out;
}

int Planner::checkedMonth(const std::string& label, const std::optional<NamedMonth>& nameMonth, const Head& head,
                          int month) {
  bool refused = false;
  if (nameMonth && nameMonth->year != 0 && nameMonth->year != kImportYear) {
    problem(fill(kNameOtherYear, {label, std::to_string(nameMonth->year), std::to_string(kImportYear)}));
    refused = true;
  }
  if (head.titleMonth && head.titleMonth->year != 0 && head.titleMonth->year != kImportYear) {
    problem(fill(kTitleOtherYear,
                 {label, head.title, std::to_string(head.titleMonth->year), std::to_string(kImportYear)}));
    refused = true;
  }
  const int named = nameMonth ? nameMonth->month : 0;
  const int titled = head.titleMonth ? head.titleMonth->month : 0;
  const int expected = month != 0 ? month : named != 0 ? named : titled;
  if (named != 0 && named != expected) {
    problem(fill(kNameOtherMonth, {label, monthName(named), monthName(expected)}));
    refused = true;
  }
  if (titled != 0 && titled != expected) {
    problem(fill(month != 0 || named == 0 ? kTitleOtherMonth : kTitleOtherThanName,
                 {label, head.title, monthName(titled), monthName(expected)}));
    refused = true;
  }
  return refused ? 0 : expected;
}

void Planner::add(PlannedInput input) {
  if (input.name == input.path) input.name.clear();
  const std::string label = input.shownName();
  if (input.list) {
    if (!list_.empty()) return problem(fill(kTwoLists, {list_, label}));
    list_ = label;
  } else {
    if (const auto found = months_.find(input.month); found != months_.end()) {
      return problem(fill(kMonthFromTwo, {std::to_string(input.month), found->second, label}));
    }
    months_[input.month] = label;
  }
  plan_.inputs.push_back(std::move(input));
}

void Planner::given(const GivenInput& input) {
  // FILE:SHEET, where FILE alone is no file but the whole is not either.
  std::string file = input.file, sheetName;
  const std::size_t colon = file.rfind(':');
  if (colon != std::string::npos && colon > 1 && !somethingAt(inFolder(folder_, file))) {
    sheetName = file.substr(colon + 1);
    file.resize(colon);
  }
  // The file as people know it (without :SHEET).
  std::string shown = input.name.empty() ? file : input.name;
  if (!sheetName.empty() && shown.size() > sheetName.size() + 1 && shown.ends_with(":" + sheetName)) {
    shown.resize(shown.size() - sheetName.size() - 1);
  }
  bool csv = false;
  std::shared_ptr<const OpenWorkbook> book = workbook(file, shown, csv);
  if (csv) {
    if (!input.list && input.month == 0) return problem(fill(kCsvAlone, {shown}));
    if (input.list) return add({file, true, 0, "", shown});
    std::string failure;
    std::unique_ptr<RowSource> source = openRowSource(inFolder(folder_, file), shown, failure);
    if (!source) return add({file, false, input.month, "", shown});  // the import tells why it is not read
    const Head head = readHead(*source);
    if (checkedMonth(shown, std::nullopt, head, input.month) != 0) add({file, false, input.month, "", shown});
    return;
  }
  if (!book) return;
  std::vector<Sheet> all = sheets(book, file);
  std::vector<const Sheet*> chosen;
  if (!sheetName.empty()) {
    const std::size_t index = book->sheetNamed(sheetName);
    if (index == std::string::npos) {
      std::string names;
      for (const std::string& name : book->book.sheetNames()) names += (names.empty() ? "" : ", ") + name;
      return problem(fill(kNoSuchSheet, {shown, sheetName, names}));
    }
    chosen.push_back(&all[index]);
  }
  if (input.list) {
    if (chosen.empty()) {
      for (const Sheet& sheet : all) {
        if (!sheet.head.empty && (all.size() == 1 || looksLikeList(sheet.head) ||
                                  namedAsList(book->book.sheetNames()[sheet.index]))) {
          chosen.push_back(&sheet);
        }
      }
      if (chosen.size() != 1) return problem(fill(kWhichList, {shown}));
    }
    return add({chosen[0]->path, true, 0, "", chosen[0]->label});
  }
  if (input.month != 0) {
    if (chosen.empty()) {
      for (const Sheet& sheet : all) {
        if ((sheet.nameMonth && sheet.nameMonth->month == input.month) ||
            (!sheet.nameMonth && sheet.head.titleMonth && sheet.head.titleMonth->month == input.month)) {
          chosen.push_back(&sheet);
        }
      }
      if (chosen.empty() && all.size() == 1) chosen.push_back(&all[0]);
      if (chosen.size() != 1) return problem(fill(kWhichMonthSheet, {shown, std::to_string(input.month)}));
    }
    const Sheet& sheet = *chosen[0];
    if (checkedMonth(sheet.label, sheet.nameMonth, sheet.head, input.month) != 0) {
      add({sheet.path, false, input.month, "", sheet.label});
    }
    return;
  }
  // A workbook alone: each sheet by what it names; one that gives none is
  // refused rather than imported as nothing.
  const std::size_t planned = plan_.inputs.size(), told = plan_.problems.size();
  for (const Sheet& sheet : all) {
    if (!chosen.empty() && &sheet != chosen[0]) continue;
    if (sheet.nameMonth || sheet.head.titleMonth) {
      if (const int month = checkedMonth(sheet.label, sheet.nameMonth, sheet.head, 0)) {
        add({sheet.path, false, month, tr(sheet.nameMonth ? kFoundByName : kFoundByTitle), sheet.label});
      }
    } else if (!listGiven && !sheet.head.empty &&
               (looksLikeList(sheet.head) || namedAsList(book->book.sheetNames()[sheet.index]))) {
      add({sheet.path, true, 0, tr(kFoundByHeadings), sheet.label});
    } else {
      plan_.passedOver.push_back(sheet.label);
    }
  }
  if (plan_.inputs.size() == planned && plan_.problems.size() == told) problem(fill(kNoSheetPlanned, {shown}));
}

}  // namespace

InputPlan planInputs(const std::vector<GivenInput>& given, const std::string& folder) {
  InputPlan plan;
  Planner planner(folder, plan);
  for (const GivenInput& input : given) planner.listGiven = planner.listGiven || input.list;
  for (const GivenInput& input : given) planner.given(input);
  return plan;
}
