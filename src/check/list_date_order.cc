#include "check/list_date_order.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "input/byte_source.h"
#include "input/file_source.h"
#include "plain/cell_table.h"
#include "plain/date_order.h"

namespace {

constexpr std::size_t kDateFields[] = {11, 23, 24};

// The date cells of a line that holds a '/'.
void addDates(std::string_view line, SlashedDateOrder& order, Row& row) {
  CellReader reader(line, ',');
  if (!reader.next(row)) return;
  for (std::size_t field : kDateFields) {
    if (field < row.size()) order.add(row.cell(field).text, 0);
  }
}

// The lines of text that hold a '/', each without its line end.
void addLinesWithSlashes(std::string_view text, SlashedDateOrder& order, Row& row) {
  for (std::size_t at = 0; at < text.size();) {
    const void* slash = std::memchr(text.data() + at, '/', text.size() - at);
    if (slash == nullptr) return;
    const std::size_t where = static_cast<std::size_t>(static_cast<const char*>(slash) - text.data());
    const std::size_t feed = text.rfind('\n', where);
    const std::size_t begin = feed == std::string_view::npos ? 0 : feed + 1;
    std::size_t end = text.find('\n', where);
    if (end == std::string_view::npos) end = text.size();
    addDates(text.substr(begin, end - begin), order, row);
    at = end + 1;
  }
}

}  // namespace

DateOrder listDateOrder(const std::string& path) {
  std::unique_ptr<ByteSource> source;
  if (openExistingFileSource(path, source) != 0) return DateOrder::kDayFirst;
  SlashedDateOrder order;
  Row row;
  std::vector<char> block(1 << 16);
  std::string partial;  // the line the blocks so far left open
  for (;;) {
    const ByteSource::Result got = source->read(block.data(), block.size());
    if (got.error != 0) break;
    if (got.size == 0) {
      addLinesWithSlashes(partial, order, row);
      break;
    }
    std::string_view text(block.data(), got.size);
    const std::size_t lastFeed = text.rfind('\n');
    if (lastFeed == std::string_view::npos) {
      partial.append(text);
      continue;
    }
    // The open line closed by this block's first line end, then the
    // block's whole lines, then what it leaves open.
    const std::size_t firstFeed = text.find('\n');
    partial.append(text.substr(0, firstFeed));
    addLinesWithSlashes(partial, order, row);
    if (lastFeed > firstFeed) addLinesWithSlashes(text.substr(firstFeed + 1, lastFeed - firstFeed - 1), order, row);
    partial.assign(text.substr(lastFeed + 1));
  }
  source->close();
  const SlashedDateOrder::Decision decision = order.decide();
  return decision.order == DateOrder::kMonthFirst ? DateOrder::kMonthFirst : DateOrder::kDayFirst;
}
