#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "workbook/cell_format.h"
#include "workbook/sheet_rows.h"
#include "workbook/xml_part.h"
#include "workbook/zip_archive.h"

// An OpenDocument spreadsheet (.ods): its sheets are the <table:table>
// elements of content.xml, read as XML tokens (xml_part.h), in order:
//   <table:table table:name>
//     <table:table-column table:number-columns-repeated table:default-cell-style-name/>
//     <table:table-row table:number-rows-repeated>           (also inside header rows or groups)
//       <table:table-cell table:number-columns-repeated table:style-name table:formula
//                         office:value-type office:value office:date-value
//                         office:boolean-value office:string-value calcext:value-type>
//         <text:p> text, <text:span>, <text:s text:c/>, <text:tab/>, <text:line-break/> </text:p>
//       </table:table-cell>  or  <table:covered-table-cell/> (under a merge: empty)
// A repeat of empty rows or cells costs nothing (a million rows written as
// one element are counted past); a repeat of a row that holds something is
// given as that many rows. An amount's decimals come from the cell's data
// style (number:number-style, currency-style or percentage-style, through
// the cell style's style:data-style-name, in content.xml's automatic styles
// or styles.xml); a cell without a style takes its column's default. Where
// each table begins is noted as the names are read, so that a sheet's rows
// are read from its own table on (the tables before it unpacked, not
// tokenised: the twelve sheets of a year cost one reading, not 78). A
// cell with a formula and no value type was saved without its result; an
// error's value type is calcext:value-type="error", shown in its text.
class OdsBook {
 public:
  // Reads the names of the sheets and the styles of the cells.
  WorkbookProblem open(const ZipArchive& archive);

  const std::vector<std::string>& sheetNames() const { return names_; }
  std::unique_ptr<SheetRows> sheet(std::size_t index) const;

  // For the sheet reader: the format of the cell style named name.
  CellFormat format(std::string_view cellStyle) const;
  const ZipArchive& archive() const { return *archive_; }
  // Where the sheet's <table:table> begins in content.xml.
  std::uint64_t tableOffset(std::size_t index) const { return tableOffsets_[index]; }
  // A reading of content.xml that a sheet's rows are done with, kept so
  // that the next sheet's rows go on from it when it has not passed their
  // table: the sheets read in order (the plan's heads, then the import)
  // unpack content.xml once each time rather than once a sheet.
  void park(std::unique_ptr<XmlPart> part) const;
  // The parked reading, moved to the table of sheet index; nullptr when
  // there is none or it has passed that table.
  std::unique_ptr<XmlPart> resume(std::size_t index) const;

  // How a data style shows a number, as read from its elements.
  struct DataStyle {
    CellFormat format;
    bool hasNumber = false;   // it holds a number:number
    std::string positiveMap;  // the style:map it applies to values of 0 and more
  };
  struct CellStyle {
    std::string dataStyle;
    std::string parent;
  };

 private:
  WorkbookProblem readStyles(std::string_view part, bool names);

  const ZipArchive* archive_ = nullptr;
  std::vector<std::string> names_;
  std::vector<std::uint64_t> tableOffsets_;
  mutable std::mutex parkedMutex_;
  mutable std::unique_ptr<XmlPart> parked_;
  std::map<std::string, DataStyle, std::less<>> dataStyles_;
  std::map<std::string, CellStyle, std::less<>> cellStyles_;
};
