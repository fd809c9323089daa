// pfimport's reading of arbitrary bytes, as a list and as a sheet. The rows
// a CsvSource gives are the same whatever the size of the blocks the bytes
// come in; the import never fails other than by its problems; and a text it
// writes is canonical: each line ends with CR LF and holds no other line end
// or control byte but the tab, a list line has exactly 24 commas (25
// fields) and a sheet line exactly 15, the last just before its CR LF.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/csv_source.h"
#include "import/import.h"

namespace {

std::vector<std::string> rows(std::string_view bytes, std::size_t block) {
  CsvSource source;
  source.openBytes(bytes, "f.csv", block);
  std::vector<std::string> read;
  SourceRow row;
  while (source.next(row)) {
    std::string text = std::to_string(row.number);
    for (std::size_t i = 0; i < row.size(); ++i) {
      text += '\x1F';
      text += row.cell(i).text;
    }
    read.push_back(std::move(text));
  }
  read.push_back("failure: " + source.failure());
  return read;
}

void checkCanonical(const Imported& imported, std::size_t commas) {
  if (!imported.problems.empty()) {
    if (!imported.text.empty()) __builtin_trap();
    return;
  }
  std::string_view text = imported.text;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) __builtin_trap();
    const std::string_view line = text.substr(0, end);
    std::size_t found = 0;
    for (char c : line) {
      if (c == ',') ++found;
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') __builtin_trap();
    }
    if (found != commas) __builtin_trap();
    if (commas == 15 && !line.ends_with(',')) __builtin_trap();
    text.remove_prefix(end + 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> whole = rows(bytes, CsvSource::kBlock);
  for (std::size_t block : {1, 2, 7, 64}) {
    if (rows(bytes, block) != whole) __builtin_trap();
  }
  checkCanonical(importList(bytes), 24);
  checkCanonical(importSheet(bytes), 15);
  return 0;
}
