#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "workbook/sheet_rows.h"
#include "workbook/xml_pull_reader.h"
#include "workbook/zip_archive.h"

// One XML part of a workbook (an entry of its zip archive), unpacked as its
// tokens are read: the zip reader's limits and the XML reader's refusals
// both end as a WorkbookProblem naming the entry.
class XmlPart {
 public:
  // Opens the entry named name, its XML read from skip bytes on (an element
  // whose start tag begins there, found by an earlier reading: the bytes
  // before it are unpacked and passed over, not tokenised); a problem when
  // the archive has no such entry (kMissingPart) or refuses to unpack it.
  WorkbookProblem open(const ZipArchive& archive, std::string_view name, std::uint64_t skip = 0);
  bool isOpen() const { return xml_ != nullptr; }

  XmlPullReader& xml() { return *xml_; }
  // After next() gave kError or stopped short: what went wrong.
  WorkbookProblem problem() const;

 private:
  struct EntryInput : XmlInput {
    std::size_t read(char* into, std::size_t capacity) override { return entry.read(into, capacity); }
    ZipEntryReader entry;
  };

  std::string name_;
  EntryInput input_;
  std::unique_ptr<XmlPullReader> xml_;
};

// The problem of a zip error met at entry.
WorkbookProblem zipProblem(ZipError error, std::string_view entry);
