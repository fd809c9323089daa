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
  // Opens the entry named name; a problem when the archive has no such
  // entry (kMissingPart) or refuses to unpack it.
  WorkbookProblem open(const ZipArchive& archive, std::string_view name);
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
