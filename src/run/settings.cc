#include "run/settings.h"

#include <toml++/toml.h>

#include <cerrno>
#include <set>
#include <vector>

#include "output/cp866.h"
#include "output/report_file.h"
#include "run/run_texts.h"
#include "system/drive_path.h"
#include "system/file.h"

namespace {

using namespace run_texts;

bool digitsAt(std::string_view text, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

std::uint64_t lineOf(const toml::node& node) { return node.source().begin.line; }

// The keys of table, each required, none other allowed; a problem names the
// first that is missing or not allowed.
std::optional<SettingsProblem> exactKeys(const toml::table& table, const char* name,
                                         std::initializer_list<const char*> keys) {
  const std::set<std::string_view> allowed(keys.begin(), keys.end());
  for (auto&& [key, node] : table) {
    if (allowed.count(key.str()) == 0) {
      return SettingsProblem{lineOf(node), fill(kUnknownKeyIn, {key.str(), name})};
    }
  }
  for (const char* key : keys) {
    if (!table.contains(key)) return SettingsProblem{lineOf(table), fill(kSectionLacks, {name, key})};
  }
  return std::nullopt;
}

// The first place where text nests deeper than kMaxSettingsNesting, found
// without parsing: the levels are the segments of a [header] or [[header]],
// then those of a key (a dotted key adds one a dot), then one for each array
// or inline table a value opens, and the keys inside an inline table. Strings
// and comments are passed over; anything malformed is left to the parser.
std::optional<SettingsProblem> tooDeep(std::string_view text) {
  std::uint64_t line = 1;
  int tableDepth = 0;         // the segments of the last header
  int depth = 1;              // of the key or value being read
  bool atKey = true;          // reading a key (else a value)
  bool inHeader = false;
  bool lineStart = true;      // nothing but blanks yet on a top-level line
  std::vector<std::pair<char, int>> open;  // each open '[' or '{' of a value, and its depth
  auto deeper = [&]() -> bool { return ++depth > kMaxSettingsNesting; };
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      if (open.empty()) {
        atKey = lineStart = true;
        inHeader = false;
        depth = tableDepth + 1;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') continue;
    if (c == '#') {
      while (i + 1 < size && text[i + 1] != '\n') ++i;
      continue;
    }
    const bool wasLineStart = lineStart;
    lineStart = false;
    if (c == '"' || c == '\'') {
      // A string: basic ones know escapes; three quotes open a multi-line one.
      const bool triple = i + 2 < size && text[i + 1] == c && text[i + 2] == c;
      i += triple ? 3 : 1;
      for (; i < size; ++i) {
        if (text[i] == '\n') ++line;
        if (c == '"' && text[i] == '\\') {
          if (i + 1 < size && text[i + 1] == '\n') ++line;
          ++i;
          continue;
        }
        if (text[i] != c) continue;
        if (!triple) break;
        if (i + 2 < size && text[i + 1] == c && text[i + 2] == c) {
          // Up to two more quotes may end a multi-line string's content.
          while (i + 3 < size && text[i + 3] == c) ++i;
          i += 2;
          break;
        }
      }
      continue;
    }
    if (inHeader) {
      if (c == '.' && deeper()) return SettingsProblem{line, ""};
      if (c == ']') {
        tableDepth = depth;
        inHeader = false;
        while (i + 1 < size && text[i + 1] == ']') ++i;
      }
      continue;
    }
    if (c == '[' && wasLineStart && open.empty()) {
      inHeader = true;
      depth = 1;
      while (i + 1 < size && text[i + 1] == '[') ++i;
      continue;
    }
    if (atKey) {
      if (c == '.' && deeper()) return SettingsProblem{line, ""};
      if (c == '=') atKey = false;
      if (c == '}' && !open.empty()) {
        depth = open.back().second;
        open.pop_back();
        atKey = false;
      }
      continue;
    }
    if (c == '[' || c == '{') {
      open.emplace_back(c, depth);
      if (deeper()) return SettingsProblem{line, ""};
      atKey = c == '{';
    } else if ((c == ']' || c == '}') && !open.empty()) {
      depth = open.back().second;
      open.pop_back();
    } else if (c == ',' && !open.empty()) {
      depth = open.back().second + 1;
      atKey = open.back().first == '{';
    }
  }
  return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The usual mistake of a key-value line the TOML reader refused, in the
// user's words with the line as it may be written; nothing when the line is
// none of them (the reader's words are told then):
//   name = "ООО "Восход""   a quote inside the quoted text
//   name = "ООО Восход      no closing quote
//   name = ООО Восход"      no opening quote, or none at all
//   number = 1,5            a comma for a point
std::optional<std::string> usualMistake(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string key(trimmed(line.substr(0, equals)));
  const std::string_view value = trimmed(line.substr(equals + 1));
  if (key.empty() || value.empty() || key.find_first_of("\"'[") != std::string::npos) return std::nullopt;
  if (value.front() == '"') {
    std::size_t close = 1;
    while (close < value.size() && value[close] != '"') close += value[close] == '\\' ? 2 : 1;
    if (close >= value.size()) return fill(kNoClosingQuote, {key, key + " = " + std::string(value) + "\""});
    const std::string_view rest = trimmed(value.substr(close + 1));
    if (rest.empty() || rest.front() == '#') return std::nullopt;
    // The text meant runs to the last quote; the quotes inside it go.
    const std::size_t last = value.rfind('"');
    std::string inner;
    for (char c : value.substr(1, last - 1)) {
      if (c != '"') inner += c;
    }
    return fill(kQuoteInsideText, {key, key + " = \"" + std::string(trimmed(inner)) + "\""});
  }
  if (value.front() == '\'' || value.front() == '[' || value.front() == '{') return std::nullopt;
  // Digits with a comma among them: a decimal comma.
  const std::size_t comma = value.find(',');
  if (comma != std::string_view::npos && comma > 0 && isDigit(value[0])) {
    bool digits = true;
    for (char c : value) digits = digits && (isDigit(c) || c == ',');
    if (digits) return fill(kCommaForPoint, {key, key + " = " + std::string(value.substr(0, comma))});
  }
  // A bare word or a number with more than one point (a date) where a text
  // belongs: TOML's own words and numbers, true, 1.5 or 1e3, are no mistake.
  int points = 0, blanks = 0;
  for (char c : value) points += c == '.', blanks += c == ' ';
  const unsigned char first = static_cast<unsigned char>(value.front());
  const bool letter = first >= 0x80 || (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  const bool date = isDigit(value.front()) && (points == 2 || value.find('/') != std::string_view::npos);
  if (!(value.back() == '"' || first >= 0x80 || (letter && blanks > 0) || date)) return std::nullopt;
  std::string text(value);
  if (text.back() == '"') text.pop_back();
  if (key == "date" && points == 2) {
    for (char& c : text) c = c == '.' ? '/' : c;
  }
  return fill(kNoOpeningQuote, {key, key + " = \"" + text + "\""});
}

// The line of text (1-based), without its line end.
std::string_view lineAt(std::string_view text, std::uint64_t number) {
  for (std::uint64_t at = 1; at < number; ++at) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
  return text.substr(0, text.find('\n'));
}

// The characters of UTF-8 text, each with its bytes.
std::vector<std::string_view> charactersOf(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    characters.push_back(text.substr(at, end - at));
    at = end;
  }
  return characters;
}

// What a character the report cannot hold plainly stands for: the
// typographic quotes nothing (the name cannot hold quotes), the dashes a
// hyphen, the ellipsis three points, the no-break and thin spaces a blank.
struct PlainForm {
  const char* character;
  const char* plain;
};
constexpr PlainForm kPlainForms[] = {
    {"«", ""},  {"»", ""},  {"„", ""},  {"“", ""},  {"”", ""},  {"‟", ""},  {"‹", ""},   {"›", ""},
    {"‘", ""},  {"’", ""},  {"‚", ""},  {"–", "-"}, {"—", "-"}, {"‒", "-"}, {"−", "-"},  {"…", "..."},
    {"\u00A0", " "}, {"\u2009", " "}, {"\u202F", " "},
};

const PlainForm* plainFormOf(std::string_view character) {
  for (const PlainForm& form : kPlainForms) {
    if (character == form.character) return &form;
  }
  return nullptr;
}

// The problem of a name the report cannot hold in CP866: the first such
// character and its place, and the name with every such character in its
// plain form when that is one the report holds.
SettingsProblem nameNotCp866(std::uint64_t line, std::string_view name) {
  const std::vector<std::string_view> characters = charactersOf(name);
  std::string cp866, plain;
  std::size_t first = characters.size();
  bool plainHolds = true;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (cp866FromUtf8Text(characters[i], cp866)) {
      plain += characters[i];
      continue;
    }
    if (first == characters.size()) first = i;
    const PlainForm* form = plainFormOf(characters[i]);
    plainHolds = plainHolds && form != nullptr;
    if (form != nullptr) plain += form->plain;
  }
  // Blanks left doubled or at an end by a removed quote go.
  std::string suggestion;
  for (char c : trimmed(plain)) {
    if (c != ' ' || suggestion.empty() || suggestion.back() != ' ') suggestion += c;
  }
  const std::string place = std::to_string(first + 1);
  const std::string character(characters[first]);
  if (!plainHolds || suggestion.empty()) return SettingsProblem{line, fill(kNameNotCp866, {place, character})};
  const PlainForm* form = plainFormOf(characters[first]);
  return SettingsProblem{line, fill(*form->plain == 0 ? kNameQuoteCharacter : kNameCharacterReplaced,
                                    {place, character, suggestion})};
}

}  // namespace

std::optional<SettingsProblem> parseSettings(std::string_view text, EmployerHeader& employer,
                                             std::uint64_t* packDateLine) {
  if (text.size() > kMaxSettingsBytes) {
    return SettingsProblem{0, fill(kSettingsTooLarge, {std::to_string(kMaxSettingsBytes / 1024)})};
  }
  if (auto problem = tooDeep(text)) {
    problem->what = fill(kSettingsTooDeep, {std::to_string(kMaxSettingsNesting)});
    return problem;
  }
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& error) {
    const std::uint64_t line = error.source().begin.line;
    if (auto mistake = usualMistake(lineAt(text, line))) return SettingsProblem{line, *mistake};
    return SettingsProblem{line, fill(kNotToml, {error.description()})};
  }
  for (auto&& [key, node] : root) {
    if (key.str() != "employer" && key.str() != "pack") {
      return SettingsProblem{lineOf(node), fill(kUnknownSectionOrKey, {key.str()})};
    }
    if (!node.is_table()) {
      return SettingsProblem{lineOf(node), fill(kMustBeSection, {key.str()})};
    }
  }
  for (const char* section : {"employer", "pack"}) {
    if (!root.contains(section)) return SettingsProblem{1, fill(kSectionMissing, {section})};
  }
  const toml::table& employerTable = *root["employer"].as_table();
  const toml::table& packTable = *root["pack"].as_table();
  if (auto problem = exactKeys(employerTable, "employer", {"registration", "name"})) return problem;
  if (auto problem = exactKeys(packTable, "pack", {"number", "date"})) return problem;

  const toml::node& registration = *employerTable.get("registration");
  const std::optional<std::string> registrationText = registration.value_exact<std::string>();
  if (!registrationText || registrationText->size() != 14 || !digitsAt(*registrationText, 0, 3) ||
      (*registrationText)[3] != '-' || !digitsAt(*registrationText, 4, 3) || (*registrationText)[7] != '-' ||
      !digitsAt(*registrationText, 8, 6)) {
    return SettingsProblem{lineOf(registration), tr(kBadRegistration)};
  }
  employer.registration = *registrationText;

  const toml::node& name = *employerTable.get("name");
  const std::optional<std::string> nameText = name.value_exact<std::string>();
  if (!nameText || nameText->empty()) {
    return SettingsProblem{lineOf(name), tr(kEmptyName)};
  }
  for (char c : *nameText) {
    if (c == '"' || c == ',' || static_cast<unsigned char>(c) < 0x20) {
      return SettingsProblem{lineOf(name), tr(kNameDelimiter)};
    }
  }
  if (!cp866FromUtf8Text(*nameText, employer.name)) return nameNotCp866(lineOf(name), *nameText);

  const toml::node& number = *packTable.get("number");
  const std::optional<std::int64_t> numberValue = number.value_exact<std::int64_t>();
  if (!numberValue || *numberValue < 1) {
    return SettingsProblem{lineOf(number), tr(kBadPackNumber)};
  }
  employer.packNumber = *numberValue;

  const toml::node& date = *packTable.get("date");
  if (packDateLine != nullptr) *packDateLine = lineOf(date);
  const std::optional<std::string> dateText = date.value_exact<std::string>();
  if (!dateText || dateText->size() != 10 || !digitsAt(*dateText, 0, 2) || (*dateText)[2] != '/' ||
      !digitsAt(*dateText, 3, 2) || (*dateText)[5] != '/' || !digitsAt(*dateText, 6, 4)) {
    return SettingsProblem{lineOf(date), tr(kBadPackDate)};
  }
  auto part = [&](std::size_t from, std::size_t count) { return std::stoi(dateText->substr(from, count)); };
  employer.packDate = CalendarDate(part(0, 2), part(3, 2), part(6, 4));
  if (!isCalendarDate(employer.packDate)) return SettingsProblem{lineOf(date), fill(kPackDateNotInCalendar, {*dateText})};
  // A pack is filed after the pension fund's exchange format began, and a
  // year outside these is a typing mistake.
  if (employer.packDate.year < 1990 || employer.packDate.year > 2099) {
    return SettingsProblem{lineOf(date), fill(kPackDateOutOfYears, {*dateText})};
  }
  return std::nullopt;
}

Failure readSettings(Settings& settings) {
  settings = Settings{builtInEmployer(), false, "", 0};
  const DrivePath found = findDrivePath("pfreport.toml");
  settings.path = found.path;
  if (found.outcome == DrivePath::Outcome::kUnlistable) {
    return Failure(Failure::Kind::kFolderUnlistable, found.path, found.error);
  }
  if (found.outcome == DrivePath::Outcome::kClash) return Failure(Failure::Kind::kNameClash, found.path, 0, found.other);
  File file;
  if (int error = File::openExisting(found.path, file)) {
    if (error == ENOENT) return Failure();
    return Failure(Failure::Kind::kInputNotOpened, found.path, error);
  }
  // One byte past the limit is read, and no more, so that a larger file is
  // known as such without reading it all.
  std::string text;
  std::vector<char> block(kMaxSettingsBytes + 1);
  for (std::size_t got = 0; text.size() <= kMaxSettingsBytes; text.append(block.data(), got)) {
    if (int error = file.read(block.data(), kMaxSettingsBytes + 1 - text.size(), got)) {
      return Failure(Failure::Kind::kInputUnreadable, found.path, error);
    }
    if (got == 0) break;
  }
  EmployerHeader employer;
  if (auto problem = parseSettings(text, employer, &settings.packDateLine)) {
    return Failure(Failure::Kind::kBadSettings, found.path, 0, problem->what, problem->line);
  }
  settings.employer = employer;
  settings.fromFile = true;
  return Failure();
}
