/*
 * Joins the unpacking of one zip entry to the XML token reader and turns the failures of both into
 * a WorkbookProblem. Opening finds the entry, unpacks and drops its first skip bytes, then sets a
 * token reader on the same input. Bytes are unpacked as tokens are asked for, so a zip failure may
 * surface late, through problem().
 */
#include "workbook/xml_part.h"

#include <algorithm>
#include <vector>

WorkbookProblem zipProblem(ZipError error, std::string_view entry) {
  using Kind = WorkbookProblem::Kind;
  switch (error) {
    case ZipError::kNone:
      return {};
    case ZipError::kNotZip:
    case ZipError::kDamaged:
      return {Kind::kDamagedZip, std::string(entry)};
    case ZipError::kUnsupported:
      return {Kind::kUnsupportedZip, std::string(entry)};
    case ZipError::kTooLarge:
      return {Kind::kEntryTooLarge, std::string(entry)};
    case ZipError::kRatio:
      return {Kind::kEntryRatio, std::string(entry)};
  }
  return {Kind::kDamagedZip, std::string(entry)};
}

WorkbookProblem XmlPart::open(const ZipArchive& archive, std::string_view name, std::uint64_t skip) {
  name_ = name;
  // The old token reader refers to input_, so it goes before the entry is replaced; a failed open
  // also leaves isOpen() false.
  xml_.reset();
  const ZipEntry* entry = archive.find(name);
  if (entry == nullptr) return {WorkbookProblem::Kind::kMissingPart, name_};
  if (WorkbookProblem problem = zipProblem(input_.entry.open(archive, *entry), name)) return problem;
  std::vector<char> block(1 << 16);
  for (std::uint64_t left = skip; left > 0;) {
    const std::size_t got = input_.entry.read(block.data(), static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size())));
    // No bytes and no zip error means the entry ends before skip.
    if (got == 0) return input_.entry.error() != ZipError::kNone ? zipProblem(input_.entry.error(), name)
                                                                  : WorkbookProblem{WorkbookProblem::Kind::kMalformedXml, name_, skip};
    left -= got;
  }
  xml_ = std::make_unique<XmlPullReader>(input_);
  xml_->setOrigin(skip);
  return {};
}

WorkbookProblem XmlPart::problem() const {
  using Kind = WorkbookProblem::Kind;
  // Asked first, since a failed unpacking looks like the end of the input to the token reader,
  // which would call it malformed XML.
  if (input_.entry.error() != ZipError::kNone) return zipProblem(input_.entry.error(), name_);
  switch (xml_ ? xml_->error() : XmlError::kNone) {
    case XmlError::kNone:
    case XmlError::kMalformed:
      return {Kind::kMalformedXml, name_, xml_ ? xml_->offset() : 0};
    case XmlError::kDtd:
      return {Kind::kDtd, name_};
    case XmlError::kEntity:
      return {Kind::kEntity, name_};
    case XmlError::kTokenTooLong:
      return {Kind::kTokenTooLong, name_};
  }
  return {Kind::kMalformedXml, name_};
}
