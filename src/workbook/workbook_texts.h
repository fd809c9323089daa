/*
 * Message templates, each an English and a Russian wording of one problem. workbookProblemText in
 * sheet_rows.cc picks one by the problem's kind and passes where as {1} and, for the texts with
 * {2}, a limit or a byte position. Both wordings need the same placeholders, since one call fills
 * whichever language is in use.
 */
#pragma once

#include "system/language.h"

// The workbook reader's texts for people, in both languages: why a file is
// not read as a workbook. {1} is the part or the cell, {2} a number.
namespace workbook_texts {

inline constexpr Text kExcel97{"an Excel 97-2003 workbook; save it as .xlsx or CSV",
                               "книга Excel 97-2003; сохраните её как .xlsx или CSV"};
inline constexpr Text kOtherZip{"a zip archive, but no workbook (.xlsx or .ods)",
                                "zip-архив, но не книга (.xlsx или .ods)"};
inline constexpr Text kDamagedZip{"a damaged zip archive", "повреждённый zip-архив"};
// Chosen over kDamagedZip when the problem names an entry; with an empty where, nothing would
// stand before the colon.
inline constexpr Text kDamagedEntry{"{1}: damaged (its packed data does not unpack to what the archive says)",
                                    "{1}: повреждено (сжатые данные не распаковываются в то, что указано в архиве)"};
inline constexpr Text kUnsupportedZip{"{1}: packed in a way no workbook is (encrypted, split or Zip64)",
                                      "{1}: упаковано так, как книги не упаковываются (шифр, тома или Zip64)"};
// {2} is kLargestEntry, a fixed count of bytes, while kEntryRatio below is given kLargestRatio, a
// bound relative to the packed size.
inline constexpr Text kEntryTooLarge{"{1}: would unpack to more than {2} bytes; not unpacked (a zip bomb?)",
                                     "{1}: распаковалось бы больше чем в {2} байт; не распаковано (zip-бомба?)"};
inline constexpr Text kEntryRatio{"{1}: would unpack to more than {2} times its packed size; not unpacked (a zip bomb?)",
                                  "{1}: распаковалось бы больше чем в {2} раз сверх сжатого; не распаковано (zip-бомба?)"};
// For a sheet whose relationship is not found, {1} is the relationships part and the id, as in
// "xl/_rels/workbook.xml.rels: rId3".
inline constexpr Text kMissingPart{"{1}: missing from the workbook", "{1}: нет в книге"};
// {2} is the problem's at, the one number here that comes from the file and not from a limit.
inline constexpr Text kMalformedXml{"{1}: damaged XML at byte {2}", "{1}: повреждённый XML на байте {2}"};
inline constexpr Text kDtd{"{1}: a document type declaration, which no workbook has; not read",
                           "{1}: объявление типа документа, которого в книгах не бывает; не прочитано"};
inline constexpr Text kEntity{"{1}: an entity reference, which no workbook has; not read",
                              "{1}: ссылка на сущность, которой в книгах не бывает; не прочитано"};
inline constexpr Text kTokenTooLong{"{1}: a tag or text longer than {2} bytes", "{1}: тег или текст длиннее {2} байт"};
inline constexpr Text kNoResult{
    "{1}: a formula without its result (the workbook was saved without results: open it in a spreadsheet "
    "program and save it again)",
    "{1}: формула без результата (книга сохранена без результатов формул: откройте её в табличной программе и "
    "сохраните снова)"};
inline constexpr Text kRepeatTooLarge{"{1}: a row repeated into more than {2} cells; not made (a bomb?)",
                                      "{1}: строка, повторённая больше чем в {2} ячеек; не развёрнута (бомба?)"};
// {1} is a cell's name: column 16384 counted from 0, the first past the limit, gives XFE5 in row
// 5.
inline constexpr Text kTooManyCells{"{1}: past the last row or column a sheet has",
                                    "{1}: за последней строкой или столбцом листа"};

}  // namespace workbook_texts
