#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/cell_format.h"
#include "workbook/sheet_rows.h"
#include "workbook/xml_part.h"
#include "workbook/zip_archive.h"

// An Office Open XML workbook (.xlsx, .xlsm): the parts read, each as XML
// tokens (xml_part.h), are
//   xl/workbook.xml             <workbookPr date1904=…/>, <sheet name=… r:id=…/> in order
//   xl/_rels/workbook.xml.rels  <Relationship Id=… Type=… Target=…/>: each sheet's part,
//                               the shared strings' and the styles'
//   xl/sharedStrings.xml        <si> of <t>, or of runs <r><t>, whose texts are joined
//                               (phonetic runs <rPh> are not the text)
//   xl/styles.xml               <numFmt numFmtId formatCode/>, and <cellXfs>' <xf numFmtId/>
//   a sheet                     <sheetData><row r><c r s t><f/><v/><is/></c></row></sheetData>
// The workbook's parts but the sheets are read when it is opened; a sheet's
// rows as they are asked for. A cell's t is s (a shared string's index),
// inlineStr (<is>), str (a formula's text), b (0 or 1), e (an error), d (an
// ISO date), or n or none (a number, shown by its style's format); a cell
// with a formula <f> and no value <v> was saved without its result.
class XlsxBook {
 public:
  // Reads the workbook's list of sheets, its strings and styles.
  WorkbookProblem open(const ZipArchive& archive);

  const std::vector<std::string>& sheetNames() const { return names_; }
  std::unique_ptr<SheetRows> sheet(std::size_t index) const;

  // For the sheet reader.
  std::string_view sharedString(std::size_t index) const;
  std::size_t sharedStrings() const { return stringEnds_.size(); }
  CellFormat format(std::size_t style) const { return style < formats_.size() ? formats_[style] : CellFormat{}; }
  bool dateSystem1904() const { return dateSystem1904_; }
  const ZipArchive& archive() const { return *archive_; }

 private:
  WorkbookProblem readWorkbook(std::vector<std::string>& ids);
  WorkbookProblem readRelationships(const std::vector<std::string>& ids);
  WorkbookProblem readSharedStrings();
  WorkbookProblem readStyles();

  const ZipArchive* archive_ = nullptr;
  std::vector<std::string> names_;
  std::vector<std::string> parts_;  // of each sheet
  std::string sharedStringsPart_ = "xl/sharedStrings.xml";
  std::string stylesPart_ = "xl/styles.xml";
  std::string strings_;                 // the shared strings, one after another
  std::vector<std::size_t> stringEnds_;  // where each ends in strings_
  std::vector<CellFormat> formats_;      // of each cell style, by its index
  bool dateSystem1904_ = false;
};
