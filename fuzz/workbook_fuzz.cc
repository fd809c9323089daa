// The workbook reader on any bytes: as a zip archive when they begin as
// one (its entries unpacked within their limits), and always as the XML of
// a sheet, tokenised and read as rows. Whatever the bytes, the readers end
// with rows or a problem, never a crash, a hang or memory past the limits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "workbook/workbook.h"
#include "workbook/xml_pull_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Workbook book;
  if (!book.open(bytes)) {
    for (std::size_t i = 0; i < book.sheetNames().size(); ++i) {
      std::unique_ptr<SheetRows> sheet = book.sheet(i);
      WorkbookRow row;
      while (sheet->next(row)) {
      }
    }
  }
  XmlTextInput input(bytes);
  XmlPullReader xml(input);
  for (int tokens = 0; tokens < 100000; ++tokens) {
    const XmlToken token = xml.next();
    if (token == XmlToken::kDone || token == XmlToken::kError) break;
    if (token == XmlToken::kStart) (void)xml.attribute("r");
  }
  return 0;
}
