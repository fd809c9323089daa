// The two texts pfimport keeps beside the data: pfimport.toml's names of the
// columns and pfimport-sources.txt's record of where each line came from.
// Any bytes are read or refused, never more; a record read is written back
// as text that reads as the same record; names read place the columns of a
// heading made of the same bytes without failing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/column_map.h"
#include "plain/source_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (std::optional<SourceRecord> record = parseSourceRecord(bytes)) {
    const std::string text = sourceRecordText(*record);
    const std::optional<SourceRecord> again = parseSourceRecord(text);
    if (!again || sourceRecordText(*again) != text) __builtin_trap();
    for (const SourceRecordEntry& entry : record->files) {
      for (std::uint64_t line = 0; line <= entry.lines() + 1 && line < 64; ++line) (void)entry.placeOf(line);
    }
  }
  ColumnSettings settings;
  (void)parseColumnSettings(bytes, settings);
  {
    // A heading of the bytes' lines, split at ';'.
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    for (char c : bytes) {
      if (c == ';' || c == '\n') {
        rows.back().push_back(cell);
        cell.clear();
        if (c == '\n') rows.emplace_back();
      } else {
        cell += c;
      }
    }
    rows.back().push_back(cell);
    for (const ColumnNames* names : {&settings.list, &settings.sheet}) {
      const Placing placing = placeColumns(ColumnLayout::kSheet, rows, names);
      (void)describePlacing(placing);
      (void)columnSettingsText(&placing, &placing);
    }
  }
  return 0;
}
