/*
 * Defines constant messages in two languages, each Text holding the English words first and the
 * Russian second, with numbered places such as {1} for values filled in later. Messages for the
 * terminal end with a line break, while the answers of steps and the page's words do not. PageWord
 * ties a key to such a pair, and kPageWords gathers these into the page's table. Everything is
 * constexpr, so there is no state to share and no order of initialisation to heed. Both halves of
 * a text have to use the same place numbers, since the same values go into either.
 */
#pragma once

#include "system/language.h"

// pfdesk's own texts, in both languages: what the program prints, what its
// steps answer, and the page's words (kPageWords, sent to the page as a
// table it looks its words up in). The findings, the settings' problems and
// the failures keep the words of the programs' own tables.
namespace desk_texts {

// Both halves describe the same options, so a new option or a changed default has to go into each.
// The adjacent literals join into one string, and the comma after the last English line is what
// separates the languages: without it both would merge into the first half.
inline constexpr Text kUsage{
    "usage: pfdesk [-C DIR] [--port N] [--no-browser] [--lang en|ru]\n"
    "Serves the year's job as a page on this computer alone (127.0.0.1) and\n"
    "opens it in the browser: the folder, the workbooks, the employer, the\n"
    "check and the report. Ends when the page's Close is pressed, or on Ctrl-C.\n"
    "  -C DIR        the data folder (else the page asks for one)\n"
    "  --port N      listen on port N (else a free one)\n"
    "  --no-browser  print the address, open no browser\n",
    "использование: pfdesk [-C ПАПКА] [--port N] [--no-browser] [--lang en|ru]\n"
    "Показывает работу за год страницей только на этом компьютере (127.0.0.1)\n"
    "и открывает её в браузере: папка, книги, работодатель, проверка и отчёт.\n"
    "Завершается кнопкой «Закрыть» на странице или по Ctrl-C.\n"
    "  -C ПАПКА      папка данных (иначе страница спросит её)\n"
    "  --port N      слушать порт N (иначе свободный)\n"
    "  --no-browser  напечатать адрес, браузер не открывать\n"};
inline constexpr Text kWrongArgument{"pfdesk: wrong argument: {1}\n", "pfdesk: неверный аргумент: {1}\n"};
// {1} is the folder and {2} the reason. kCannotUseFolder says much the same for a step's answer,
// without the program's name and the line break.
inline constexpr Text kCannotWorkIn{"pfdesk: cannot work in {1}: {2}\n", "pfdesk: не могу работать в {1}: {2}\n"};
// Names the IPv4 address alone because HttpServer::listen fails only when that one cannot be
// opened: a failure on ::1 is passed over and its message cleared.
inline constexpr Text kCannotListen{"pfdesk: cannot listen on 127.0.0.1: {1}\n",
                                    "pfdesk: не могу слушать 127.0.0.1: {1}\n"};
// Guard::makeSecrets reports this failure as an errno number, so the wording for {1} has to be
// derived from it.
inline constexpr Text kNoRandom{"pfdesk: the system's random source failed: {1}\n",
                                "pfdesk: системный источник случайных чисел не ответил: {1}\n"};
// {1} has to be the whole address from Guard::address(), with its secret: a browser that has no
// cookie yet and opens the bare address is refused with 403. The line break right after {1} keeps
// punctuation out of a copied address.
inline constexpr Text kServing{"pfdesk: the page is at {1}\n(open it in a browser; Ctrl-C ends pfdesk)\n",
                               "pfdesk: страница по адресу {1}\n(откройте её в браузере; Ctrl-C завершает pfdesk)\n"};
inline constexpr Text kClosed{"pfdesk: closed from the page\n", "pfdesk: закрыт со страницы\n"};
// From here on the texts carry neither the program's name nor a line break, as they are answers
// and not terminal lines.
inline constexpr Text kNoSuchFolder{"no folder {1}", "нет папки {1}"};
inline constexpr Text kCannotUseFolder{"cannot use the folder {1}: {2}", "не могу работать в папке {1}: {2}"};
inline constexpr Text kCannotWrite{"cannot write {1}: {2}", "не могу записать {1}: {2}"};
inline constexpr Text kNoScratch{"no scratch file could be made", "не удалось создать временный файл"};
// Steps run one at a time. The page has a longer wording of its own under the key "busy", so a
// change of meaning belongs in both.
inline constexpr Text kBusy{"another step is running", "идёт другой шаг"};
// {1} is the field's name. The words promise that nothing was started, so this text suits only a
// check made before the step is handed over to run.
inline constexpr Text kWrongField{"the step was not started: the page's request has a wrong {1}",
                                  "шаг не начат: в запросе страницы неверное поле {1}"};
// A step's progress while it runs: the list's lines, or a month's sheet's
// rows, read so far (the month's name the check's own).
inline constexpr Text kProgressList{"the list: {1}", "список: {1}"};
// Alike in both languages because it holds no word of its own: {1} is the month's name and {2} the
// amount read, as in "May: 120 rows". As a Text it can be filled the same way as kProgressList.
inline constexpr Text kProgressMonth{"{1}: {2}", "{1}: {2}"};
// The English singular and plural come first, then the three Russian forms, whose order matters.
// Russian takes the first with 1 and 21, the second with 2 to 4 and 22, the third with 5, 11 and
// 20.
inline constexpr Noun kProgressLines{"line", "lines", "строка", "строки", "строк"};
// The Russian forms equal those of kProgressLines, since one word serves for both; the English
// ones differ, so two nouns are needed.
inline constexpr Noun kProgressRows{"row", "rows", "строка", "строки", "строк"};
inline constexpr Text kNoFolderYet{"no data folder chosen yet", "папка данных ещё не выбрана"};

struct PageWord {
  // Points to a string literal, which lives as long as the program, so nothing is copied or freed.
  // The page finds its word by this key, so renaming it here alone breaks the lookup.
  const char* key;
  Text text;
};

// Keys have to be unique, as words are looked up by them; labels may repeat, as "kind" and "code"
// both read "Kind". The entry "language" is crossed: its English half is the Russian language's
// name and the reverse, so the label names the language one can switch to. Places are numbered
// anew in each entry: "shown" filled with 20 and 135 reads "20 of 135 findings shown". The array
// takes its size from the list, so no count needs changing when an entry is added.
inline constexpr PageWord kPageWords[] = {
    {"title", {"pfreport: the year's report", "pfreport: отчёт за год"}},
    {"close", {"Close", "Закрыть"}},
    {"closed", {"pfdesk has ended. This window may be closed.", "pfdesk завершён. Это окно можно закрыть."}},
    {"language", {"Русский", "English"}},
    {"stepFolder", {"1. The folder", "1. Папка"}},
    {"stepImport", {"2. The workbooks", "2. Книги"}},
    {"stepEmployer", {"3. The employer", "3. Работодатель"}},
    {"stepCheck", {"4. The check", "4. Проверка"}},
    {"stepReport", {"5. The report", "5. Отчёт"}},
    {"folderAsk", {"Which folder holds the year's data? Type it or choose it below.",
                   "В какой папке данные за год? Введите её или выберите ниже."}},
    {"folderUse", {"Use this folder", "Работать в этой папке"}},
    {"folderChange", {"Another folder…", "Другая папка…"}},
    {"folderUp", {"Up", "Выше"}},
    {"folderNone", {"No data folder yet.", "Папка данных не выбрана."}},
    {"file", {"File", "Файл"}},
    {"kind", {"Kind", "Вид"}},
    {"size", {"Size", "Размер"}},
    {"modified", {"Changed", "Изменён"}},
    {"rows", {"Rows", "Строк"}},
    {"missing", {"missing", "нет"}},
    {"kindList", {"personnel list", "список работников"}},
    {"kindSheet", {"payroll sheet", "ведомость"}},
    {"kindSettings", {"employer", "работодатель"}},
    {"kindOutput", {"earlier output", "прежний результат"}},
    {"refresh", {"Refresh", "Обновить"}},
    {"importDrop", {"Drop the workbooks here (the list and the twelve months), or pick them:",
                    "Перетащите сюда книги (список и двенадцать месяцев) или выберите их:"}},
    {"uploadTooLarge", {"{1} was not taken: at most {2} files at once, each up to {3} MB and {4} MB in all.",
                        "{1} не принят: не больше {2} файлов за раз, каждый до {3} МБ, всего до {4} МБ."}},
    {"uploadFailed", {"{1} was not taken ({2}).", "{1} не принят ({2})."}},
    {"importDry", {"What the import would do", "Что сделает импорт"}},
    {"importWrite", {"Write the inputs", "Записать входные файлы"}},
    {"importWritten", {"The inputs were written.", "Входные файлы записаны."}},
    {"importNothing", {"No file is set to be imported: nothing was written.",
                       "Ни один файл не выбран для импорта: ничего не записано."}},
    {"importRole", {"Becomes", "Станет"}},
    {"roleList", {"the personnel list", "списком работников"}},
    {"roleSheet", {"the sheet of {1}", "ведомостью за {1}"}},
    {"roleNone", {"(not imported)", "(не импортировать)"}},
    {"roleWorkbook", {"the whole workbook: each sheet by what it names", "всей книгой: каждый лист по тому, что он называет"}},
    {"roleSheets", {"each sheet as picked below", "каждый лист — как выбрано ниже"}},
    {"importSheetRow", {"sheet {1}", "лист {1}"}},
    {"importPlanned", {"{1} -> {2}", "{1} -> {2}"}},
    {"importPlannedFound", {"{1} -> {2} ({3})", "{1} -> {2} ({3})"}},
    {"importPassedOver", {"{1}: passed over, neither the list nor a month", "{1}: пропущен: ни список, ни месяц"}},
    {"importPlanRefused", {"Refused before any row was read: nothing would be written.",
                           "Отказано до чтения строк: ничего не будет записано."}},
    {"importBecomes", {"{1} becomes {2}", "{1} станет {2}"}},
    {"importForm", {"Read as: {1}", "Прочитан как: {1}"}},
    {"importColumns", {"Columns: {1}", "Столбцы: {1}"}},
    {"importRefusals", {"Refused at:", "Отказано в строках:"}},
    {"importWouldWrite", {"Nothing is wrong: \"Write the inputs\" would replace them.",
                          "Ошибок нет: «Записать входные файлы» заменит их."}},
    {"importRefused", {"A file was refused: nothing would be written.", "Файл отклонён: ничего не будет записано."}},
    {"importSaveColumns", {"save the columns placed in pfimport.toml", "сохранить найденные столбцы в pfimport.toml"}},
    {"columnsTitle", {"Columns by their headings (pfimport.toml)", "Столбцы по заголовкам (pfimport.toml)"}},
    {"columnsHelp", {"Where the import leaves a field open, name the heading of its column here, under [list] or [sheet]: "
                     "key = \"heading\". Then ask again what the import would do.",
                     "Если импорт оставил поле открытым, назовите здесь заголовок его столбца в [list] или [sheet]: "
                     "ключ = \"заголовок\". Затем снова спросите, что сделает импорт."}},
    {"columnsSave", {"Save pfimport.toml", "Сохранить pfimport.toml"}},
    {"columnsKey", {"Key", "Ключ"}},
    {"columnsField", {"Field", "Поле"}},
    {"columnsLine", {"line {1}: {2}", "строка {1}: {2}"}},
    {"importSheetsLeft", {"Sheets left as they stand: {1}", "Ведомости остаются как есть: {1}"}},
    {"registration", {"Registration number", "Регистрационный номер"}},
    {"name", {"Name", "Наименование"}},
    {"packNumber", {"Pack number", "Номер пачки"}},
    {"packDate", {"Pack date (DD/MM/YYYY)", "Дата пачки (ДД/ММ/ГГГГ)"}},
    {"save", {"Save pfreport.toml", "Сохранить pfreport.toml"}},
    {"saved", {"Saved in {1}.", "Сохранено в {1}."}},
    {"builtIn", {"There is no pfreport.toml: the report would carry the built-in employer.",
                 "Нет pfreport.toml: в отчёт попадёт встроенный работодатель."}},
    {"runCheck", {"Check the year", "Проверить год"}},
    {"severity", {"Severity", "Важность"}},
    {"code", {"Kind", "Вид"}},
    {"person", {"Person or text", "Работник или текст"}},
    {"all", {"all", "все"}},
    {"line", {"Line", "Строка"}},
    {"finding", {"Finding", "Замечание"}},
    {"fix", {"How to fix", "Как исправить"}},
    {"shown", {"{1} of {2} findings shown", "показано {1} из {2}"}},
    {"changedSince", {"Changed since the check, their lines not shown (check again): {1}",
                      "Изменены после проверки, их строки не показаны (проверьте ещё раз): {1}"}},
    {"counts", {"{1} errors, {2} warnings, {3} notes", "ошибок: {1}, предупреждений: {2}, замечаний: {3}"}},
    {"reviewPage", {"The persons by months and the money (the review page)",
                    "Работники по месяцам и деньги (страница сверки)"}},
    {"print", {"Print the review page", "Напечатать страницу сверки"}},
    {"makeReport", {"Make the report", "Сделать отчёт"}},
    {"confirm", {"{1} errors stand. Make the report anyway?", "Остаются ошибки: {1}. Всё равно сделать отчёт?"}},
    {"confirmYes", {"Make it anyway", "Всё равно сделать"}},
    {"reportDone", {"The report was made (status {1}).", "Отчёт сделан (код {1})."}},
    {"reportFailed", {"The report was not made (status {1}).", "Отчёт не сделан (код {1})."}},
    {"download", {"Download {1}", "Скачать {1}"}},
    {"working", {"Working…", "Работаю…"}},
    {"seconds", {"{1} s", "{1} с"}},
    {"progressFile", {"reading {1}", "читаю {1}"}},
    {"busy", {"Another step is running; wait for it.", "Идёт другой шаг; подождите."}},
    {"personNo", {"No.", "№"}},
    {"insuranceNumber", {"Insurance number", "Страховой номер"}},
    {"surname", {"Surname", "Фамилия"}},
    {"firstName", {"First name", "Имя"}},
    {"patronymic", {"Patronymic", "Отчество"}},
    {"month", {"Month", "Месяц"}},
    {"first", {"Amount 1", "Сумма 1"}},
    {"second", {"Amount 2", "Сумма 2"}},
    {"period", {"Period", "Период"}},
    {"handList", {"For manual handling (hand.txt)", "Для ручной обработки (hand.txt)"}},
    {"handEmpty", {"hand.txt is empty: nobody needs manual handling.", "hand.txt пуст: ручная обработка не нужна."}},
    {"outTable", {"out.txt, person by person", "out.txt по работникам"}},
};

}  // namespace desk_texts
