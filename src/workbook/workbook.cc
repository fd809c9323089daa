/*
 * Tells what a file is from its first bytes and, for a zip, from its entries, then hands the
 * archive to the matching reader. detectFileKind does this with an archive of its own and keeps
 * nothing. Workbook::open keeps archive_ and kind_, and sheetNames and sheet choose between xlsx_
 * and ods_ by kind_, so open comes first.
 */
#include "workbook/workbook.h"

namespace {

constexpr std::string_view kOle2Signature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kZipSignature = "PK\x03\x04";
constexpr std::string_view kEmptyZipSignature = "PK\x05\x06";
constexpr std::string_view kOdsMimetype = "application/vnd.oasis.opendocument.spreadsheet";

FileKind zipKind(const ZipArchive& archive) {
  if (archive.find("xl/workbook.xml") != nullptr) return FileKind::kXlsx;
  if (const ZipEntry* mimetype = archive.find("mimetype")) {
    std::string text;
    // The size is checked first, so that a large entry named mimetype is not unpacked just to be
    // compared.
    if (mimetype->unpacked <= 256 && readWholeEntry(archive, *mimetype, text) == ZipError::kNone &&
        text == kOdsMimetype) {
      return FileKind::kOds;
    }
  }
  return FileKind::kOtherZip;
}

}  // namespace

FileKind detectFileKind(std::string_view bytes) {
  if (bytes.starts_with(kOle2Signature)) return FileKind::kExcel97;
  if (!bytes.starts_with(kZipSignature) && !bytes.starts_with(kEmptyZipSignature)) return FileKind::kText;
  ZipArchive archive;
  if (archive.open(bytes) != ZipError::kNone) return FileKind::kDamagedZip;
  return zipKind(archive);
}

WorkbookProblem Workbook::open(std::string_view bytes) {
  using Kind = WorkbookProblem::Kind;
  kind_ = FileKind::kText;
  if (bytes.starts_with(kOle2Signature)) {
    kind_ = FileKind::kExcel97;
    return {Kind::kExcel97};
  }
  if (!bytes.starts_with(kZipSignature) && !bytes.starts_with(kEmptyZipSignature)) return {Kind::kOtherZip};
  // The archive is a member because the book opened below keeps a pointer to it, for reading
  // sheets later.
  if (ZipError error = archive_.open(bytes); error != ZipError::kNone) {
    kind_ = FileKind::kDamagedZip;
    return error == ZipError::kUnsupported ? WorkbookProblem{Kind::kUnsupportedZip} : WorkbookProblem{Kind::kDamagedZip};
  }
  kind_ = zipKind(archive_);
  if (kind_ == FileKind::kXlsx) return xlsx_.open(archive_);
  if (kind_ == FileKind::kOds) return ods_.open(archive_);
  return {Kind::kOtherZip};
}

const std::vector<std::string>& Workbook::sheetNames() const {
  // A reference is returned, so the empty list has to outlive the call.
  static const std::vector<std::string> none;
  return kind_ == FileKind::kXlsx ? xlsx_.sheetNames() : kind_ == FileKind::kOds ? ods_.sheetNames() : none;
}

std::unique_ptr<SheetRows> Workbook::sheet(std::size_t index) const {
  // A kind other than kXlsx goes to ods_, so call this after open gave no problem.
  return kind_ == FileKind::kXlsx ? xlsx_.sheet(index) : ods_.sheet(index);
}
