/*
 * Holds the wording of pfcheck as compile-time constants, each pairing an English form with its
 * Russian one, so that choosing a language never changes which message is given. A finding is
 * often assembled from several of them: a sentence leaves a numbered place open, and a cause, a
 * consequence or a counted noun is put there as finished text. Such fragments carry their own
 * leading colon, comma or blank, so an empty value leaves the sentence whole. Texts with {n} may
 * take their values in another order or repeat them, while those with % conversions are bound to
 * the order of the arguments. There is no state here, and the constants are inline, so including
 * this in several sources is no clash.
 */
#pragma once

#include "system/language.h"

// pfcheck's texts for people, in both languages: its usage, the findings'
// words, the summary and the review page. The rule table (check/rules.cc)
// holds each finding's summary, example and fix beside its code. {1}, {2}...
// are the values fill() puts in; a text passed to printf keeps its
// conversions in the same order in both forms.
namespace check_texts {

// The usage has no places to fill and no % conversions. Its options and exit statuses are a
// promise to people and batch files: 0, 1 and 2 mean here what runCheck returns, so a change to
// either side has to be made in both languages here too. The line breaks and the indents are part
// of the text.
inline constexpr Text kUsage{
    "usage: pfcheck [-C DIR] [--all] [--json] [--html FILE [--page-date YYYY-MM-DD]] [--lang ru|en]\n"
    "Says, line by line, what pfreport will do with the files of the data folder (the working directory, or\n"
    "DIR) where the report differs from what they seem to say, then a summary, on standard output in UTF-8.\n"
    "Reads, in the data folder, what pfreport reads:\n"
    "  gotprog/ok/cpisok    the personnel list\n"
    "  zarplata/vedzar.1 to zarplata/vedzar.12\n"
    "                       the payroll sheets of January to December\n"
    "  pfreport.toml        the employer and the pack\n"
    "and looks where pfreport writes out.txt and hand.txt. Writes and creates nothing, but the page of --html.\n"
    "  -C DIR     check the data folder DIR, as if started there\n"
    "  --all      every finding, not five per kind and file\n"
    "  --json     the findings and the summary as one JSON document (docs/pfcheck.schema.json), not text\n"
    "  --html FILE  also write a review page to FILE: the persons and their months at a glance, the findings,\n"
    "             the monthly totals (mode 0600: it holds insurance numbers); FILE - is standard output,\n"
    "             and the findings then go to standard error\n"
    "  --page-date YYYY-MM-DD  the date the page of --html shows, instead of today's\n"
    "  --list-codes  every finding's code, severity, meaning, example and fix (--list-codes=markdown: as a table)\n"
    "  --lang ru|en  the language of the texts and the page (by default the system's); codes and JSON keys\n"
    "             stay as they are\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "Exit status: 0 no errors or warnings, 1 errors or warnings found, 2 the check could not run or a wrong\n"
    "argument. The README lists every finding with an example.\n",
    "Как запускать: pfcheck [-C ПАПКА] [--all] [--json] [--html ФАЙЛ [--page-date ГГГГ-ММ-ДД]] [--lang ru|en]\n"
    "Построчно говорит, что pfreport сделает с файлами папки данных (текущей или ПАПКИ) там, где отчёт\n"
    "расходится с тем, что в них, по всей видимости, написано, а затем выводит сводку.\n"
    "Читает в папке данных то же, что pfreport:\n"
    "  gotprog/ok/cpisok    список сотрудников\n"
    "  zarplata/vedzar.1 … zarplata/vedzar.12\n"
    "                       ведомости зарплаты за январь … декабрь\n"
    "  pfreport.toml        страхователь и пачка\n"
    "и смотрит туда, куда pfreport пишет out.txt и hand.txt. Ничего не пишет и не создаёт, кроме страницы --html.\n"
    "  -C ПАПКА   проверить папку данных ПАПКА, как если бы программа была запущена там\n"
    "  --all      все замечания, а не по пять каждого вида в каждом файле\n"
    "  --json     замечания и сводка для других программ (JSON, docs/pfcheck.schema.json) вместо текста\n"
    "  --html ФАЙЛ  ещё и записать в ФАЙЛ страницу для проверки: люди и их месяцы, замечания, итоги по\n"
    "             месяцам (открыть её может только её владелец: там страховые номера); вместо ФАЙЛА можно\n"
    "             написать -, тогда страница выводится вместо текста, а замечания — вместе с сообщениями об ошибках\n"
    "  --page-date ГГГГ-ММ-ДД  дата на странице --html вместо сегодняшней\n"
    "  --list-codes  код, важность, смысл, пример и исправление каждого замечания (--list-codes=markdown: таблицей)\n"
    "  --lang ru|en  язык текстов и страницы (по умолчанию язык системы); коды замечаний не меняются\n"
    "  --help     этот текст\n"
    "  --version  версия\n"
    "Для пакетных файлов программа сообщает итог числом: 0 — ошибок и предупреждений нет, 1 — они найдены,\n"
    "2 — проверка не смогла пройти или ключ указан неверно. В README.ru.md перечислены все замечания с примерами.\n"};

// This and the next three messages have neither the program's name in front nor a line end, unlike
// kCannotCheck below, so whatever prints them has to bring both if they are wanted.
inline constexpr Text kUnknownArgument{"unknown argument '{1}'", "неизвестный аргумент «{1}»"};
inline constexpr Text kBadLanguage{"--lang takes ru or en", "--lang принимает ru или en"};
inline constexpr Text kPageDateWithoutPage{"--page-date needs --html FILE", "--page-date нужен --html ФАЙЛ"};
// The clash is with the page on standard output, --html -, not with --html in general: two
// documents on one stream could not be told apart by a program that reads the JSON.
inline constexpr Text kJsonAndPage{"--json and --html - both write standard output",
                                   "--json и --html - нельзя указывать вместе: оба выводят свой текст вместо сводки"};
// A complete line with the program's name and its line end: {1} is what could not be checked and
// {2} the reason.
inline constexpr Text kCannotCheck{"pfcheck: cannot check {1}: {2}\n", "pfcheck: не удаётся проверить {1}: {2}\n"};
// It has no value to put in, so it can be printed as it stands at a moment when no string can be
// built.
inline constexpr Text kOutOfMemory{"pfcheck: out of memory\n", "pfcheck: не хватило памяти\n"};
// The values follow the order the usage names for --list-codes: code, severity, meaning, example,
// fix. The last three come from the rule table, so a new rule needs no new text here.
inline constexpr Text kListedCode{"{1} ({2}): {3}\n  example: {4}\n  fix: {5}\n",
                                  "{1} ({2}): {3}\n  пример: {4}\n  исправление: {5}\n"};

// The findings' words.
inline constexpr Text kCauseQuotedCell{
    ": a quoted cell holds a comma, which the reading takes as a separator, so the later fields moved",
    ": в ячейке в кавычках стоит запятая, а при чтении она разделяет поля, поэтому следующие поля сдвинулись"};
// The causes in this group begin with a colon and a blank, because they follow a finished clause:
// they fit the last place of kNameWritten, kInsuranceNumberWritten or kRowReadAs, which has no
// punctuation before it. A new cause without the colon would run into the word before.
inline constexpr Text kCauseNameHasQuotes{": the reading keeps quotes as part of the name",
                                          ": при чтении кавычки остаются частью имени"};
// Blanks at the ends are easily missed on a screen, which is why the name is shown between
// quotation marks in kNameWritten and the cause is told in words.
inline constexpr Text kCauseNameHasBlanks{": the reading keeps blanks at the ends of a name",
                                          ": при чтении пробелы в начале и в конце имени остаются"};
// For example, 12,50 is read as the two fields 12 and 50: the amount loses its decimals, and what
// stood in the next column is now one column further on.
inline constexpr Text kCauseDecimalComma{": a decimal comma is read as a separator, so the later columns moved",
                                         ": десятичная запятая читается как разделитель, поэтому следующие столбцы сдвинулись"};
// For example, 1 234.50 is read as 1, since the number ends at the blank. Contrast the decimal
// comma, which adds a separator; here the comma count of the row stays right.
inline constexpr Text kCauseThousandsBlank{": a blank between thousands ends the number",
                                           ": пробел между тысячами обрывает число"};
// For example, in a cell with 500 and a currency word, 500 is read and the word is then taken for
// the next column, although no comma was added.
inline constexpr Text kCauseCurrencyWord{": a currency word after a number ends it, and is read as the next column",
                                         ": слово валюты после числа обрывает его и читается как следующий столбец"};
// Examples are a blank before 100, or -5, or .50: the amount does not count in the row, where the
// cell plainly shows one.
inline constexpr Text kCauseAmountNotRead{": an amount that begins with a blank, a sign or a point is skipped",
                                          ": сумма, начинающаяся с пробела, знака или точки, пропускается"};
// A row's name column stands before later amounts, so one empty cell too many or too few puts the
// name where a number is expected. The two mistakes shift in opposite directions but are told with
// one text.
inline constexpr Text kCauseEmptyCellBeforeName{
    ": an empty cell put in or left out before the name moves it into an amount column, and the later columns with it",
    ": лишняя или пропущенная пустая ячейка перед фамилией сдвигает её в столбец суммы, а с ней и следующие столбцы"};
// The general form of a shift, for a column whose reading did not end at its own comma; the causes
// above name a particular reason and tell the reader more.
inline constexpr Text kCauseColumnShift{": a column did not end at its comma, so the later columns moved",
                                        ": столбец не кончился своей запятой, поэтому следующие столбцы сдвинулись"};

// These states are worded as fragments without a capital or a full stop, so they also fit inside
// the brackets of kLeftOutOfReport and kKeyOfUnreported.
inline constexpr Text kReported{"reported", "в отчёте"};
inline constexpr Text kWithoutInsuranceNumber{"no insurance number", "нет страхового номера"};
// Agreeing with the person: a man's, a woman's, and a form for a patronymic
// that tells neither.
inline constexpr PersonText kHiredAfter2001{"hired after 31 December 2001", "принят после 31.12.2001",
                                            "принята после 31.12.2001", "дата приёма позже 31.12.2001"};
// The bounds are inclusive on this side: leaving on 31 December 2000 already counts as before
// 2001, while by the text above being hired on 31 December 2001 is still in the year and 1 January
// 2002 is not. Keep the words in step with the comparison if either changes.
inline constexpr PersonText kLeftBefore2001{"left on or before 31 December 2000", "уволен 31.12.2000 или раньше",
                                            "уволена 31.12.2000 или раньше", "дата увольнения 31.12.2000 или раньше"};

// Gives the person as one piece of text, key first and then the name in brackets, which can stand
// as {1} in the sentences below. The key is shown because two persons may share a name.
inline constexpr Text kWho{"key {1} ({2})", "табельный номер {1} ({2})"};
// The Russian form sets the person before a colon instead of building a sentence around the name.
// The name can then stay as the list writes it, without being declined.
inline constexpr Text kHasNoInsuranceNumber{"{1} has no insurance number: the person is left out of the report",
                                            "{1}: нет страхового номера, человек не попадает в отчёт"};
// The four forms are the English one, a man's, a woman's, and one that speaks of the date instead
// of the person. All take the same values, so choosing a form never changes the arguments.
inline constexpr PersonText kHiredOn{"{1} was hired on {2}, after 2001: not reported",
                                     "{1}: принят {2}, после 2001 года; в отчёт не входит",
                                     "{1}: принята {2}, после 2001 года; в отчёт не входит",
                                     "{1}: дата приёма {2}, после 2001 года; в отчёт не входит"};
inline constexpr PersonText kLeftOn{"{1} left on {2}, before 2001: not reported",
                                    "{1}: уволен {2}, до 2001 года; в отчёт не входит",
                                    "{1}: уволена {2}, до 2001 года; в отчёт не входит",
                                    "{1}: дата увольнения {2}, до 2001 года; в отчёт не входит"};
// Here two reasons hold at once. Telling the date alone would have the reader correct it and find
// the person still left out for want of a number, so both are told in one finding.
inline constexpr PersonText kHiredOnNoNumber{
    "{1} was hired on {2}, after 2001, and has no insurance number: not reported",
    "{1}: принят {2}, после 2001 года, и нет страхового номера; в отчёт не входит",
    "{1}: принята {2}, после 2001 года, и нет страхового номера; в отчёт не входит",
    "{1}: дата приёма {2}, после 2001 года, и нет страхового номера; в отчёт не входит"};
// The counterpart of kHiredOnNoNumber for the other end of the year: an early leaving date and a
// missing number are told together.
inline constexpr PersonText kLeftOnNoNumber{
    "{1} left on {2}, before 2001, and has no insurance number: not reported",
    "{1}: уволен {2}, до 2001 года, и нет страхового номера; в отчёт не входит",
    "{1}: уволена {2}, до 2001 года, и нет страхового номера; в отчёт не входит",
    "{1}: дата увольнения {2}, до 2001 года, и нет страхового номера; в отчёт не входит"};
// The Russian adjective is neuter, as it agrees with the unspoken word for a number; it and the
// next one go in brackets after the value that was read.
inline constexpr Text kOctal{"octal", "восьмеричное"};
inline constexpr Text kHexadecimal{"hexadecimal", "шестнадцатеричное"};
// For example, a list key written 010 is read as octal 8, so the sheets' rows with key 10 find
// nobody, and the advice is to write 10. {5} is used twice and before {4}: the places are found by
// number, so a translation may order them freely.
inline constexpr Text kListKeyMissesRows{
    "the key «{1}» is read as {2} ({3}), so the sheets' rows with key {5} ({4}) match nobody: write it {5}",
    "табельный номер «{1}» читается как {2} ({3}), и строки ведомостей с номером {5} ({4}) никому не достаются: "
    "пишите {5}"};
inline constexpr Text kListKeyTakesOther{
    "the key «{1}» is read as {2} ({3}), the key of {4} (list line {5}): rows with key {2} meet this line first",
    "табельный номер «{1}» читается как {2} ({3}), а это номер человека {4} (строка списка {5}): строки с номером "
    "{2} находят сначала эту строку"};
// Tells of the leading 0 itself; what follows from it stands after the colon as {1}. In Russian
// the special rule is mentioned as well, since a leading 0 looks harmless to someone who is no
// programmer.
inline constexpr Text kListKeyOctal{"the key is written with a leading 0, so it is read as octal: {1}",
                                    "табельный номер начинается с 0, и такой номер читается по особому правилу, как восьмеричное число: {1}"};
inline constexpr Text kListKeyHexadecimal{
    "the key is written with a leading 0x, so it is read as hexadecimal: {1}",
    "табельный номер начинается с 0x, и такой номер читается как шестнадцатеричное число: {1}"};
// A name that holds a line end is the trace of a line that ran out of fields before its names were
// complete, so the damage reaches two persons: this one and the one on the next line.
inline constexpr Text kLineEndInName{
    "a line end was read into the name \"{1}\": the line has too few fields, and the next line is read into this one",
    "в имя «{1}» попал конец строки: в строке слишком мало полей, и следующая строка читается в эту"};
// A surname of exactly 39 gets this message too, since the field is then full and a cut cannot be
// told from a fit. With 45 letters, the first 39 are kept and the other 6 become the next field,
// which shifts the rest. English says bytes and Russian characters: in CP866 a letter is one byte,
// so the count is the same.
inline constexpr Text kLongSurname{
    "the surname fills all 39 bytes: a longer one is cut, and its rest is read as the following fields",
    "фамилия занимает все 39 знаков поля: более длинная обрезается, а её остаток читается как следующие поля"};
// For example, a line of 23 fields takes two from the start of the next line. The loss is
// therefore double: wrong last fields here, and a person who is missing from the list as read.
inline constexpr Text kLineTookNextLine{
    "the line has fewer than 25 fields: its last fields are taken from the next line, which is not read as a "
    "person of its own",
    "в строке меньше 25 полей: последние поля берутся из следующей строки, и та не читается как отдельный человек"};
// Names the date that a finding is about; this and the next one fit as {1} of kNoCalendarDate and
// kDateRead. The English forms bring their article along, so the sentences have none of their own.
inline constexpr Text kEndOfEmployment{"the end of employment", "дата увольнения"};
inline constexpr Text kStartOfEmployment{"the start of employment", "дата приёма"};
// For example, 30 February: the day and the month are each in range, but together they are no
// date.
inline constexpr Text kNoCalendarDate{"{1} {2} is no calendar date", "{1} {2}: такой даты нет в календаре"};
// {2} is the check number as the file has it and {3} the one worked out from the other digits. A
// mismatch shows that something was mistyped, but not whether it was a digit or the check number.
inline constexpr Text kWrongCheckNumber{"the insurance number {1} has the check number {2}; its digits give {3}",
                                        "у страхового номера {1} контрольное число {2}, а по его цифрам выходит {3}"};
// The earlier line wins for the whole key, so rows are not shared out between the two: {3}, the
// person of the later line, gets nothing in any month, even where the sheets' name column names
// them.
inline constexpr Text kDuplicateKey{
    "key {1} is also the key of line {2}: every row with it goes to that person, none to {3}",
    "табельный номер {1} есть и в строке {2}: все строки ведомостей с ним достаются тому человеку, а {3} не "
    "получает ни одной"};
inline constexpr Text kDuplicateInsuranceNumber{"the insurance number {1} is also that of line {2}",
                                                "страховой номер {1} есть и в строке {2}"};
// The order is surname, first name, patronymic, and an entry can be found by its position alone,
// so the index used for a part of the name has to follow the same order.
inline constexpr Text kNameParts[] = {{"surname", "фамилия"}, {"first name", "имя"}, {"patronymic", "отчество"}};
// {2} is what goes into the report, {3} what the line seems to mean, and {4} a cause or nothing.
// The Russian verb is in the present tense, which has no gender, so one sentence serves all three
// nouns of kNameParts; a past tense would not.
inline constexpr Text kNameWritten{"the {1} is written «{2}» in the report where «{3}» is meant{4}",
                                   "в отчёт идёт {1} «{2}», а имеется в виду «{3}»{4}"};
inline constexpr Text kInsuranceNumberWritten{
    "the insurance number is written \"{1}\" in the report where {2} is meant{3}",
    "в отчёт идёт страховой номер «{1}», а имеется в виду {2}{3}"};
// The Latin and the Cyrillic letter look the same on screen but have different codes, so a
// comparison of names fails where the eye sees no difference. That is why the text lists the
// likely letters instead of just showing the name.
inline constexpr Text kMixedScripts{
    "the name {1} mixes Latin and Cyrillic letters (a Latin o, a, e, c or p for the Cyrillic one?): the report "
    "writes it so, and the fund will not find the person",
    "в имени {1} смешаны латинские и русские буквы (латинская o, a, e, c или p вместо русской?): так оно и попадёт "
    "в отчёт, и фонд не найдёт человека"};
// All three parts are shown because the report still takes the first name and the patronymic from
// their own fields: a whole name in the surname field then gives them twice or leaves them wrong.
inline constexpr Text kWholeNameInSurname{
    "the surname field holds a whole name, «{1}», which the report writes as the surname, with the first name «{2}» "
    "and the patronymic «{3}»",
    "в поле фамилии стоит полное имя, «{1}», и отчёт пишет его как фамилию, с именем «{2}» и отчеством «{3}»"};
// {3} is the consequence and has to be a clause that can stand after a colon without a full stop,
// as kPeriodIs and kLeftOutOfReport are worded.
inline constexpr Text kEndBeforeStart{"the end of employment {1} is before its start {2} (the two swapped?): {3}",
                                      "дата увольнения {1} раньше даты приёма {2} (даты перепутаны?): {3}"};
inline constexpr Text kPeriodIs{"the insured period is written {1} – {2}", "период стажа записан как {1} – {2}"};
// For example, with a period of 1 January to 30 June and pay from January to August, {3} is July
// and August and {4} is January to August. Giving all the paid months beside the missing ones lets
// the reader see which employment date is doubtful.
inline constexpr Text kPeriodLeavesOutPay{
    "the insured period {1} – {2} leaves out {3}, which the sheets pay the person (paid: {4}): are the employment "
    "dates right?",
    "период стажа {1} – {2} не включает {3}, а ведомости платят человеку за эти месяцы (оплачено: {4}): верны ли "
    "даты приёма и увольнения?"};
// The milder twin of kPeriodLeavesOutPay: it states the same mismatch but asks for nothing, as pay
// after leaving can be right. Its values {1} to {3} mean the same as there; {4} is absent.
inline constexpr Text kPaidOutsidePeriod{
    "the sheets pay the person for {3}, outside the insured period {1} – {2} (lawful for pay after leaving)",
    "ведомости платят человеку за {3}, вне периода стажа {1} – {2} (так бывает с выплатами после увольнения)"};
inline constexpr Text kLeftOutOfReport{"the person is left out of the report ({1})",
                                       "человек не попадает в отчёт ({1})"};
// The opposite of kLeftOutOfReport: a misread date can also bring in a person whom the line as
// written would keep out. {1} is such a reason, in the wording of kHiredAfter2001 or
// kLeftBefore2001.
inline constexpr Text kReportedThough{"the person is reported, though the line says {1}",
                                      "человек попадает в отчёт, хотя по строке выходит: {1}"};
inline constexpr Text kPeriodWritten{"the insured period is written {1} – {2} where {3} – {4} is meant",
                                     "период стажа записан как {1} – {2}, а имеется в виду {3} – {4}"};
// Three outcomes of reading a field: a value, no date, no number. They are predicates without a
// subject, made to follow the quoted field in kDateRead and kInsuranceNumberRead.
inline constexpr Text kReadAs{"read as {1}", "читается как {1}"};
// Not interchangeable with the next one, though the English is close: the Russian ending here is
// feminine, for a date, and there masculine, for a number.
inline constexpr Text kReadAsNoDate{"read as no date", "читается как пустая"};
inline constexpr Text kReadAsNone{"read as none", "читается как пустой"};
// Optional: it begins with its own blank in English and its own comma in Russian, so it can be
// left empty when nobody can say what was meant.
inline constexpr Text kWhereMeant{" where {1} is meant", ", а имеется в виду {1}"};
// Built from four pieces and the quoted field: which date ({1}), the field as written ({2}), how
// it was read ({3}), what was meant or nothing ({4}) and the consequence ({5}). {3} and {4} touch
// in the text, so {4} has to bring its own space. Russian needs no verb for "is", so the predicate
// follows the quotation directly.
inline constexpr Text kDateRead{"{1} \"{2}\" is {3}{4}: {5}", "{1} «{2}» {3}{4}: {5}"};
// The same build as kDateRead, with one more open end: {5} takes kNoInsuranceDigits or stays
// empty.
inline constexpr Text kInsuranceNumberRead{"the insurance number \"{1}\" is {2}{3}: {4}{5}",
                                           "страховой номер «{1}» {2}{3}: {4}{5}"};
inline constexpr Text kNoInsuranceDigits{", though it is no insurance number of 11 digits",
                                         ", хотя это не страховой номер из 11 цифр"};
// For example, a row with 12 commas lacks three and reads on into the next line to get them. The
// line that was taken has its own finding, kRowNotRead, since its money is lost as well.
inline constexpr Text kRowTookNextLine{
    "the row has fewer than 15 commas: it takes its last columns from the next line, which is not read as a row "
    "of its own",
    "в строке меньше 15 запятых: последние столбцы она берёт из следующей строки, и та не читается как отдельная "
    "строка ведомости"};
inline constexpr Text kBoth{"{1} and {2}", "{1} и {2}"};
// The opening quotation mark stands here but the closing one does not: it is the first character
// of kNegativeAmount and kNoAmount, which go in as {3}. Closing it here too would double it.
inline constexpr Text kUnclearColumn{"column {1} holds «{2}{3}: the row is read as {4} and {5}{6}",
                                     "в столбце {1} стоит «{2}{3}: по строке читается начислено {4}, взносы {5}{6}"};
inline constexpr Text kNegativeAmount{"», a negative amount", "», отрицательная сумма"};
// For example, 12.345 has three decimals and is no amount by this rule, while 12.3 and 12.34 are.
// The text begins with the closing quotation mark of the cell.
inline constexpr Text kNoAmount{"», which is no amount of at most two decimals",
                                "», а это не сумма (в сумме только цифры и не больше двух знаков после точки)"};
// The amounts come in a fixed order: what was paid, then the contributions. The Russian form names
// them while the English one does not, so swapped arguments would be a plain falsehood in one
// language and hard to notice in the other.
inline constexpr Text kRowReadAs{"the row is read as {1} and {2} where it says {3}{4}",
                                 "по строке читается начислено {1}, взносы {2}, а в ней написано {3}{4}"};
// The cell is odd in form but harmless in effect: the sums as read equal the sums as written, so
// nothing has to be corrected for the report to be right.
inline constexpr Text kShapeReadAsMeant{
    "column {1} is not a plain amount closed by its comma, but the row's amounts, {2} and {3}, are read as written",
    "столбец {1} записан не просто суммой с запятой после неё, но суммы строки (начислено {2}, взносы {3}) "
    "читаются так, как написаны"};
// A word or a dash in an amount column counts as 0 here, both in the reading and for a person, so
// the two agree. This keeps it apart from kUnclearColumn, where the cell may well mean money.
inline constexpr Text kNoAmountInCell{
    "column {1} holds «{2}», which is no amount: the row is read as {3} and {4}, and counts it 0 as a person would",
    "в столбце {1} стоит «{2}», а это не сумма: она считается за 0, как посчитал бы и человек; по строке "
    "читается начислено {3}, взносы {4}"};
// A sheet's key follows the same rule as the list's: 010 in a row is read as 8. A row and a list
// line that both write 010 therefore still meet; trouble comes when just one of them has the
// leading 0.
inline constexpr Text kSheetKeyOctal{"the key is written with a leading 0 and read as octal: {1}",
                                     "табельный номер начинается с 0 и читается по особому правилу, как восьмеричное число: {1}"};
inline constexpr Text kSheetKeyHexadecimal{"the key is written with a leading 0x and read as hexadecimal: {1}",
                                           "табельный номер начинается с 0x и читается как шестнадцатеричное число: {1}"};
// The other half of kRowTookNextLine, told at the line that was swallowed. {1} is the person whom
// its key would name and {2} and {3} the money lost; Russian puts the person last, in brackets, to
// avoid declining the name.
inline constexpr Text kRowNotRead{
    "this line is never read as a row (the row before took it as its columns): {1}'s {2} and {3} are left out of "
    "the report",
    "эта строка ни разу не читается как строка ведомости (предыдущая забрала её в свои столбцы): начислено {2} "
    "и взносы {3} ({1}) не попадают в отчёт"};
// Stands in for a person where the written key names none, so that a sentence such as kCreditedTo
// needs no second version.
inline constexpr Text kNobodyInList{"nobody in the list", "никто из списка"};
inline constexpr Text kPersonOfLine{"{1} (list line {2})", "{1} (строка списка {2})"};
// Money goes to the wrong person here, not merely missing. With a row key of 010 read as 8, {1} is
// the person with key 8, {3} is 8, and {4} is whoever has key 10, or kNobodyInList.
inline constexpr Text kCreditedTo{
    "the row is credited to {1} (list line {2}), whose key is read as {3}, where its key names {4}",
    "строка идёт в отчёт человеку {1} (строка списка {2}), так как её табельный номер читается как {3}, а "
    "написан номер, который означает: {4}"};
// For example, 12345.67 has seven digits and becomes 12345.7 in the report, while 1234.56 has six
// and stays exact. The check is thus about the number of digits, not the size alone: 200000 passes
// whole.
inline constexpr Text kAmountRounded{
    "the amount {1} of {2} for {3} is written {4} in the report, which has six significant digits",
    "сумма {1} ({2}) за {3} записывается в отчёт округлённой, как {4}: в отчёте у суммы не больше шести цифр"};
// The money follows the key, as the name column plays no part in the matching. The name is used
// for a doubt alone, hence the closing question: either of the two may be the one that is wrong.
inline constexpr Text kKeyNamesOther{
    "the row's key {1} is {2}'s, but its name column says \"{3}\", like {4} (list line {5}): is a digit of the key "
    "wrong?",
    "табельный номер строки {1} — это {2}, но в столбце имени стоит «{3}», как у другого человека: {4} (строка "
    "списка {5}). Не ошибка ли в цифре номера?"};
inline constexpr Text kAmountsLeftOut{"{1} and {2} are left out of the report", "начислено {1} и взносы {2} не попадают в отчёт"};
// The first amount decides for the whole row: with 0 paid and 35.60 in contributions, the row is
// passed over and the 35.60 is lost too, although it was read correctly.
inline constexpr Text kNoFirstAmount{
    "the row's first amount is 0, so it is credited nothing: {1} of the second amount is left out of the report",
    "в строке начислено 0, поэтому в отчёт она не идёт: взносы {1} не попадают в отчёт"};
// The key is right and the person is found, but is not in the report: {4} is the reason, in the
// short wording of kWithoutInsuranceNumber and the texts after it, and {5} the money that is lost.
inline constexpr Text kKeyOfUnreported{"key {1} is {2} (list line {3}), who is not reported ({4}): {5}",
                                       "табельный номер {1} принадлежит человеку, не вошедшему в отчёт: {2} "
                                       "(строка списка {3}, {4}); {5}"};
// The row is right and the list is wrong. For a row with key 10, a list line that writes 010 is
// read as 8, giving {1} as 10, {3} as 010 and {4} as 8. This sends the reader to the line to
// correct, which kKeyMatchesNobody cannot do; it is the row's side of kListKeyMissesRows.
inline constexpr Text kKeyMatchesNobodyAsRead{
    "key {1} matches no person in the list as read: list line {2} writes it «{3}», which is read as {4}: {5}",
    "табельного номера {1} нет в списке, как его читает отчёт: строка списка {2} пишет его «{3}», а это читается "
    "как {4}: {5}"};
inline constexpr Text kKeyMatchesNobody{"key {1} matches no person in the list: {2}",
                                        "табельного номера {1} нет в списке: {2}"};
// A noun has five forms: English for one and for several, then Russian for 1, for 2 to 4 and for 5
// and more. In Russian the last digits decide, except for 11 to 14: 21 takes the form of 1, 22
// that of 2, and 14 that of 5.
inline constexpr Noun kCommas{"comma", "commas", "запятая", "запятые", "запятых"};
// {1} is a number with its noun and {2} a number alone, since the sentence has the noun once. For
// example, 12,50 in a row of an otherwise ordinary sheet with 15 commas makes 16. The values read
// are shown too, as the shift may have changed them without any other sign.
inline constexpr Text kCommaCount{
    "the row has {1} where the sheet's rows have {2} (a decimal comma, 12,50, or a comma in a field?): its later "
    "columns moved; it was read as key {3} with {4} and {5}",
    "в строке {1}, а в строках ведомости их {2} (десятичная запятая, 12,50, или запятая в поле?): следующие "
    "столбцы сдвинулись; строка прочитана как табельный номер {3}, начислено {4}, взносы {5}"};
// Russian has one word for this and for kLines, but English tells a sheet's row from a line of a
// file, so the two nouns stay separate.
inline constexpr Noun kRows{"row", "rows", "строка", "строки", "строк"};
inline constexpr Noun kLines{"line", "lines", "строка", "строки", "строк"};
// {3} is the English verb, "is" or "are", which has to agree with the count: 1 row is, 3 rows are.
// Russian needs no such word and leaves {3} out, but the value is still counted in the numbering.
inline constexpr Text kNeverRead{"{1} {2} from here {3} never read", "дальше ничего не читается ({1} {2})"};
// "After it" leaves out the line the finding stands at, while "from here" in kNeverRead includes
// it, so the two counts differ by one for the same place. It begins with a semicolon, as it
// continues a sentence, and can be left away when nothing follows.
inline constexpr Text kNeverReadAfter{"; {1} {2} after it {3} never read", "; дальше ничего не читается ({1} {2})"};
// The person of this line is kept, with the fields before the bad one filled and those after it
// empty. Empty employment dates can change whether and for what period the person is reported, so
// the finding concerns more than the lines that follow.
inline constexpr Text kListEndsInLine{
    "the list ends in this line: one of its fields cannot be read (an empty field where a number belongs, as "
    "field 5 or the document's kind, field 7, is the usual cause), so the fields after it, the employment dates "
    "too, are empty{1}",
    "список кончается в этой строке: одно из её полей не читается (обычно это пустое поле, где должно стоять "
    "число: поле 5 или вид документа, поле 7), поэтому следующие поля, даты работы тоже, пусты{1}"};
// Unlike in kListEndsInLine, no person comes of this line at all: the first field already fails.
// {1} takes the count of what is lost, for which kNeverRead fits, as this line is among it.
inline constexpr Text kListEnds{
    "the list ends here: this line does not begin with a number (a heading, a letter, a blank field, or a line "
    "shifted by the one before); {1}",
    "список кончается здесь: строка не начинается с числа (заголовок, буква, пустое поле или строка, сдвинутая "
    "предыдущей); {1}"};
// A total usually ends a sheet, so stopping there costs nothing; the text says expressly that no
// pay follows, which sets it apart from kSheetEnded, where the count of unread lines matters.
inline constexpr Text kTotalLine{
    "reading the sheet stops here, at a line that is not a row (a total?); no line after it pays anybody",
    "чтение ведомости останавливается здесь, на строке, которая не строка ведомости (итог?); ни одна строка после "
    "неё никому ничего не платит"};
// The same stop at the worst place: a heading on the first line makes the whole month count
// nothing, though every row below may be correct. {1} is the size of what is lost.
inline constexpr Text kSheetHeading{"the first line is not a row (a heading?): the whole sheet, {1}, is never read",
                                    "первая строка — не строка ведомости (заголовок?): вся ведомость, {1}, не "
                                    "читается"};
// The length counts whatever the digits are: 19 characters are still read and 20 end the reading
// of the sheet, even if most of them are zeros.
inline constexpr Text kSheetEnded{
    "reading the sheet stops here (a key that is not a number, or a number of 20 characters or more): {1}",
    "чтение ведомости останавливается здесь (табельный номер не число или число из 20 цифр и более): {1}"};
// For the page on standard output, which has no file name to give; a page that goes to a file has
// kCannotWrite, with the name and the reason.
inline constexpr Text kPageToOutput{"pfcheck: cannot write the review page to standard output\n",
                                    "pfcheck: не удаётся вывести страницу для проверки\n"};
// This is a refusal, not a failed attempt: the file keeps its content. {2} completes "it is", so
// it has to name what stands there, such as an input or the settings.
inline constexpr Text kPageOverInput{"pfcheck: will not write the review page to {1}: it is {2}\n",
                                     "pfcheck: страница для проверки не будет записана в {1}: это {2}\n"};
// This and the next message tell the same failure for the two forms of output, so that a user of
// --json is told which document is incomplete.
inline constexpr Text kCannotWriteText{"pfcheck: cannot write the findings and the summary: {1}\n",
                                       "pfcheck: не удаётся вывести замечания и сводку: {1}\n"};
inline constexpr Text kCannotWriteJson{"pfcheck: cannot write the JSON document: {1}\n",
                                       "pfcheck: не удаётся вывести замечания для других программ (JSON): {1}\n"};
inline constexpr Text kEmptyPagePath{"--html needs a file name, or - for standard output",
                                     "--html нужно имя файла или -, чтобы вывести страницу вместо текста"};
inline constexpr Text kCannotWrite{"pfcheck: cannot write {1}: {2}\n", "pfcheck: не удаётся записать {1}: {2}\n"};
// Russian leaves out the status {2}, so both values are given whatever the language, and a form
// need not use each of them.
inline constexpr Text kStops{"{1}: pfreport stops with status {2}", "{1}: на этом pfreport останавливается"};
// Without settings the report is still made, but in the name of the built-in employer. Since
// out.txt looks complete in that case, the finding shows the number and the name it carries.
inline constexpr Text kNoSettings{
    "there is no settings file: out.txt carries the built-in employer {1} {2}; name yours in pfreport.toml",
    "файла настроек нет: в out.txt стоит встроенный страхователь {1} {2}; укажите своего в pfreport.toml"};
// The bound is the year: a pack dated 31 December 2001 is doubtful, one of 1 January 2002 is not.
inline constexpr Text kEarlyPackDate{
    "the pack date {1} is before 2002, though the report on 2001 is filed in 2002",
    "дата пачки {1} раньше 2002 года, а отчёт за 2001 год сдают в 2002 году"};
// A missing list is a finding, while a missing folder for it means that the check cannot run,
// which is status 2. The creating is what pfreport will do; the check itself leaves the place as
// it is.
inline constexpr Text kMissingList{"the list does not exist: pfreport creates it empty and reports nobody",
                                   "списка нет: pfreport создаёт его пустым, и в отчёте никого нет"};
inline constexpr Text kMissingSheet{"the sheet does not exist: pfreport creates it empty; no rows for {1}",
                                    "ведомости нет: pfreport создаёт её пустой; строк за {1} нет"};
// Entry 0 is empty so that a month's number, 1 to 12, is its index. kPageMonths below has no such
// entry and begins with January at 0, so an index for one array is off by one in the other.
inline constexpr Text kMonthNames[] = {
    {"", ""},           {"January", "январь"}, {"February", "февраль"}, {"March", "март"},
    {"April", "апрель"}, {"May", "май"},         {"June", "июнь"},         {"July", "июль"},
    {"August", "август"}, {"September", "сентябрь"}, {"October", "октябрь"}, {"November", "ноябрь"},
    {"December", "декабрь"}};
// For example, vedzar.01 stays unread while vedzar.1 is looked for. The mistake would otherwise
// show just as a missing sheet, with the pay lying beside it.
inline constexpr Text kLeadingZeroSheet{
    "{1} is never read: the sheets are named vedzar.1 to vedzar.12, without a leading 0",
    "{1} никогда не читается: ведомости называются vedzar.1 … vedzar.12, без ведущего 0"};
// Differs from kMissingSheet in that the file is there. The result for the month is the same, no
// rows, but here an export may have failed.
inline constexpr Text kEmptySheet{"the sheet is empty: no rows for this month",
                                  "ведомость пуста: строк за этот месяц нет"};
// This is about names that reach the report. Russian letters have other codes in other encodings,
// so the bytes are valid but stand for other characters when taken as CP866, and no reading error
// would show it.
inline constexpr Text kNotCp866{
    "the file looks like {1}, not CP866: its names are written garbled; convert it to CP866 first",
    "файл, похоже, сохранён в кодировке {1}, а не DOS: имена в отчёте будут искажены; переведите его через "
    "pfimport"};
// Milder than kNotCp866, because digits, commas and points have the same codes in CP866 as in the
// other usual encodings: keys and money come out right. {1} is used twice, the second time to say
// how the names in the findings were read.
inline constexpr Text kSheetNotCp866{
    "the sheet looks like {1}, not CP866: the report takes only its keys and amounts, which read alike; its names "
    "and words are read in {1}",
    "ведомость, похоже, сохранена в кодировке {1}, а не DOS: из неё в отчёт идут только табельные номера и суммы, "
    "а они читаются так же; её имена и слова прочитаны в кодировке {1}"};
// With semicolons the reading finds no separator where it expects one, so a line that looks well
// divided in a spreadsheet is one long field here.
inline constexpr Text kSemicolons{
    "the fields are separated by semicolons (a spreadsheet export?), but only commas separate them here",
    "поля разделены точкой с запятой (выгрузка из таблицы?), а здесь их разделяют только запятые"};

// pfimport's record of the rows the lines came from, where a file changed since.
inline constexpr Text kSourcesStale{
    "{1}: stale for {2}, which changed since pfimport wrote it: its findings name its lines alone\n",
    "{1}: устарел для {2}, который изменился после pfimport: его замечания называют только его строки\n"};

// The findings as text (printFindings).
inline constexpr Text kMoreLikeThis{"%s: %s: %s; --all shows every one [%s]\n",
                                    "%s: %s: ещё %s; --all покажет все [%s]\n"};
// The count of findings like the one before, after "ещё".
inline constexpr Noun kLikeThis{"more like this", "more like this", "такое же замечание", "таких же замечания",
                                "таких же замечаний"};

// The summary after the findings.
inline constexpr Text kFilesHeading{"\nFiles:\n", "\nФайлы:\n"};
// A printf format, as are the file lines below. Each pads the name to 24, which holds the longest
// input name, zarplata/vedzar.12 with 18 characters, so the facts stand in one column; a new width
// has to go into all of them.
inline constexpr Text kFileNotRead{"  %-24s not read: the run stops before it\n",
                                   "  %-24s не прочитан: pfreport останавливается раньше\n"};
// The blanks are part of the words because printf counts bytes when it pads: a Cyrillic letter
// takes two in UTF-8, so a width in the format would misalign the Russian lines.
inline constexpr Noun kBytes{"byte ", "bytes", "байт ", "байта", "байт "};  // padded to one width
// The size has to be passed as unsigned long long, then the word for bytes, then the hash as text.
// Both forms need these three in this order, as printf cannot reorder them.
inline constexpr Text kFileFacts{"  %-24s %12llu %s  sha256 %s\n", "  %-24s %12llu %s  контрольная сумма %s\n"};
// The run goes on after a missing input, since pfreport would create it empty; an input that
// cannot be opened, in the next text, ends it.
inline constexpr Text kFileMissing{"  %-24s does not exist\n", "  %-24s нет такого файла\n"};
inline constexpr Text kFileNotOpened{"  %-24s cannot be opened: the run stops at it\n",
                                     "  %-24s не открывается: на нём pfreport останавливается\n"};
// The first %s is the origin in brackets, from one of the next two texts, which begin with a blank
// and so attach to the heading. The origin's own {1} has to be filled before, as printf knows
// nothing of such places.
inline constexpr Text kEmployer{"\nEmployer in out.txt%s:\n  %s\n  %s\n", "\nСтрахователь в out.txt%s:\n  %s\n  %s\n"};
inline constexpr Text kEmployerFrom{" (from {1})", " (из {1})"};
inline constexpr Text kEmployerBuiltIn{" (built in)", " (встроенный)"};
// Where pfreport stops before it writes out.txt: its status, then its line
// on standard error.
inline constexpr Text kNoEmployer{
    "\nEmployer in out.txt: none, since pfreport stops with status {2} before it writes out.txt, saying:\n  {1}\n",
    "\nСтрахователь в out.txt: нет, так как pfreport останавливается до записи out.txt с сообщением:\n  {1}\n"};
// Six counts of one type, size_t, in a fixed order. Swapping two in one language would still
// compile and print, with the numbers under the wrong words, so check the order by reading both
// forms.
inline constexpr Text kPersons{
    "\nPersons: %zu in the list, %zu reported, %zu not reported (%zu without an insurance number, %zu hired "
    "after 2001, %zu left before 2001)\n",
    "\nЛюди: в списке %zu, в отчёте %zu, не в отчёте %zu (без страхового номера %zu, приняты после 2001 года %zu, "
    "уволены до 2001 года %zu)\n"};
// The month table's heading, the two amounts explained once above it. In
// Russian the groups stand on a line above the columns' names; each group
// is padded to the 27 characters of its two sums.
inline constexpr Text kMonthHeading{
    "\nThe first amount of a row is what was paid (columns 2 to 4), the second the insurance contributions "
    "(columns 6 and 10 to 12).\nMonth  rows read  credited  {1}  {2}  {3}\n",
    "\nНачислено — выплаты по строке ведомости (столбцы 2–4), взносы — страховые взносы (столбцы 6 и 10–12).\n"
    "                            {1}  {2}  {3}\n"
    "Месяц  прочитано  в отчёте      начислено        взносы      начислено        взносы      начислено        "
    "взносы\n"};
// The column groups go into the month table's heading. In English each names both of its sums,
// while in Russian it names the group alone, as the two sums have their own line in the heading.
inline constexpr Text kMeantColumns{"meant: first, second", "по ведомостям"};
inline constexpr Text kCreditedColumns{"credited: first, second", "в отчёте"};
inline constexpr Text kNotCarriedColumns{"not carried: first, second", "не попало в отчёт"};
inline constexpr Text kYear{"year", "год"};
// Its columns stand under the month table's money columns.
inline constexpr Text kWhyHeading{"\nNot carried, by why:        {1}  {2}  {3}\n",
                                  "\nПочему не попало в отчёт:   {1}  {2}  {3}\n"};
// The three reasons divide the money that is not carried. For example, if 1000 is meant and 700
// credited, the 300 left may be 200 for persons not reported and 100 for keys that match nobody,
// with 0 read otherwise.
inline constexpr Text kNotReportedColumns{"not reported: first, second", "человек не в отчёте"};
inline constexpr Text kMatchedNobodyColumns{"matched nobody: first, second", "номера нет в списке"};
inline constexpr Text kReadOtherwiseColumns{"read otherwise: first, second", "прочитано иначе"};
// Both sums take the paid amounts and the contributions together, which the Russian text says.
// They are passed as ready text, so their format is the caller's, and no line end follows, which
// leaves room for the persons to be named on the same line.
inline constexpr Text kNotCarried{"\nThe report does not carry %s of the %s the sheets plainly pay",
                                  "\nНе попадает в отчёт %s из %s, начисленных по ведомостям (начислено и взносы вместе)"};
inline constexpr Text kShortPerson{"%s %s (list line %llu) %s", "%s %s (строка списка %llu) %s"};
// The same frame as kShortPerson without a list line, for money whose key belongs to nobody in the
// list; kKeyOfNobody words such a key.
inline constexpr Text kShortKey{"%s %s %s", "%s %s %s"};
inline constexpr Text kKeyOfNobody{"key {1}, which matches nobody in the list", "таб. номер {1}, которого нет в списке"};
inline constexpr Text kAndMore{"; and %zu more", "; и ещё %zu"};
// The three severities are nouns that can be counted, so a summary can say 1 error or 5 errors,
// and in Russian pick among three forms.
inline constexpr Noun kErrors{"error", "errors", "ошибка", "ошибки", "ошибок"};
inline constexpr Noun kWarnings{"warning", "warnings", "предупреждение", "предупреждения", "предупреждений"};
inline constexpr Noun kNotes{"note", "notes", "примечание", "примечания", "примечаний"};

// The review page (review_page.cc): plain texts, which its writer escapes; the markup is the writer's.
inline constexpr Text kPageLanguage{"en", "ru"};
// Since the writer escapes the texts, a character such as & is written here as itself; an HTML
// entity would be escaped again and appear letter by letter on the page.
inline constexpr Text kPageTitle{"Review of the 2001 report", "Проверка отчёта за 2001 год"};
inline constexpr Text kPageHeading{"Review of the 2001 pension report", "Проверка отчёта в Пенсионный фонд за 2001 год"};
// {1} is the date given with --page-date or else today's. A fixed date lets two runs over the same
// files give the same line here.
inline constexpr Text kPageMadeBy{"Made by pfcheck on {1}, from the files below, before the report is filed.",
                                  "Составлено pfcheck {1} по файлам, перечисленным ниже, до сдачи отчёта."};
inline constexpr Text kPageEmployer{"Employer in out.txt", "Страхователь в out.txt"};
// Where pfreport stops before it writes out.txt; its line on standard error
// follows.
inline constexpr Text kPageNoEmployer{"None, since pfreport stops with status {1} before it writes out.txt, saying:",
                                      "Нет, так как pfreport останавливается до записи out.txt с сообщением:"};
// Labels without values, told apart by position alone: a label added or moved here needs the same
// change where the values are listed.
inline constexpr Text kPageEmployerLabels[] = {{"registration number", "регистрационный номер"},
                                               {"name", "наименование"},
                                               {"pack number", "номер пачки"},
                                               {"pack date", "дата пачки"},
                                               {"from", "откуда"}};
inline constexpr Text kPageBuiltIn{"built into pfreport: no pfreport.toml", "встроен в pfreport: нет pfreport.toml"};
// The first three values are bare numbers, but {4} to {6} have to bring their nouns, as kErrors,
// kWarnings and kNotes supply them, because the text has none in those places.
inline constexpr Text kPageCounts{"Persons: {1} in the list, {2} reported, {3} left out. Findings: {4}, {5}, {6}.",
                                  "Люди: в списке {1}, в отчёте {2}, не вошли {3}. Замечания: {4}, {5}, {6}."};
inline constexpr Text kPageGridHeading{"Persons and months", "Люди и месяцы"};
// The legend: a sample of each kind of cell, then what the cells show.
inline constexpr Text kPageLegendPaid{"paid", "начислено"};
// A gap is not an error by itself, as a month without pay may be leave; the legend therefore
// describes what is seen and gives no verdict.
inline constexpr Text kPageLegendGap{"no pay inside the insured period", "нет начислений в периоде стажа"};
inline constexpr Text kPageLegendOutside{"paid outside it", "начислено вне периода"};
inline constexpr Text kPageLegendFinding{"a finding", "есть замечание"};
inline constexpr Text kPageLegendLeftOut{"left out of the report", "не вошло в отчёт"};
// The two amounts of every row, told above the grid.
inline constexpr Text kPageAmounts{
    "Each row of a payroll sheet carries two amounts: what was paid to the person in the month, and the insurance "
    "contributions on it. Each cell of the grid shows both as the report credits them: what was paid, and below "
    "it the contributions. Money the sheets pay that the report leaves out stands in red, with why (the whole "
    "reason in the cell's tooltip and in its finding). The year column and the totals row add both up.",
    "В каждой строке ведомости две суммы: начисленная человеку за месяц оплата и страховые взносы с неё. В каждой "
    "клетке таблицы — обе, как они идут в отчёт: сверху оплата, под ней взносы. Деньги из ведомостей, которые "
    "в отчёт не вошли, — красным, с причиной (вся причина — во всплывающей подсказке клетки и в её замечании). "
    "В столбце года и в строке итогов — обе суммы, сложенные."};
// Short forms of the reasons, as a cell of the grid has little room; the whole reason is in the
// cell's tooltip and in the finding, as kPageAmounts promises to the reader.
inline constexpr Text kPageNotReportedWords{"not reported", "не в отчёте"};
inline constexpr Text kPageReadOtherwiseWords{"read otherwise", "прочитано иначе"};
inline constexpr Text kPageGridColumns[] = {{"#", "№"},
                                            {"key", "таб. номер"},
                                            {"name", "фамилия, имя, отчество"},
                                            {"insurance number", "страховой номер"},
                                            {"insured period", "период стажа"},
                                            {"report", "отчёт"}};
// Twelve entries from January at 0, so the month number needs 1 taken off. The short names keep
// the twelve columns of the grid narrow.
inline constexpr Text kPageMonths[] = {{"Jan", "янв"}, {"Feb", "фев"}, {"Mar", "мар"}, {"Apr", "апр"},
                                       {"May", "май"}, {"Jun", "июн"}, {"Jul", "июл"}, {"Aug", "авг"},
                                       {"Sep", "сен"}, {"Oct", "окт"}, {"Nov", "ноя"}, {"Dec", "дек"}};
inline constexpr Text kPageMonthTotals{"month totals: paid, contributions", "итоги месяца: оплата, взносы"};
// English uses {1}, the bare number, and Russian {2}, the number with its noun from kPagePersons,
// so both have to be passed. The text also promises that persons with findings and those left out
// are shown, which whatever hides rows has to keep.
inline constexpr Text kPageHidden{
    "{1} more reported persons without findings are not shown here; every person with a finding, and every "
    "person left out, is.",
    "Здесь не показаны остальные люди из отчёта, у которых нет замечаний ({2}); показан каждый, у кого есть "
    "замечание, и каждый, кто не вошёл в отчёт."};
// The persons not shown, counted: "1 человек", "3 человека", "5 человек".
inline constexpr Noun kPagePersons{"person", "persons", "человек", "человека", "человек"};
inline constexpr Text kPageMonthsHeading{"Months", "Месяцы"};
// The last sentence is a check that the reader can do by hand, so it binds the sums. For example,
// a row that pays 500 to a person who is not reported adds 500 to meant, nothing to credited and
// 500 to not carried. A sum counted in one place and not in another would break it in plain sight.
inline constexpr Text kPageMonthsNote{
    "Meant: what every row of the sheets plainly pays, whether its person is reported or not. Not carried: what "
    "of that the report does not credit, by why: the person is not reported, the row's key matches nobody in the "
    "list, or the row is read otherwise than it plainly says (the first of each pair is what was paid, the "
    "second the insurance contributions). Meant = credited + not carried on every line.",
    "По ведомостям: что платит каждая строка ведомостей, как она написана, входит её человек в отчёт или нет. Не "
    "попало в отчёт: что из этого отчёт не учитывает, и почему: человек не входит в отчёт, табельного номера "
    "строки нет в списке или строка прочитана не так, как написана (в каждой паре сначала оплата, потом страховые "
    "взносы с неё). В каждой строке: по ведомостям = в отчёте + не попало в отчёт."};
// Under the month table: whose money is not carried, the largest sums first.
inline constexpr Text kPageNotCarried{"The report does not carry {1} of the {2} the sheets plainly pay:",
                                      "Не попадает в отчёт {1} из {2}, начисленных по ведомостям (начислено и взносы "
                                      "вместе):"};
// The page's form of kShortPerson, with places to fill instead of printf conversions; {3} is what
// follows the colon for this person.
inline constexpr Text kPageShortPerson{"{1} (list line {2}): {3}", "{1} (строка списка {2}): {3}"};
inline constexpr Text kPageShortKey{"{1}: {2}", "{1}: {2}"};
inline constexpr Text kPageAndMore{"and {1} more", "и ещё {1}"};
// Twelve headings in the order of the cells. "Second" makes sense just to the right of its first
// amount, so each pair has to stay together when columns are moved.
inline constexpr Text kPageMonthsColumns[] = {{"month", "месяц"},
                                              {"rows read", "строк прочитано"},
                                              {"rows credited", "строк в отчёте"},
                                              {"meant: first", "по ведомостям: оплата"},
                                              {"second", "взносы"},
                                              {"credited: first", "в отчёте: оплата"},
                                              {"second", "взносы"},
                                              {"not carried: first", "не попало: оплата"},
                                              {"second", "взносы"},
                                              {"not reported", "человек не в отчёте"},
                                              {"matched nobody", "номера нет в списке"},
                                              {"read otherwise", "прочитано иначе"}};
inline constexpr Text kPageYear{"year", "год"};
inline constexpr Text kPageChartHeading{"Monthly totals", "Итоги по месяцам"};
inline constexpr Text kPageChartLabel{"monthly totals of both amounts", "итоги обеих сумм по месяцам"};
// Labels for one bar: {1} is the month and {2} the sum, so a bar can be understood in words
// without the chart's scale or colours.
inline constexpr Text kPageFirstBar{"{1} paid {2}", "{1} оплата {2}"};
inline constexpr Text kPageSecondBar{"{1} insurance contributions {2}", "{1} страховые взносы {2}"};
inline constexpr Text kPageFirstAmounts{"paid", "оплата"};
inline constexpr Text kPageSecondAmountsKey{"insurance contributions", "страховые взносы"};
inline constexpr Text kPageFindingsHeading{"Findings", "Замечания"};
// Around the kind's code, which the page writes between them.
inline constexpr Text kPageMoreLikeThis{" {1} more like this", " и ещё {2}"};
// Begins with a semicolon as it continues kPageMoreLikeThis, after the code of the finding.
inline constexpr Text kPageAllListsThem{"; pfcheck --all lists every one", "; pfcheck --all покажет все"};
inline constexpr Text kPageInputsHeading{"Inputs", "Входные файлы"};
inline constexpr Text kPageInputsColumns[] = {{"file", "файл"}, {"bytes", "байт"}, {"SHA-256", "контрольная сумма"}};
// The three states of an input that has no size or hash, as in the text summary: absent, which
// does not stop the run; not opened, which does; and not reached, which holds for the inputs after
// the one that stopped it.
inline constexpr Text kPageMissing{"does not exist", "нет такого файла"};
inline constexpr Text kPageNotReached{"not read: the run stops before it", "не прочитан: pfreport останавливается раньше"};
inline constexpr Text kPageNotOpened{"cannot be opened: the run stops at it",
                                     "не открывается: на нём pfreport останавливается"};

// What the next run that writes does with the files an earlier run was
// replacing when it was killed; {1} the files.
inline constexpr Text kInterruptedWillFinish{
    "pfcheck: an earlier run was stopped while replacing {1}; the next pfreport or pfimport here finishes the "
    "replacing (this check read the files as they stand)\n",
    "pfcheck: предыдущий запуск остановлен во время замены {1}; следующий запуск pfreport или pfimport здесь "
    "завершит замену (проверены файлы как есть)\n"};
// The other outcome of an interrupted run: it was still writing, so its output is removed instead
// of being put in place. The check just tells of it and leaves the remains for the next run that
// writes.
inline constexpr Text kInterruptedWillUndo{
    "pfcheck: an earlier run was stopped while writing {1}; the next pfreport or pfimport here removes what it "
    "wrote\n",
    "pfcheck: предыдущий запуск остановлен во время записи {1}; следующий запуск pfreport или pfimport здесь "
    "удалит записанное им\n"};

}  // namespace check_texts
