/*
 * Holds what the program tells people as compile-time constants, English form first and Russian
 * second. Code takes a text through tr() when it has no values and through fill() when it has; the
 * order of fill()'s list gives the numbers, which both forms share, though a form may leave a
 * number out. The hints are whole lines with the program's name and a line end. The failures and
 * the settings texts are bare fragments: parseSettings() returns its text beside a line number,
 * and readSettings() adds the path.
 */
#pragma once

#include "system/language.h"

// pfreport's texts for people, in both languages: the usage, the hints and
// failures on standard error. Its standard output and its files are the
// exchange format's and are not here. {1}, {2}... are the values fill()
// puts in; the texts passed to printf keep its conversions in the same
// order in both forms.
namespace run_texts {

// Takes no values. The comma after the last English literal parts the two forms; without it all
// the literals would join into one. Options, paths and exit numbers stand in both forms, so a
// change to them is made twice.
inline constexpr Text kUsage{
    "usage: pfreport [-C DIR] [--lang ru|en]\n"
    "Converts the personnel list and the payroll sheets of the data folder (the working directory, or DIR)\n"
    "into the 2001 pension report. Run pfcheck first: it says what the rules do with the files.\n"
    "Reads, in the data folder:\n"
    "  gotprog/ok/cpisok    the personnel list, CP866; created empty when missing\n"
    "  zarplata/vedzar.1 to zarplata/vedzar.12\n"
    "                       the payroll sheets of January to December, CP866; each created empty when missing\n"
    "  pfreport.toml        the employer and the pack, UTF-8; without it out.txt carries a built-in employer\n"
    "Writes, in the data folder, each replaced whole or not at all:\n"
    "  out.txt              the report, CP866\n"
    "  hand.txt             the persons whose months need manual handling, CP866\n"
    "Progress goes to standard output, in CP866.\n"
    "  -C DIR     work in DIR, as if started there\n"
    "  --lang ru|en  the language of these texts and of the hints and failures on standard error (by default\n"
    "             the system's); standard output and the files stay as they are\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "Exit status: 0 both files replaced; 1 the inputs could not be read (nothing touched); 2 an output was\n"
    "not replaced (the old one stays); 64 a wrong argument. The README says more.\n",
    "Как запускать: pfreport [-C ПАПКА] [--lang ru|en]\n"
    "Переводит список сотрудников и ведомости зарплаты из папки данных (текущей или ПАПКИ) в отчёт\n"
    "для Пенсионного фонда за 2001 год. Сначала запустите pfcheck: он скажет, что правила сделают с файлами.\n"
    "Читает в папке данных:\n"
    "  gotprog/ok/cpisok    список сотрудников в кодировке DOS; если его нет, создаётся пустым\n"
    "  zarplata/vedzar.1 … zarplata/vedzar.12\n"
    "                       ведомости зарплаты за январь … декабрь в кодировке DOS; недостающая создаётся пустой\n"
    "  pfreport.toml        страхователь и пачка (текст в UTF-8); без него в out.txt стоит встроенный страхователь\n"
    "Пишет в папке данных, каждый файл заменяется целиком или не заменяется вовсе:\n"
    "  out.txt              отчёт в кодировке DOS\n"
    "  hand.txt             сотрудники, чьи месяцы нужно обработать вручную, в кодировке DOS\n"
    "Ход работы программа показывает на экране, в кодировке DOS.\n"
    "  -C ПАПКА   работать в ПАПКЕ, как если бы программа была запущена там\n"
    "  --lang ru|en  язык этих текстов, подсказок и сообщений об ошибках (по умолчанию язык системы);\n"
    "             ход работы и файлы от языка не зависят\n"
    "  --help     этот текст\n"
    "  --version  версия\n"
    "Для пакетных файлов программа сообщает итог числом: 0 — оба файла заменены; 1 — входные файлы не прочитаны\n"
    "(ничего не тронуто); 2 — выходной файл не заменён (старый остался); 64 — неверный ключ. Подробнее в README.ru.md.\n"};

inline constexpr Text kUnknownArgument{"pfreport: unknown argument '{1}'\n", "pfreport: неизвестный аргумент «{1}»\n"};
// This text and the next carry neither the program's name nor a line end, unlike their neighbours.
inline constexpr Text kNoFolder{"-C without a folder", "-C без папки"};
inline constexpr Text kBadLanguage{"--lang takes ru or en", "--lang принимает ru или en"};
inline constexpr Text kCannotWorkIn{"pfreport: cannot work in {1}: {2}\n", "pfreport: не удаётся работать в {1}: {2}\n"};
inline constexpr Text kOutOfMemory{"pfreport: out of memory\n", "pfreport: не хватило памяти\n"};

// The hints at the run's end. A count's English noun comes as a value of
// its own, where the Russian puts the number after a colon.
inline constexpr Text kListCreated{
    "pfreport: the list {1} did not exist and was created empty: the report has no person\n",
    "pfreport: списка {1} не было, он создан пустым: в отчёте нет ни одного человека\n"};
// {1} is the count and {2} its noun from kLines, in the form the count needs: "after 1 line",
// "after 3 lines".
inline constexpr Text kListEndedEarly{
    "pfreport: the list ended before its last line, after {1} {2}; run pfcheck for details\n",
    "pfreport: список прочитан не до конца, только {1} {2}; подробности покажет pfcheck\n"};
// English singular and plural, then the three Russian forms: 1 строка, 3 строки, 5 строк. In
// Russian 21 goes with the first form again, and 11 to 14 with the last.
inline constexpr Noun kLines{"line", "lines", "строка", "строки", "строк"};
// {3} is the English verb, "was" for 1 sheet and "were" for more. The Russian form needs no verb
// and leaves {3} out.
inline constexpr Text kSheetsCreated{
    "pfreport: {1} {2} did not exist and {3} created empty; run pfcheck for details\n",
    "pfreport: недостающие ведомости созданы пустыми ({1} {2}); подробности покажет pfcheck\n"};
inline constexpr Noun kSheets{"sheet", "sheets", "ведомость", "ведомости", "ведомостей"};
// {3}, {4} and {5} exist for English agreement alone: the verb after the rows, the noun for the
// people, then "is" or "are". The Russian form uses just the count and the noun, which must be the
// form that follows "из".
inline constexpr Text kUnreportedRows{
    "pfreport: {1} {2} with amounts {3} to {4} in the list who {5} not reported; run pfcheck for details\n",
    "pfreport: суммы из {1} {2} ведомостей не попали в отчёт: эти люди есть в списке, но в отчёт не входят; "
    "подробности покажет pfcheck\n"};
// Rows after "из" in Russian: "из 1 строки", "из 3 строк".
inline constexpr Noun kRows{"row", "rows", "строки", "строк", "строк"};
inline constexpr Text kUnmatchedRows{
    "pfreport: {1} {2} with amounts matched no person in the list; run pfcheck for details\n",
    "pfreport: суммы из {1} {2} ведомостей не попали в отчёт: таких табельных номеров нет в списке; подробности "
    "покажет pfcheck\n"};
// A missing pfreport.toml is no failure: readSettings() then returns an empty Failure, with the
// built-in employer set and fromFile false.
inline constexpr Text kBuiltInEmployer{
    "pfreport: out.txt carries the built-in employer {1}; name yours in pfreport.toml (see the README)\n",
    "pfreport: в out.txt записан встроенный страхователь {1}; укажите своего в pfreport.toml (см. README.ru.md)\n"};

// The failures (failureText), after "pfreport: ", or after the settings
// file and line.
inline constexpr Text kWriteFailed{"write failed", "запись не удалась"};
inline constexpr Text kFolderInUse{"another run is using this folder",
                                   "с этой папкой сейчас работает другая программа (pfreport, pfcheck или pfimport)"};
inline constexpr Text kCannotList{"cannot list {1}: {2}", "не удаётся прочитать содержимое {1}: {2}"};
// {1} and {2} are both paths. readSettings() returns a clash with the second path and error 0,
// since there is no system error to tell.
inline constexpr Text kNameClash{
    "{1} and {2} are spellings of one name and hold different data; keep one",
    "{1} и {2} — написания одного имени, и в них разные данные; оставьте один"};
// For pfreport.toml this excludes a missing file, because readSettings() takes ENOENT as success
// before it makes a Failure.
inline constexpr Text kCannotOpen{"cannot open {1}: {2}", "не удаётся открыть {1}: {2}"};
// A missing input where the working directory is plainly no data folder.
inline constexpr Text kNoDataFolder{
    "there is no {1}: this is no data folder (it holds neither gotprog nor zarplata); start the program with -C "
    "and the data folder, or from pfdesk",
    "нет {1}: эта папка — не папка данных (в ней нет ни gotprog, ни zarplata); запустите программу с -C и папкой "
    "данных или через pfdesk"};
inline constexpr Text kCannotRead{"cannot read {1}: {2}", "не удаётся прочитать {1}: {2}"};
// runReportPhase() returns its Failure with an empty path, so the name for {1} has to come from
// its caller.
inline constexpr Text kCannotWrite{"cannot write {1}: {2}", "не удаётся записать {1}: {2}"};
// Here {1} is the file, while in the next two texts it is the program.
inline constexpr Text kInterruptedSetStuck{
    "an earlier run was stopped while replacing files, and {1} can be neither replaced nor put back: {2}",
    "предыдущий запуск остановлен во время замены файлов, и {1} не удаётся ни заменить, ни вернуть: {2}"};
// What became of the files an earlier run (pfreport or pfimport) was
// replacing when it was killed; {1} the program, {2} the files.
inline constexpr Text kInterruptedFinished{
    "{1}: an earlier run was stopped while replacing {2}; the replacing is now finished, all of them are new\n",
    "{1}: предыдущий запуск остановлен во время замены {2}; замена завершена, все они новые\n"};
// The counterpart of kInterruptedFinished: the set ends either all new or all as before, and the
// text must say which.
inline constexpr Text kInterruptedUndone{
    "{1}: an earlier run was stopped while writing {2}; what it wrote is removed, all of them are as they were\n",
    "{1}: предыдущий запуск остановлен во время записи {2}; записанное им удалено, все они прежние\n"};
// The loop over accruals in runReportPhase() ends on a read error just as at the end of the
// entries. The error is therefore checked before the result of closing the file, and this failure
// is told even if the closing succeeded.
inline constexpr Text kAccrualsUnreadable{
    "cannot write {1}: the temporary file of accruals could not be read back: {2}",
    "не удаётся записать {1}: не прочитался временный файл начислений: {2}"};

}  // namespace run_texts

// What is wrong with pfreport.toml, after its file and line. The TOML
// reader's own words, for text that is no TOML and no usual mistake, stay
// English, inside a Russian sentence in Russian.
namespace run_texts {

// exactKeys() looks for unknown keys before missing ones, so "nmae" is told as unknown at its own
// line, not as a lacking name.
inline constexpr Text kUnknownKeyIn{"unknown key '{1}' in [{2}]", "неизвестный ключ «{1}» в [{2}]"};
// The section is {1} here and the key {2}, the reverse of kUnknownKeyIn. A missing key has no
// line, so the problem points to the section's.
inline constexpr Text kSectionLacks{"[{1}] lacks {2}", "в [{1}] нет ключа {2}"};
inline constexpr Text kSettingsTooLarge{"larger than {1} KiB; a settings file is a few lines",
                                        "больше {1} КБ, а файл настроек — это несколько строк"};
// tooDeep() finds the line and leaves the text empty; parseSettings() fills it in, before the TOML
// reader sees the input. Under [employer] a key is at level 2, so a.b.c = [[1]] there reaches 6:
// two more for the dots, two for the arrays.
inline constexpr Text kSettingsTooDeep{"nested deeper than {1} levels of tables, dotted keys or arrays; the settings need 2",
                                       "вложенность глубже {1} уровней; в файле настроек всего два уровня: разделы и их ключи"};
// Also met by a key that stands above the first header, since TOML puts it at the top level beside
// the sections.
inline constexpr Text kUnknownSectionOrKey{"unknown section or key '{1}'", "неизвестный раздел или ключ «{1}»"};
// Told for employer = "x" and for [[employer]], which is an array. An inline table, employer = {
// ... }, counts as a section.
inline constexpr Text kMustBeSection{"'{1}' must be a section, [{1}]", "«{1}» должен быть разделом, [{1}]"};
inline constexpr Text kSectionMissing{"the section [{1}] is missing", "нет раздела [{1}]"};
// The check wants 14 characters: digits in groups of 3, 3 and 6, with hyphens at offsets 3 and 7.
inline constexpr Text kBadRegistration{"registration must be a string NNN-NNN-NNNNNN, as \"012-345-678901\"",
                                       "registration пишется в кавычках как NNN-NNN-NNNNNN, например \"012-345-678901\""};
inline constexpr Text kEmptyName{"name must be a string that is not empty", "name пишется в кавычках и не может быть пустым"};
// Every byte below 0x20 leads here, a tab included. Typographic quotes do not: they are met later,
// in the conversion to CP866.
inline constexpr Text kNameDelimiter{
    "name must not hold a quote, a comma or a line break: the report's fields are quoted and comma-separated",
    "в name не должно быть кавычек, запятых и переводов строки: поля отчёта берутся в кавычки и разделяются "
    "запятыми"};
// A character of the name the report cannot hold: {1} its place among the
// name's characters, {2} the character, {3} the name as it may be written.
inline constexpr Text kNameQuoteCharacter{
    "name holds the quote {2} at character {1}: quotes cannot stand in the name; write name = \"{3}\"",
    "в name на {1}-м месте стоит кавычка {2}: кавычки в названии стоять не могут; напишите name = \"{3}\""};
// The first character that cannot be held chooses between this text and kNameQuoteCharacter, but
// {3} has all of them replaced. "Восход – 2" gives place 8, counted in characters and not bytes,
// and "Восход - 2".
inline constexpr Text kNameCharacterReplaced{
    "name holds «{2}» at character {1}, which the report's code page (CP866) has not; write name = \"{3}\"",
    "в name на {1}-м месте стоит знак «{2}», которого в отчёте быть не может; напишите name = \"{3}\""};
// Used when some character has no plain form, or when nothing is left once the quotes are gone, so
// there is no name to suggest.
inline constexpr Text kNameNotCp866{
    "name holds «{2}» at character {1}, which the report's code page (CP866) has not; write it otherwise",
    "в name на {1}-м месте стоит знак «{2}», которого в отчёте быть не может; замените его"};
// Reached by 0, 1.5 and "1", which are valid TOML. The TOML reader refuses 1,5 earlier, and that
// gets kCommaForPoint.
inline constexpr Text kBadPackNumber{"number must be a whole number above 0", "number — номер пачки, целое число больше 0"};
// An unquoted 2002-01-20 is a TOML date and no string, so it ends here, as does "20.01.2002" with
// points for slashes.
inline constexpr Text kBadPackDate{"date must be a string DD/MM/YYYY, as \"20/01/2002\"",
                                   "date пишется в кавычках как ДД/ММ/ГГГГ, например \"20/01/2002\""};
// For a date of the right shape whose day does not exist, as 30/02/2002.
inline constexpr Text kPackDateNotInCalendar{"date {1} is no calendar date", "даты {1} нет в календаре"};
// The usual mistakes of a line that is no TOML, told before the reader's own
// words; {1} is the key, {2} the line as it may be written.
inline constexpr Text kQuoteInsideText{
    "a quote inside the quoted text of {1} ends it early; write it without the inner quotes: {2}",
    "кавычка внутри текста {1} закрывает его раньше времени; уберите внутренние кавычки, напишите {2}"};
// {2} is the line with a quote added at its end. An escaped quote, \", does not count as the
// closing one.
inline constexpr Text kNoClosingQuote{"the text of {1} has no closing quote; end it with \" on the same line: {2}",
                                      "у текста {1} нет закрывающей кавычки; поставьте \" в конце той же строки: {2}"};
// {2} is the line with its value quoted, a stray quote at the end dropped first. For the key date
// two points become slashes: 20.01.2002 gives date = "20/01/2002".
inline constexpr Text kNoOpeningQuote{"the text of {1} must stand in quotes: {2}",
                                      "текст {1} пишется в кавычках: {2}"};
// {2} keeps the digits before the first comma: number = 1,5 gives number = 1.
inline constexpr Text kCommaForPoint{
    "{1} holds a comma: a number takes a point, not a comma, and the pack number is whole; write {2}",
    "в {1} стоит запятая: в числах дробную часть отделяют точкой, а номер пачки — целое число; напишите {2}"};
// {1} is the reader's description, used when usualMistake() recognises nothing.
inline constexpr Text kNotToml{"{1}", "строка написана не по правилам файла настроек (TOML: {1})"};
// Both bounds are allowed. They stand here in each form and as numbers in parseSettings(), so they
// change together. The calendar check comes first: 30/02/1980 gets kPackDateNotInCalendar.
inline constexpr Text kPackDateOutOfYears{"date {1} is not in the years 1990 to 2099", "дата {1} должна быть в 1990–2099 годах"};

}  // namespace run_texts
