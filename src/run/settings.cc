#include "run/settings.h"

#include <toml++/toml.h>

#include <cerrno>
#include <set>
#include <vector>

#include "output/cp866.h"
#include "output/report_file.h"
#include "system/drive_path.h"
#include "system/file.h"

namespace {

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
      return SettingsProblem{lineOf(node), "unknown key '" + std::string(key.str()) + "' in [" + name + "]"};
    }
  }
  for (const char* key : keys) {
    if (!table.contains(key)) return SettingsProblem{lineOf(table), std::string("[") + name + "] lacks " + key};
  }
  return std::nullopt;
}

}  // namespace

std::optional<SettingsProblem> parseSettings(std::string_view text, EmployerHeader& employer) {
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& error) {
    return SettingsProblem{error.source().begin.line, std::string(error.description())};
  }
  for (auto&& [key, node] : root) {
    if (key.str() != "employer" && key.str() != "pack") {
      return SettingsProblem{lineOf(node), "unknown section or key '" + std::string(key.str()) + "'"};
    }
    if (!node.is_table()) {
      // Appended piece by piece: "'" + a string has g++ 12 warn of an overlap that cannot happen.
      std::string what = "'";
      what += key.str();
      what += "' must be a section, [";
      what += key.str();
      what += "]";
      return SettingsProblem{lineOf(node), what};
    }
  }
  for (const char* section : {"employer", "pack"}) {
    if (!root.contains(section)) return SettingsProblem{1, std::string("the section [") + section + "] is missing"};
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
    return SettingsProblem{lineOf(registration), "registration must be a string NNN-NNN-NNNNNN, as \"012-345-678901\""};
  }
  employer.registration = *registrationText;

  const toml::node& name = *employerTable.get("name");
  const std::optional<std::string> nameText = name.value_exact<std::string>();
  if (!nameText || nameText->empty()) {
    return SettingsProblem{lineOf(name), "name must be a string that is not empty"};
  }
  for (char c : *nameText) {
    if (c == '"' || c == ',' || static_cast<unsigned char>(c) < 0x20) {
      return SettingsProblem{lineOf(name), "name must not hold a quote, a comma or a line break: the report's "
                                           "fields are quoted and comma-separated"};
    }
  }
  if (!cp866FromUtf8Text(*nameText, employer.name)) {
    return SettingsProblem{lineOf(name), "name holds a character that CP866, the report's code page, has not"};
  }

  const toml::node& number = *packTable.get("number");
  const std::optional<std::int64_t> numberValue = number.value_exact<std::int64_t>();
  if (!numberValue || *numberValue < 1) {
    return SettingsProblem{lineOf(number), "number must be a whole number above 0"};
  }
  employer.packNumber = *numberValue;

  const toml::node& date = *packTable.get("date");
  const std::optional<std::string> dateText = date.value_exact<std::string>();
  if (!dateText || dateText->size() != 10 || !digitsAt(*dateText, 0, 2) || (*dateText)[2] != '/' ||
      !digitsAt(*dateText, 3, 2) || (*dateText)[5] != '/' || !digitsAt(*dateText, 6, 4)) {
    return SettingsProblem{lineOf(date), "date must be a string DD/MM/YYYY, as \"20/01/2001\""};
  }
  auto part = [&](std::size_t from, std::size_t count) { return std::stoi(dateText->substr(from, count)); };
  employer.packDate = CalendarDate(part(0, 2), part(3, 2), part(6, 4));
  if (!isCalendarDate(employer.packDate)) return SettingsProblem{lineOf(date), "date " + *dateText + " is no calendar date"};
  return std::nullopt;
}

Failure readSettings(Settings& settings) {
  settings = Settings{builtInEmployer(), false, ""};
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
  std::string text;
  std::vector<char> block(1 << 16);
  for (;;) {
    std::size_t got = 0;
    if (int error = file.read(block.data(), block.size(), got)) {
      return Failure(Failure::Kind::kInputUnreadable, found.path, error);
    }
    if (got == 0) break;
    text.append(block.data(), got);
  }
  EmployerHeader employer;
  if (auto problem = parseSettings(text, employer)) {
    return Failure(Failure::Kind::kBadSettings, found.path, 0, problem->what, problem->line);
  }
  settings.employer = employer;
  settings.fromFile = true;
  return Failure();
}
