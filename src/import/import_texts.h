/*
 * Holds the wording pfimport shows to people as compile-time constants, the English form first and
 * the Russian second. Many entries are pieces rather than whole messages: a counted noun or a
 * field's name goes into a reason, and the reason goes into a line that adds the file or place. An
 * entry that ends in a line end closes a line of output; one without it is meant to stand inside
 * or beside another. The placeholder numbers are a contract with the callers, who hand over one
 * set of values for both languages, though a language may use just some of them. There is no state
 * here, so no order of calls matters.
 */
#pragma once

#include "system/language.h"

// pfimport's texts for people, in both languages: its usage, what it tells
// of each file, and the words of its refusals and changes. {1}, {2}... are
// the values fill() puts in; a text passed to printf keeps its conversions
// in the same order in both forms.
namespace import_texts {

// Each language is one long literal, joined from its adjacent lines; the lone comma after the last
// English line is what parts the two, so an edit there must keep it. An option or rule that
// changes has to be changed in both halves. Statuses 0, 1 and 2 told here are those of
// ImportOutcome::exitStatus(); 64 stands apart from them, for arguments that name no import to
// run.
inline constexpr Text kUsage{
    "usage: pfimport [-C DIR] [--all] [--dry-run] [--save-columns] [--list FILE] [--month N FILE]... [WORKBOOK]... [--lang ru|en]\n"
    "Takes workbooks (.xlsx, .xlsm, .ods, told by their content) and spreadsheet exports (CSV in UTF-8,\n"
    "Windows-1251 or CP866; cells split by commas, semicolons or\n"
    "tabs; headings, department lines, subtotals and a total row allowed) and writes them as the data folder's gotprog/ok/cpisok and\n"
    "zarplata/vedzar.N, in the form pfreport reads as meant. Writes all of them or, when any line is\n"
    "refused, none; a file it replaces is kept beside it as NAME.orig (unless one is there already), so an\n"
    "input may be imported in place. It writes only the files it is given.\n"
    "  -C DIR          work in DIR, as if started there: DIR is the data folder, and the FILEs are found in it\n"
    "  --all           tell every value changed in form and every row passed over, not only how many\n"
    "  --dry-run       read and check everything, and write nothing\n"
    "  --save-columns  write the columns found by their headings to pfimport.toml in DIR, to check and keep\n"
    "  --list FILE     the personnel list; a workbook's sheet as FILE:SHEET, else the sheet whose\n"
    "                  headings name persons' fields\n"
    "  --month N FILE  the payroll sheet of month N, 1 to 12; a workbook's sheet as FILE:SHEET, else the\n"
    "                  sheet whose name names month N\n"
    "  WORKBOOK        a workbook alone: each sheet whose name or title names a month is that month's\n"
    "                  sheet, the sheet whose headings name persons' fields the list (without --list);\n"
    "                  the other sheets are passed over and named\n"
    "  --lang ru|en    the language of these texts and of what is told (by default the system's)\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "Standard output tells, in UTF-8, which file each input becomes, its encoding and separator, its rows,\n"
    "the headings, department lines, subtotals and totals passed over, whether the total equals the rows'\n"
    "sums, and how many values of each kind were written in another form (each as FILE:LINE: what with\n"
    "--all); refused lines go to standard error as FILE:LINE: what.\n"
    "Standard output also names the month sheets already in the folder that were not written.\n"
    "Exit status: 0 all files written; 1 a line refused, a file not read or the folder in use (nothing\n"
    "written); 2 a file could not be written (nothing replaced); 64 a wrong argument (a month outside 1\n"
    "to 12, a month given twice, no file).\n",
    "Как запускать: pfimport [-C ПАПКА] [--all] [--dry-run] [--save-columns] [--list ФАЙЛ] [--month N ФАЙЛ]... [КНИГА]... [--lang ru|en]\n"
    "Берёт книги (.xlsx, .xlsm, .ods, по содержимому) и выгрузки из табличных программ (CSV в UTF-8,\n"
    "Windows-1251 или DOS; ячейки разделены запятыми,\n"
    "точками с запятой или табуляцией; заголовки, строки отделов, промежуточные итоги и строка итога\n"
    "допустимы) и записывает их как\n"
    "gotprog/ok/cpisok и zarplata/vedzar.N папки данных, в том виде, в каком pfreport прочтёт их как задумано.\n"
    "Записывает все файлы или, если хоть одна строка отвергнута, ни одного; заменяемый файл сохраняется рядом\n"
    "как ИМЯ.orig (если такого ещё нет), так что входной файл можно переводить на месте. Пишет только те\n"
    "файлы, которые ему даны.\n"
    "  -C ПАПКА        работать в ПАПКЕ, как если бы программа была запущена там: ПАПКА — папка данных,\n"
    "                  и ФАЙЛЫ ищутся в ней\n"
    "  --all           сообщать о каждом значении, записанном в другом виде, и каждой пропущенной строке, а\n"
    "                  не только их число\n"
    "  --dry-run       всё прочитать и проверить, ничего не записывая\n"
    "  --save-columns  записать найденные по заголовкам столбцы в pfimport.toml в ПАПКЕ для проверки\n"
    "  --list ФАЙЛ     список сотрудников; лист книги как ФАЙЛ:ЛИСТ, иначе лист, чьи заголовки называют\n"
    "                  поля сотрудников\n"
    "  --month N ФАЙЛ  ведомость зарплаты за месяц N, от 1 до 12; лист книги как ФАЙЛ:ЛИСТ, иначе лист,\n"
    "                  чьё название называет месяц N\n"
    "  КНИГА           книга сама по себе: каждый лист, чьё название или заголовок называет месяц, —\n"
    "                  ведомость этого месяца, лист, чьи заголовки называют поля сотрудников, — список\n"
    "                  (без --list); остальные листы пропускаются и называются\n"
    "  --lang ru|en    язык этих текстов и сообщений (по умолчанию язык системы)\n"
    "  --help          этот текст\n"
    "  --version       версия\n"
    "На экран выводится, каким файлом станет каждый входной, его кодировка и разделитель, его\n"
    "строки, пропущенные заголовки, строки отделов, промежуточные итоги и итоги, равен ли итог сумме строк и\n"
    "сколько значений каждого вида записано в другом виде (с --all каждое как ФАЙЛ:СТРОКА: что);\n"
    "отвергнутые строки выводятся отдельно, как сообщения об ошибках: ФАЙЛ:СТРОКА: что.\n"
    "Называются также ведомости, которые уже лежат в папке и не были записаны.\n"
    "Для пакетных файлов программа сообщает итог числом: 0 — все файлы записаны; 1 — строка отвергнута, файл\n"
    "не прочитан или папка занята (ничего не записано); 2 — файл не удалось записать (ничего не заменено);\n"
    "64 — неверный ключ (месяц не от 1 до 12, месяц указан дважды, нет файла).\n"};

inline constexpr Text kWrongArgument{"pfimport: wrong argument '{1}'\n", "pfimport: неверный аргумент «{1}»\n"};
// The arguments as a whole are wrong, for the reason below.
inline constexpr Text kWrongArguments{"pfimport: wrong arguments: {1}\n", "pfimport: неверные аргументы: {1}\n"};
// This and the reasons down to kBadLanguage have no program name and no line end, because they
// become {1} of kWrongArguments, which brings both.
inline constexpr Text kNoFolder{"-C without a folder", "-C без папки"};
inline constexpr Text kListWithoutFile{"--list without a file", "--list без файла"};
inline constexpr Text kListTwice{"--list given twice", "--list указан дважды"};
inline constexpr Text kMonthWithoutFile{"--month without a month and a file", "--month без месяца и файла"};
// Has to be filled with the month before it goes into kWrongArguments: month 3 gives "--month 3
// given twice", then "pfimport: wrong arguments: --month 3 given twice". kMonthFromTwo further
// down tells the same clash between two planned inputs, which it names.
inline constexpr Text kMonthTwice{"--month {1} given twice", "--month {1} указан дважды"};
inline constexpr Text kNoFile{"no --list, --month or workbook", "нет ни --list, ни --month, ни книги"};
inline constexpr Text kBadLanguage{"--lang takes ru or en", "--lang принимает ru или en"};
inline constexpr Text kCannotWorkIn{"pfimport: cannot work in {1}: {2}\n", "pfimport: не удаётся работать в {1}: {2}\n"};
inline constexpr Text kFailed{"pfimport: {1}: {2}\n", "pfimport: {1}: {2}\n"};
// The closing words promise that the folder's files are as they were. That holds because the files
// are first written as temporary ones and replaced together at one commit point, so this text fits
// a failure before that point and no later one.
inline constexpr Text kNotWritten{"pfimport: cannot write {1}: {2}; nothing replaced\n",
                                  "pfimport: не удаётся записать {1}: {2}; ничего не заменено\n"};
// The lock on the folder is shared by several programs, not just by runs of pfimport, which is why
// the Russian form names them.
inline constexpr Text kFolderInUse{"pfimport: another run is using this folder\n",
                                   "pfimport: с этой папкой сейчас работает другая программа (pfreport, pfcheck или pfimport)\n"};
// Two spellings such as ZARPLATA/VEDZAR.1 and zarplata/vedzar.1 can stand side by side where file
// names differ by case. With different data in them neither can be chosen as the target, so the
// user has to decide.
inline constexpr Text kNameClash{
    "pfimport: {1} and {2} are spellings of one name and hold different data; keep one\n",
    "pfimport: {1} и {2} — написания одного имени, и в них разные данные; оставьте один\n"};
// The one outcome for an interrupted set in which the folder stays half replaced: {1} is the file
// that blocks both ways out, {2} the reason. The four texts after it cover the sets that can be
// brought to one state.
inline constexpr Text kInterruptedStuck{
    "pfimport: an earlier run was stopped while replacing files, and {1} can be neither replaced nor put back: {2}\n",
    "pfimport: предыдущий запуск остановлен во время замены файлов, и {1} не удаётся ни заменить, ни вернуть: {2}\n"};
// Finished and undone are the two whole states a half replaced set can be brought to: all files
// new, or all as they were. These two texts speak of work already done, so they do not suit a dry
// run.
inline constexpr Text kInterruptedFinished{
    "pfimport: an earlier run was stopped while replacing {1}; the replacing is now finished, all of them are new\n",
    "pfimport: предыдущий запуск остановлен во время замены {1}; замена завершена, все они новые\n"};
inline constexpr Text kInterruptedUndone{
    "pfimport: an earlier run was stopped while writing {1}; what it wrote is removed, all of them are as they were\n",
    "pfimport: предыдущий запуск остановлен во время записи {1}; записанное им удалено, все они прежние\n"};
// The dry run's counterparts of the two texts above. A dry import changes nothing in the folder,
// so they say what the next run will do instead of what was done.
inline constexpr Text kInterruptedWillFinish{
    "pfimport: an earlier run was stopped while replacing {1}; the next run will finish the replacing\n",
    "pfimport: предыдущий запуск остановлен во время замены {1}; следующий запуск завершит замену\n"};
inline constexpr Text kInterruptedWillUndo{
    "pfimport: an earlier run was stopped while writing {1}; the next run will remove what it wrote\n",
    "pfimport: предыдущий запуск остановлен во время записи {1}; следующий запуск удалит записанное им\n"};
inline constexpr Text kNothingWritten{"pfimport: nothing written\n", "pfimport: ничего не записано\n"};
inline constexpr Text kOutOfMemory{"pfimport: out of memory\n", "pfimport: не хватило памяти\n"};

// What is told of each file.
inline constexpr Text kSemicolons{"semicolons", "точками с запятой"};
// The separator names are put into {2} of kCsvForm. The Russian ones stand in the instrumental
// case, as "разделены" asks for; a separator added here needs the same case.
inline constexpr Text kTabs{"tabs", "табуляцией"};
inline constexpr Text kCommas{"commas", "запятыми"};
// A Noun holds the English singular and plural, then the Russian forms for 1, for 2 to 4 and for 5
// and more. Russian goes by the last digits: 21 takes "строка", 3 takes "строки", and 11 to 14
// take "строк" in spite of their last digit.
inline constexpr Noun kRows{"row", "rows", "строка", "строки", "строк"};
inline constexpr Noun kHeadings{"heading", "headings", "заголовок", "заголовка", "заголовков"};
inline constexpr Noun kTotals{"total", "totals", "итог", "итога", "итогов"};
inline constexpr Text kSheetsLeft{"already in the folder and not written: {1}\n",
                                  "уже лежат в папке и не записаны: {1}\n"};

// How a CSV source names its form, its cells, and a row it does not read.
inline constexpr Text kCsvForm{"{1}, cells split by {2}", "{1}, ячейки разделены {2}"};
// The line number and the column are separate values, giving "oct.csv:8, column 3". The first part
// has the same shape as the place told to an ImportListener.
inline constexpr Text kCsvCell{"{1}:{2}, column {3}", "{1}:{2}, столбец {3}"};
// A quoted cell may hold line ends, so a quote left open swallows the lines after it as part of
// the same row. {1} therefore has to be a line of the row that opened the quote, where the user
// can mend it, and not the end of the file where the reading stopped.
inline constexpr Text kQuoteNeverClosed{"line {1}: a quote opened in this row is never closed",
                                        "строка {1}: кавычка, открытая в этой записи, нигде не закрыта"};
// The limit comes in as {2} instead of standing in the words, so the text cannot fall out of step
// with the number the reader enforces. kRowTooLong does the same with its megabytes.
inline constexpr Text kTooManyCells{"line {1}: a row of more than {2} cells, more than a spreadsheet has",
                                    "строка {1}: в записи больше {2} ячеек, больше, чем бывает в таблице"};
inline constexpr Text kRowTooLong{"line {1}: a row of more than {2} MB, more than pfimport reads (a quote never closed?)",
                                  "строка {1}: запись длиннее {2} МБ, столько pfimport не читает (незакрытая кавычка?)"};

// What a file came to, as main tells it: the plan first, then the counts.
inline constexpr Text kLegacyColumns{"columns in the legacy order", "столбцы в порядке старых файлов"};
// A piece without program name or line end, unlike kOutOfMemory. Running out of memory while a
// file's rows are read is told as that file not being read, with its name, whereas kOutOfMemory
// speaks for the run as a whole.
inline constexpr Text kNotReadInMemory{"cannot be read within the memory pfimport has",
                                       "не читается в той памяти, что есть у pfimport"};
// The values follow the fields of ImportedFile: the input's name, target, form and columns. For
// instance "jan.csv becomes zarplata/vedzar.1: UTF-8, cells split by semicolons; columns in the
// legacy order".
inline constexpr Text kFileBecomes{"{1} becomes {2}: {3}; {4}\n", "{1} станет {2}: {3}; {4}\n"};
inline constexpr Text kFileCounts{"{1}: {2}\n", "{1}: {2}\n"};
// The line end is part of this text, so the words on the total have to be joined to {3} before
// filling. With {1} "jan.csv", {2} "7 rows" and {3} "1 heading, 1 total; the total equals the
// rows' sums" it gives the line shown at fileCountsText. kFileCounts is the form for a file with
// nothing to list as passed over.
inline constexpr Text kFileCountsPassed{"{1}: {2}; passed over: {3}\n", "{1}: {2}; пропущены: {3}\n"};
// Begins with its own "; " because it is appended to a list of counts. With no total row to
// compare, neither this nor kTotalNotEqual applies, and leaving both out leaves no stray
// separator.
inline constexpr Text kTotalEqual{"; the total equals the rows' sums", "; итог равен сумме строк"};
inline constexpr Text kTotalNotEqual{"; the total differs from the rows' sums", "; итог не равен сумме строк"};
inline constexpr Text kChangeCountTold{"{1}: {2}\n", "{1}: {2}\n"};
// Tells a single row, so {1} is the row's place and {2} one of the five phrases that follow. Those
// are fixed singulars; where rows are counted, the nouns kEmptyRows, kHeadings, kDepartmentLines,
// kSubtotals and kTotals serve instead. A new kind of row passed over needs both a phrase and a
// noun.
inline constexpr Text kPassedOverTold{"{1}: passed over: {2}\n", "{1}: пропущено: {2}\n"};
inline constexpr Text kPassedEmpty{"an empty row", "пустая строка"};
inline constexpr Text kPassedHeading{"a heading", "заголовок"};
inline constexpr Text kPassedDepartment{"a department line", "строка отдела"};
inline constexpr Text kPassedSubtotal{"a subtotal", "промежуточный итог"};
inline constexpr Text kPassedTotal{"the total", "итог"};
inline constexpr Text kWrittenFiles{"written: {1}\n", "записаны: {1}\n"};
// The dry run's form of kWrittenFiles. It repeats that nothing was written, since the list of
// names alone could be taken for a list of files replaced.
inline constexpr Text kWouldWrite{"would write: {1} (nothing written)\n", "были бы записаны: {1} (ничего не записано)\n"};
// {2} is a count with the noun kProblems, for instance "jan.csv: refused, 3 problems (on standard
// error)". The problems themselves are told on the other stream, so the line points there.
inline constexpr Text kFileRefused{"{1}: refused, {2} (on standard error)\n",
                                   "{1}: отвергнут, {2} (см. сообщения об ошибках)\n"};
// For a file that had nothing wrong itself: since the files are replaced together or not at all,
// one refused file, {2}, holds back the others. Without this line the user would look for a
// problem in {1} that is not there.
inline constexpr Text kFileNotWrittenSince{"{1}: not written, since {2} was refused\n",
                                           "{1}: не записан, потому что отвергнут {2}\n"};
inline constexpr Noun kProblems{"problem", "problems", "ошибка", "ошибки", "ошибок"};
// The whole phrase is held in every form, because in Russian more than the last word changes:
// "строка отдела" becomes "строки отделов", and "промежуточный итог" becomes "промежуточных итога"
// after 2. Building such phrases from single counted words would give wrong forms.
inline constexpr Noun kDepartmentLines{"department line", "department lines", "строка отдела", "строки отделов",
                                       "строк отделов"};
inline constexpr Noun kSubtotals{"subtotal", "subtotals", "промежуточный итог", "промежуточных итога",
                                 "промежуточных итогов"};
inline constexpr Noun kEmptyRows{"empty row", "empty rows", "пустая строка", "пустые строки", "пустых строк"};

// The changes counted by kind: {1} is the count with its noun, {2} the field.
inline constexpr Noun kAmounts{"amount", "amounts", "сумма", "суммы", "сумм"};
inline constexpr Noun kDates{"date", "dates", "дата", "даты", "дат"};
inline constexpr Noun kNumbers{"number", "numbers", "число", "числа", "чисел"};
inline constexpr Noun kInsurance{"insurance number", "insurance numbers", "страховой номер", "страховых номера",
                                 "страховых номеров"};
inline constexpr Noun kNames{"name", "names", "имя", "имени", "имён"};
inline constexpr Noun kEmptyFields{"empty field", "empty fields", "пустое поле", "пустых поля", "пустых полей"};
inline constexpr Noun kTexts{"text", "texts", "текст", "текста", "текстов"};
inline constexpr Noun kCells{"cell", "cells", "ячейка", "ячейки", "ячеек"};
inline constexpr Noun kValues{"value", "values", "значение", "значения", "значений"};
// The Russian forms of these texts put the count after a colon, so that the verb need not agree
// with it: 112 amounts give "записано с точкой: 112 сумм", the third form because 112 ends in 12.
// A new kind of change should keep to this shape.
inline constexpr Text kAmountsWritten{"{1} written with a point", "записано с точкой: {1}"};
inline constexpr Text kDatesWritten{"{1} written dd.mm.yyyy", "записано как дд.мм.гггг: {1}"};
inline constexpr Text kNumbersWritten{"{1} written without leading zeros", "записано без ведущих нулей: {1}"};
inline constexpr Text kInsuranceWritten{"{1} written NNN-NNN-NNN NN", "записано как NNN-NNN-NNN NN: {1}"};
inline constexpr Text kNamesWritten{"{1} written without blanks or quotes at their ends",
                                    "записано без пробелов и кавычек по краям: {1}"};
// {1} takes the noun kEmptyFields, so that the line reads "3 empty fields written 0": the
// emptiness is told by the noun and not by this text.
inline constexpr Text kEmptyWritten{"{1} written 0", "записано как 0: {1}"};
// Covers texts where a comma or line end was replaced and the row kept. kCommaInText and
// kLineEndInText tell of the same characters as something wrong with a value, so the two groups
// must not be swapped: one reports a change, the other a fault.
inline constexpr Text kTextsBlanked{"{1} with a comma or line end written as a blank",
                                    "запятая или конец строки записаны пробелом: {1}"};
inline constexpr Text kTextsCut{"{1} cut to the length the legacy read takes",
                                "обрезано до длины, которую читает старая программа: {1}"};
inline constexpr Text kInvisibleWritten{"{1} written without an invisible character at an end",
                                        "записано без невидимого символа на краю: {1}"};
// The one count text that uses {2}: changes of this kind are counted separately for each field, as
// ChangeCount::field says. The field comes first in the line though it is the second value, as in
// "column 7: 3 values left empty".
inline constexpr Text kValuesLeftEmpty{"{2}: {1} left empty, as the report never reads it",
                                       "{2}: оставлено пустым, отчёт это поле не читает: {1}"};

// The fields, as refusals and changes name them.
inline constexpr Text kKey{"key", "табельный номер"};
inline constexpr Text kSurname{"surname", "фамилия"};
inline constexpr Text kFirstName{"first name", "имя"};
inline constexpr Text kPatronymic{"patronymic", "отчество"};
// Names a field by its number where it has no name of its own here. Like the names around it, it
// is a bare piece that goes into {1} of the texts on values below, or into {2} of
// kValuesLeftEmpty.
inline constexpr Text kField{"field {1}", "поле {1}"};
inline constexpr Text kColumn{"column {1}", "столбец {1}"};
inline constexpr Text kInsuranceNumber{"insurance number", "страховой номер"};
inline constexpr Text kDocumentKind{"document kind", "вид документа"};
inline constexpr Text kSeries{"series", "серия"};
inline constexpr Text kDocumentNumber{"document number", "номер документа"};
inline constexpr Text kIssuer{"issuer", "кем выдан"};
inline constexpr Text kIssueDate{"issue date", "дата выдачи"};
inline constexpr Text kEmployedUntil{"employed until", "дата увольнения"};
inline constexpr Text kEmployedFrom{"employed from", "дата приёма"};
// Worded as a field's name, so it can stand where one is asked for. The 15 is written into both
// languages, so a change in the number of columns read has to be made here too. Not to be confused
// with kCellPastLast, a whole complaint that takes its number as {1}.
inline constexpr Text kCellsPastLast{"the cells past column 15", "ячейки после столбца 15"};

// What is wrong with a value, or what was changed, after its field's name.
inline constexpr Text kWrittenAs{"{1} {2} written {3}", "{1}: вместо {2} записано {3}"};
// {1} is the field's name in the reader's language, so this gives "issuer: a comma in the text".
// The place of the row is not part of it: a listener gets the place as a value of its own.
inline constexpr Text kCommaInText{"{1}: a comma in the text", "{1}: запятая в тексте"};
inline constexpr Text kLineEndInText{"{1}: a line end in the text", "{1}: конец строки в тексте"};
inline constexpr Text kControlCharacter{"{1}: a control character", "{1}: управляющий символ"};
// CP866 is the DOS code page for Cyrillic, with one byte a character. Many Unicode characters have
// no byte in it, so such a value cannot be written as it stands.
inline constexpr Text kNotInCp866{"{1}: a character CP866 cannot hold",
                                  "{1}: знак, которого в отчёте быть не может (в кодировке DOS его нет)"};
// A field's length in the legacy files, a byte a character: after "до" and
// "длиннее" (genitive: "до 1 знака", "до 38 знаков"), and alone.
inline constexpr Noun kCharactersUpTo{"byte", "bytes", "знака", "знаков", "знаков"};
// The nominative forms, for a length that stands alone. They differ from kCharactersUpTo at 1 and
// at 2 to 4: "21 знак" alone, but "до 21 знака"; "3 знака" alone, but "до 3 знаков".
inline constexpr Noun kCharacters{"byte", "bytes", "знак", "знака", "знаков"};
// kCutTo: {1} the length, {2} it counted; kTooLong: {1} the field, {2} and
// {3} the lengths, {4} and {5} them counted.
inline constexpr Text kCutTo{"cut to {1} bytes", "обрезано до {2}"};
// English uses {2} and {3}, Russian {4} and {5}, so the caller has to supply all five whatever the
// language. For an issuer of 45 against 38: "issuer: 45 bytes, more than 38" and "кем выдан: 45
// знаков, а в поле помещается не больше 38 знаков". {4} stands alone and takes kCharacters; {5}
// follows "не больше", which asks for the genitive of kCharactersUpTo.
inline constexpr Text kTooLong{"{1}: {2} bytes, more than {3}", "{1}: {4}, а в поле помещается не больше {5}"};
inline constexpr Text kBlanked{"a comma or line end written as a blank", "запятая или конец строки записаны пробелом"};
inline constexpr Text kEmptyAsZero{"empty, written as 0", "пусто, записано 0"};
inline constexpr Text kNoNumber{"{1}: no number", "{1}: не число"};
inline constexpr Text kNoDate{"{1}: no date", "{1}: не дата"};
inline constexpr Text kYearBefore1000{"{1}: a year before 1000", "{1}: год раньше 1000"};
inline constexpr Text kBadNameCharacter{"{1}: a comma, quote or line end in the name",
                                        "{1}: запятая, кавычка или конец строки в имени"};
inline constexpr Text kNotInsuranceNumber{"insurance number: not one", "страховой номер: это не страховой номер"};
// Applies to one part of the series, not to its whole length. English takes the bare number {1},
// Russian the counted genitive {2} after "длиннее", so both values are needed.
inline constexpr Text kSeriesPartTooLong{"series: a part longer than {1} bytes", "серия: часть длиннее {2}"};
// {1} is a finished clause and not just a field: kNoDate filled with "issue date" gives "issue
// date: no date; left empty, as the report never reads it". The inner text must be filled first.
// It turns what would otherwise be a fault into a change, as the field does not matter to the
// report.
inline constexpr Text kLeftEmpty{"{1}; left empty, as the report never reads it", "{1}; оставлено пустым: отчёт это поле не читает"};
inline constexpr Text kInvisibleRemoved{"an invisible character at an end removed", "невидимый символ на краю удалён"};
// Three texts for a row without a usable key, by what is known of it: here {1} tells whose row it
// is, kNoKeyPersonSays adds as {2} what the key cell holds, and kNoKeyAmounts has just the key, as
// {1}. The meaning of {1} therefore differs between them.
inline constexpr Text kNoKeyPerson{"{1}: no key that is a number; write the person's payroll number in the row",
                                   "{1}: нет табельного номера-числа; впишите в строку табельный номер"};
inline constexpr Text kNoKeyPersonSays{"{1}: the key is {2}, not a number; write the person's payroll number in the row",
                                       "{1}: табельный номер «{2}» — не число; впишите в строку табельный номер"};
inline constexpr Text kNoKeyAmounts{"amounts beside the key {1}, not a number; write the person's payroll number in the row",
                                    "суммы при табельном номере «{1}» — не числе; впишите в строку табельный номер"};
// Compares a total row with the column above it, where {1} names the amount. The sum is of the
// rows imported, so a row passed over by mistake shows up here as a difference. kTotalNotSum makes
// the other comparison, between columns.
inline constexpr Text kTotalDiffers{"the total's {1} is {2}, the rows imported sum to {3}",
                                    "итог ({1}) — {2}, а переведённые строки в сумме дают {3}"};
// A file of headings and totals alone comes to this, although no single row in it is wrong.
// Without it such a file could pass as a valid import of nothing.
inline constexpr Text kNoDataRow{"no row whose key is a number", "нет ни одной строки, где табельный номер — число"};
inline constexpr Text kCellPastLast{"a cell past field {1} is not empty", "ячейка после поля {1} не пуста"};
inline constexpr Text kFieldTenNotEmpty{"field 10: not empty", "поле 10: не пусто"};
inline constexpr Text kNegativeAmount{"{1}: a negative amount", "{1}: отрицательная сумма"};
// Told apart from kNoAmount because the value is a number: 10.125 has three decimals and could not
// be kept without rounding, while a word is no amount at all.
inline constexpr Text kTooManyDecimals{"{1}: more than two decimals", "{1}: больше двух знаков после точки"};
inline constexpr Text kNoAmount{"{1}: no amount", "{1}: не сумма"};
// A slashed date settles the order when one part is above 12: 25/03 can only be day first, 03/25
// only month first. A file that holds both has no one order by which its other dates could be
// read. {1} and {2} are the date and line for day first, {3} and {4} those for month first, so the
// pairs must not be exchanged.
inline constexpr Text kDateOrderMixed{
    "slashed dates in both orders: {1} (line {2}) can only be day first, {3} (line {4}) only month first",
    "даты через косую черту в обоих порядках: {1} (строка {2}) читается только как день первым, {3} (строка {4}) "
    "только как месяц первым"};
// The opposite case: with nothing but dates such as 03/04, where both parts are 12 or less, either
// order fits. The dates are not guessed at, and the form asked for, dd.mm.yyyy, has one reading.
inline constexpr Text kDateOrderUnknown{
    "{1}: day or month first? No slashed date in the file can be read one way only; write the dates as dd.mm.yyyy",
    "{1}: первым день или месяц? Ни одна дата файла через косую черту не читается однозначно; запишите даты как "
    "дд.мм.гггг"};
inline constexpr Text kAmountTooLarge{"{1}: an amount too large", "{1}: слишком большая сумма"};

// The fields, as the placing of the columns names them.
inline constexpr Text kFieldKey{"key", "табельный номер"};
// For one column that holds all three names together; the kFullName texts below are the reasons
// why such a cell cannot be split.
inline constexpr Text kFieldFullName{"surname, first name and patronymic", "фамилия, имя и отчество"};
inline constexpr Text kFieldNumber{"field 5", "поле 5"};
inline constexpr Text kFieldName{"name", "ФИО"};
// English names the amounts by their position, Russian by what they are: the pay accrued and the
// insurance contributions. The same holds for the two totals, so a change in the order of the
// amounts touches the English names.
inline constexpr Text kFieldFirstAmount{"first amount", "начисленная оплата"};
inline constexpr Text kFieldSecondAmount{"second amount", "страховые взносы"};
inline constexpr Text kFieldFirstTotal{"total of the first amount", "итог оплаты"};
inline constexpr Text kFieldSecondTotal{"total of the second amount", "итог страховых взносов"};

// What the placing of the columns says.
inline constexpr Text kColumnBecame{"{1} → {2}", "{1} → {2}"};
inline constexpr Text kRunningNumberColumn{"{1}: a running number, passed over", "{1}: номер по порядку, пропущен"};
// {2} lists the columns the total covers. Adding a total column to its own parts would count them
// twice: 60 and 40 beside their total 100 would come to 200.
inline constexpr Text kTotalColumn{"{1}: compared with the sum of the {2}, not added to it",
                                   "{1}: сравнивается с суммой столбцов ({2}), не прибавляется"};
// One of two ways a field stays unplaced: here no heading fits, while in kFieldInDoubt several do
// and {2} lists them. Neither is settled by a guess; kNameThem tells the user how to settle it.
inline constexpr Text kFieldNoHeading{"{1}: no heading names it", "{1}: ни один заголовок его не называет"};
inline constexpr Text kFieldInDoubt{"{1}: in doubt between {2}", "{1}: неясно, какой из столбцов: {2}"};
inline constexpr Text kHeadingsWere{"the headings: {1}", "заголовки: {1}"};
inline constexpr Text kNoHeadings{"the headings: none", "заголовков нет"};
// {1} is the field's key in the settings file, so that the user can copy the line as it stands.
// The file's name is written out here and in kUsage, while the code has it as kColumnSettingsFile;
// a new name has to be put in all of these places.
inline constexpr Text kNameThem{
    "name the columns in pfimport.toml in the data folder, a line a field under [list] or [sheet]: {1} = \"its "
    "heading\" (pfimport --save-columns writes the placing it found there, to check)",
    "назовите столбцы в pfimport.toml в папке данных, по строке на поле в разделе [list] или [sheet]: {1} = "
    "\"заголовок\" (pfimport --save-columns запишет туда найденную расстановку для проверки)"};
// {1} is the file, {2} the line and {3} the problem, taken from the kColumns reasons further down,
// which for that reason carry neither program name nor line end.
inline constexpr Text kColumnsFile{"pfimport: {1}:{2}: {3}\n", "pfimport: {1}:{2}: {3}\n"};
// Unlike kNotWritten it does not say that nothing was replaced: the settings file is saved apart
// from the set of legacy files, whatever becomes of the import.
inline constexpr Text kColumnsNotWritten{"pfimport: cannot write {1}: {2}\n", "pfimport: не удаётся записать {1}: {2}\n"};
inline constexpr Text kColumnsSaved{"the columns found written to {1}, to check\n",
                                    "найденные столбцы записаны в {1} для проверки\n"};
// With no column placed by its heading there is nothing to save, so the file is left unwritten and
// ImportOutcome::columnsSaved stays false. This is no failure, hence no program name in front as
// in kColumnsNotWritten.
inline constexpr Text kColumnsNotSaved{"no columns found by their headings: {1} not written\n",
                                       "ни один столбец не найден по заголовку: {1} не записан\n"};
inline constexpr Text kColumnsOpen{"the columns not placed", "столбцы не расставлены"};
inline constexpr Text kHeadingMatchesNone{"the heading \"{1}\" matches no column", "заголовок «{1}» не совпал ни с одним столбцом"};
// The check across columns: {1} is the total's name, {2} its value and {3} the sum of its parts,
// as in "total of the first amount: 100.00, but the columns it totals sum to 90.00".
inline constexpr Text kTotalNotSum{"{1}: {2}, but the columns it totals sum to {3}",
                                   "{1}: {2}, а сумма его столбцов — {3}"};
// {1} is the cell's text as it was found, {2} one of the reasons that follow. Several of them also
// say what to write instead, so they must read well after the colon.
inline constexpr Text kFullNameRefused{"full name {1}: {2}", "ФИО {1}: {2}"};
inline constexpr Text kFullNameEmpty{"empty", "пусто"};
inline constexpr Text kFullNameOneWord{"one word; the list needs the surname and the first name",
                                       "одно слово; в списке нужны фамилия и имя"};
inline constexpr Text kFullNameInitials{"initials; the list needs the names in full",
                                        "инициалы; в списке нужны имя и отчество полностью"};
inline constexpr Text kFullNameNotALetter{"a digit or a mark in a word", "цифра или знак в слове"};
// A third word that is not a patronymic could belong to the first name, so the place to split is
// not certain. The way out offered is three columns, where no splitting is needed; the same goes
// for the text after it, on cells with too many words.
inline constexpr Text kFullNameNoPatronymic{
    "the third word is no patronymic (a double first name, or none?); write the names in three columns",
    "третье слово не отчество (двойное имя или отчества нет?); запишите ФИО в три столбца"};
inline constexpr Text kFullNameTooManyWords{"more words than a surname, a first name and a patronymic; write the names in three columns",
                                            "слов больше, чем фамилия, имя и отчество; запишите ФИО в три столбца"};

// pfimport.toml's problems.
inline constexpr Text kColumnsTooLarge{"larger than {1} KB", "больше {1} КБ"};
inline constexpr Text kColumnsUnknownTable{"unknown key {1}: only the tables [list] and [sheet]",
                                           "неизвестный ключ {1}: допустимы только разделы [list] и [sheet]"};
// The brackets are part of the text, so {2} is the bare table name, list or sheet.
// kColumnsUnknownTable is for a key at the top level, outside both tables.
inline constexpr Text kColumnsUnknownKey{"unknown key {1} in [{2}]", "неизвестный ключ {1} в [{2}]"};
// For a key that may take several headings; kColumnsOneHeading is for one that takes a single
// heading and refuses a list. The two must match what the reader of the settings accepts for the
// key.
inline constexpr Text kColumnsNotHeading{"{1}: a heading in quotes, or a list of them",
                                         "{1}: заголовок в кавычках или список заголовков"};
inline constexpr Text kColumnsOneHeading{"{1}: one heading in quotes, not a list",
                                         "{1}: один заголовок в кавычках, не список"};
inline constexpr Text kColumnsEmptyHeading{"{1}: an empty heading", "{1}: пустой заголовок"};

}  // namespace import_texts

// Workbooks (.xlsx, .ods) and their sheets.
namespace import_texts {

// The workbook's counterpart of kCsvForm: it fills the same slot in kFileBecomes, with the sheet's
// name in place of encoding and separator.
inline constexpr Text kXlsxForm{"sheet {1} of an Office Open XML workbook", "лист {1} книги Office Open XML"};
inline constexpr Text kOdsForm{"sheet {1} of an OpenDocument spreadsheet", "лист {1} книги OpenDocument"};
// Names a row by workbook, sheet and row number, since line numbers mean nothing in a workbook.
// kSheetCell writes sheet and cell with "!", as spreadsheets do in references, so it needs no
// translation.
inline constexpr Text kSheetRow{"{1}: {2}, row {3}", "{1}: {2}, строка {3}"};
inline constexpr Text kSheetCell{"{1}: {2}!{3}", "{1}: {2}!{3}"};
// For a cell whose formula failed, so that it holds an error such as #DIV/0! in place of a value.
// {3} is the field the cell would have filled.
inline constexpr Text kErrorValue{"{1}: an error value, {2}, in {3}", "{1}: ошибка {2} в поле «{3}»"};
inline constexpr Text kNoSheetNamed{"no sheet named {1}", "нет листа {1}"};
// English puts the bare number {1} before "sheets", Russian the counted {2} after "из", which asks
// for the genitive forms of kSheetsOf. Both values have to be given.
inline constexpr Text kNameTheSheet{"a workbook of {1} sheets: name one as FILE:SHEET",
                                    "книга из {2}: укажите лист как ФАЙЛ:ЛИСТ"};
// Sheets after "из": "из 2 листов", "из 21 листа".
inline constexpr Noun kSheetsOf{"sheet", "sheets", "листа", "листов", "листов"};

// Which file and sheet becomes which legacy file.
inline constexpr Text kFoundByName{"by its name", "по названию"};
// A title is text on the sheet that names a month; the headings of the next text are those of its
// columns. The Russian words for the two are close, so that one adds "столбцов".
inline constexpr Text kFoundByTitle{"by its title", "по заголовку"};
inline constexpr Text kFoundByHeadings{"by its headings", "по заголовкам столбцов"};
// {3} is one of the three reasons above, so the user can see why a sheet was chosen before any row
// is read.
inline constexpr Text kPlannedFound{"{1} -> {2} ({3})\n", "{1} -> {2} ({3})\n"};
// A notice and not a problem: a workbook may hold other sheets, and they do not stop the import.
// It is a whole line, while the plan's problems below are without a line end.
inline constexpr Text kPassedOver{"{1}: passed over, neither the list nor a month\n",
                                  "{1}: пропущен: ни список, ни месяц\n"};
// The month the user gave contradicts the one the sheet's name shows. It is refused instead of
// trusting either, since a sheet imported as the wrong month would replace that month's file.
inline constexpr Text kNameOtherMonth{"{1}: its name names {2}, but it is imported as {3}",
                                      "{1}: по названию это {2}, а переводится как {3}"};
inline constexpr Text kTitleOtherMonth{"{1}: its title \"{2}\" names {3}, but it is imported as {4}",
                                       "{1}: заголовок «{2}» называет {3}, а переводится как {4}"};
// Here the sheet disagrees with itself, with no month given by the user: {3} is the month in the
// title, {4} the one in the name. {4} is the bare month, as the verb is left out the second time.
inline constexpr Text kTitleOtherThanName{"{1}: its title \"{2}\" names {3}, but its name {4}",
                                          "{1}: заголовок «{2}» называет {3}, а название — {4}"};
inline constexpr Text kNameOtherYear{"{1}: its name names the year {2}, not {3}", "{1}: в названии год {2}, а не {3}"};
inline constexpr Text kTitleOtherYear{"{1}: its title \"{2}\" names the year {3}, not {4}",
                                      "{1}: заголовок «{2}» называет год {3}, а не {4}"};
inline constexpr Text kNoSuchSheet{"{1}: no sheet named {2} (its sheets: {3})", "{1}: нет листа {2} (листы: {3})"};
// Covers both none and several sheets for the month, which is why it says "no one sheet".
// kNoSuchSheet is for a sheet the user named outright, and it lists the sheets there are.
inline constexpr Text kWhichMonthSheet{"{1}: no one sheet of month {2}: name it as FILE:SHEET",
                                       "{1}: нет единственного листа месяца {2}: укажите его как ФАЙЛ:ЛИСТ"};
inline constexpr Text kWhichList{"{1}: which sheet is the list? name it as --list FILE:SHEET",
                                 "{1}: какой лист — список? укажите его как --list ФАЙЛ:ЛИСТ"};
inline constexpr Text kTwoLists{"{1} and {2} both look like the list: give one with --list",
                                "{1} и {2} оба похожи на список: укажите один через --list"};
// {2} and {3} are the two inputs that claim the month, for instance a workbook's sheet and a file
// given with --month. Both would become the same vedzar file, so one cannot be let win silently.
inline constexpr Text kMonthFromTwo{"month {1} given twice: {2} and {3}", "месяц {1} указан дважды: {2} и {3}"};
// Sheets passed over are allowed as long as one is used; a workbook that yields none at all is a
// problem, since the user gave it to be imported.
inline constexpr Text kNoSheetPlanned{"{1}: none of its sheets is the list or a month: say --list or --month N FILE:SHEET",
                                      "{1}: ни один лист не список и не месяц: укажите --list или --month N ФАЙЛ:ЛИСТ"};
// A workbook given alone is planned by its sheets' names, titles and headings; a CSV file has no
// sheets, so its role has to come from the option before it.
inline constexpr Text kCsvAlone{"{1}: a CSV file given alone: say --list or --month N before it",
                                "{1}: файл CSV без роли: укажите перед ним --list или --month N"};

}  // namespace import_texts
