// Writes a realistic input tree for the benchmark:
//   generate_tree DIR PERSONS ROWS_PER_SHEET [shuffled|ordered [KEY_STEP]]
// A personnel list of PERSONS lines (Cyrillic names in CP866, insurance
// numbers, dates in several forms; a few without an insurance number or
// gone before 2001) and twelve sheets of ROWS_PER_SHEET rows each (amounts
// with two decimals, empty and text columns, a name column naming the key's
// person; most keys registered, some repeated, some unmatched), all with
// CR LF line ends. The rows of a sheet
// come in random key order, or sorted by key as many payroll programs write
// them (ordered). Keys run from 1000 up by one, or, with a KEY_STEP, are the
// multiples of it (65536 gives keys that share their low 16 bits).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "output/cp866.h"

namespace {

// A small deterministic generator, so that every tree of a size is the same.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

const char* const kSurnames[] = {"Иванов", "Петров", "Сидоров", "Кузнецов", "Смирнов", "Попов",
                                 "Васильев", "Новиков", "Фёдоров", "Морозов", "Волков", "Соколов"};
const char* const kFirstNames[] = {"Иван", "Пётр", "Сергей", "Николай", "Дмитрий", "Алексей",
                                   "Андрей", "Михаил", "Олег", "Юрий"};
const char* const kPatronymics[] = {"Иванович", "Петрович", "Сергеевич", "Николаевич", "Андреевич",
                                    "Михайлович", "Олегович", "Юрьевич"};

std::string amount(Random& random, int base) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%02d", base + random.below(base), random.below(100));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string order = argc >= 5 ? argv[4] : "shuffled";
  const long keyStep = argc == 6 ? std::atol(argv[5]) : 0;
  if (argc < 4 || argc > 6 || (order != "shuffled" && order != "ordered") || keyStep < 0) {
    std::fprintf(stderr, "usage: %s DIR PERSONS ROWS_PER_SHEET [shuffled|ordered [KEY_STEP]]\n", argv[0]);
    return 2;
  }
  auto keyOf = [&](long i) { return static_cast<int>(keyStep > 0 ? (i + 1) * keyStep : 1000 + i); };
  const std::filesystem::path dir = argv[1];
  const int persons = std::atoi(argv[2]);
  const long rows = std::atol(argv[3]);
  std::filesystem::create_directories(dir / "gotprog/ok");
  std::filesystem::create_directories(dir / "zarplata");
  Random random{0x9E3779B97F4A7C15ull};

  std::string list;
  std::vector<int> surnameOf(static_cast<std::size_t>(persons));  // by person, into kSurnames
  const char* const fromForms[] = {"%02d.%02d.%d", "%d.%d.%d", "%02d/%02d/%d", "%02d-%02d-%d"};
  for (int i = 0; i < persons; ++i) {
    int key = keyOf(i);
    char line[512];
    char from[32], until[32] = "";
    int year = 1980 + random.below(22);
    std::snprintf(from, sizeof from, fromForms[random.below(4)], 1 + random.below(28), 1 + random.below(12), year);
    int roll = random.below(100);
    if (roll < 3) std::snprintf(until, sizeof until, "%02d.%02d.2000", 1 + random.below(28), 1 + random.below(12));
    if (roll >= 3 && roll < 8) std::snprintf(until, sizeof until, "%02d.%02d.2001", 1 + random.below(28), 1 + random.below(12));
    char insurance[32] = "";
    if (random.below(100) >= 4) {
      std::snprintf(insurance, sizeof insurance, "%03d-%03d-%03d %02d", random.below(1000), random.below(1000),
                    random.below(1000), random.below(100));
    }
    const int surname = surnameOf[static_cast<std::size_t>(i)] = random.below(12);
    const int firstName = random.below(10);
    const int patronymic = random.below(8);
    std::snprintf(line, sizeof line, "%d,%s,%s,%s,%d,%s,21,45 %02d,%06d,,ОВД района,%02d.%02d.%d,,,,,,,,,,,,%s,%s\n",
                  key, kSurnames[surname], kFirstNames[firstName], kPatronymics[patronymic],
                  i % 50, insurance, random.below(100), random.below(1000000), 1 + random.below(28),
                  1 + random.below(12), 1995 + random.below(6), until, from);
    list += line;
  }
  auto writeDos = [](const std::filesystem::path& path, const std::string& utf8) {
    std::string bytes;
    bytes.reserve(utf8.size() + utf8.size() / 40);
    for (char c : cp866(utf8)) {
      if (c == '\n') bytes += '\r';
      bytes += c;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  };
  writeDos(dir / "gotprog/ok/cpisok", list);

  for (int month = 1; month <= 12; ++month) {
    std::vector<std::pair<int, std::string>> sheet;  // key, row
    int previous = keyOf(0), previousPerson = 0;
    for (long r = 0; r < rows; ++r) {
      int roll = random.below(100);
      // The person of the key, or -1 for a key nobody in the list has.
      const int person = roll < 5 ? -1 : roll < 10 ? previousPerson : random.below(persons);
      const int key = roll < 5 ? 5000000 + random.below(1000)  // unmatched
                      : roll < 10 ? previous                   // repeated
                                  : keyOf(person);
      previous = key;
      previousPerson = person;
      const std::string first = amount(random, 10000);
      const std::string second = random.below(4) == 0 ? amount(random, 1000) : "";
      // The name column names the key's person, as a payroll's does.
      const int surname = person >= 0 ? surnameOf[static_cast<std::size_t>(person)] : random.below(12);
      sheet.emplace_back(key, std::to_string(key) + "," + first + "," + second + ",," + kSurnames[surname] +
                                  " И.И.," + amount(random, 1000) + ",,,,0,0,0,,руб,,ведомость " +
                                  std::to_string(month) + "\n");
    }
    if (order == "ordered") {
      std::stable_sort(sheet.begin(), sheet.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    std::string text;
    for (const auto& row : sheet) text += row.second;
    writeDos(dir / ("zarplata/vedzar." + std::to_string(month)), text);
  }
  return 0;
}
