// A staff workbook and a year's payroll workbook of twelve sheets, picked on
// pfdesk's page. Both passed over, nothing is or can be written. Each given
// whole (its sheets by what they name, as pfimport's FILE alone), the dry
// run shows which file and sheet becomes which input and how its month was
// found, and the sheets passed over; the staff workbook then picked as the
// list, the plan says so; "write" writes the list and the twelve months. A
// workbook whose sheets name other months than they are (MISLABELLED) is
// then refused by its plan, with both, and nothing can be written.
//
//   node desk_workbooks.mjs CHROMIUM PFDESK STAFF PAYROLL MISLABELLED DATA_FOLDER en|ru
//
// STAFF is staff.xlsx, whose one sheet Кадры is headed by persons' fields;
// PAYROLL is payroll.xlsx, whose sheets are Январь, фев, март 2001, 04, 5,
// June, Июль, Август, Сентябрь, Октябрь, Ноябрь, Лист12 (December by its
// title), then Свод and an empty Лист3. Prints "ok WHAT" or
// "FAILED WHAT: why" a case, and exits non-zero when any failed.
import fs from 'node:fs';
import path from 'node:path';
import {check, dryRun, exitStatus, launchBrowser, openPage, startDesk, text, writeTheYear} from './desk_harness.mjs';

const [chromium, pfdesk, staff, payroll, mislabelled, dataFolder, language] = process.argv.slice(2);
if (!language) {
  console.error('usage: node desk_workbooks.mjs CHROMIUM PFDESK STAFF PAYROLL MISLABELLED DATA_FOLDER en|ru');
  process.exit(2);
}

// The plan as worked out from the workbooks' sheets, in the page's language.
const russian = language === 'ru';
const byName = russian ? 'по названию' : 'by its name';
const byTitle = russian ? 'по заголовку' : 'by its title';
const byHeadings = russian ? 'по заголовкам столбцов' : 'by its headings';
const passed = russian ? 'пропущен: ни список, ни месяц' : 'passed over, neither the list nor a month';
const becomesWord = russian ? 'станет' : 'becomes';
const months = ['Январь', 'фев', 'март 2001', '04', '5', 'June', 'Июль', 'Август', 'Сентябрь', 'Октябрь', 'Ноябрь'];
const monthLines = months.map((sheet, i) => `payroll.xlsx:${sheet} -> zarplata/vedzar.${i + 1} (${byName})`)
    .concat([`payroll.xlsx:Лист12 -> zarplata/vedzar.12 (${byTitle})`]);
const passedLines = [`payroll.xlsx:Свод: ${passed}`, `payroll.xlsx:Лист3: ${passed}`];

const {desk, address} = await startDesk(pfdesk, dataFolder, language);
const browser = await launchBrowser(chromium, language);
try {
  const page = await openPage(browser, address);
  await (await page.$('#import-pick')).uploadFile(staff, payroll);
  await page.waitForFunction(() => document.querySelectorAll('#import-files tbody tr').length === 2, {timeout: 10000});
  const roles = await page.$$eval('#import-files select', (selects) => selects.map((s) => s.value));
  check('each workbook is given whole', roles.join(' ') === 'workbook workbook', roles.join(' '));
  const planned = () => page.$$eval('#import-planned li', (items) => items.map((item) => item.textContent));
  // Both set to "(not imported)": nothing is or can be written, and the
  // page says so.
  for (const upload of ['0', '1']) await page.select(`#import-files select[data-upload="${upload}"]`, '');
  await dryRun(page);
  check('with every file passed over, the page says nothing is written and offers no write',
        (await text(page, '#import-status')) === (russian ? 'Ни один файл не выбран для импорта: ничего не записано.'
                                                          : 'No file is set to be imported: nothing was written.') &&
            (await page.$eval('#import-write', (b) => b.disabled)) && fs.readdirSync(dataFolder).length === 0,
        (await text(page, '#import-status')) + ' ' + fs.readdirSync(dataFolder).join(' '));
  for (const upload of ['0', '1']) await page.select(`#import-files select[data-upload="${upload}"]`, 'workbook');
  await dryRun(page);
  let lines = await planned();
  let expected = [`staff.xlsx:Кадры -> gotprog/ok/cpisok (${byHeadings})`].concat(monthLines, passedLines);
  check('the dry run shows which sheet becomes which input, and those passed over',
        JSON.stringify(lines) === JSON.stringify(expected), lines.join(' | ') || await text(page, '#import-plan'));
  check('the dry run is clean', (await page.$eval('#import-status', (s) => s.className)) === 'done' &&
                                    !(await page.$eval('#import-write', (b) => b.disabled)),
        await text(page, '#import-status'));
  const becomes = await page.$$eval('.import-target', (items) => items.map((item) => item.textContent));
  check('each sheet is read as the input it becomes', becomes.length === 13 &&
            becomes[0] === `staff.xlsx:Кадры ${becomesWord} gotprog/ok/cpisok` &&
            becomes[10] === `payroll.xlsx:Октябрь ${becomesWord} zarplata/vedzar.10`,
        becomes.join(' | '));
  // The staff workbook picked as the list: the plan says it without "found".
  await page.select('#import-files select[data-upload="0"]', 'list');
  await dryRun(page);
  lines = await planned();
  expected = ['staff.xlsx:Кадры -> gotprog/ok/cpisok'].concat(monthLines, passedLines);
  check('a role picked by the user is the plan\'s', JSON.stringify(lines) === JSON.stringify(expected), lines.join(' | '));
  await writeTheYear(page, dataFolder);

  // Sheets that name other months or years than they are: the plan's
  // problems, and nothing to write.
  await (await page.$('#import-pick')).uploadFile(mislabelled);
  await page.waitForFunction(() => document.querySelectorAll('#import-files tbody tr').length === 1, {timeout: 10000});
  await dryRun(page);
  const problems = await page.$$eval('#import-planned li.problem', (items) => items.map((item) => item.textContent));
  const name = path.basename(mislabelled);
  // (The import's own words for them are held to in its tests; here, in
  // English, that the page shows them as they are.)
  check('a sheet that names another month or year is refused by the plan, with both',
        russian ? problems.length === 2 && problems[0].startsWith(`${name}:Март: `) && problems[1].startsWith(`${name}:Май 2000: `)
                : JSON.stringify(problems) === JSON.stringify([
                    `${name}:Март: its title "Ведомость за апрель 2001 г." names April, but its name March`,
                    `${name}:Май 2000: its name names the year 2000, not 2001`]),
        problems.join(' | ') || await text(page, '#import-plan'));
  check('nothing can be written', await page.$eval('#import-write', (b) => b.disabled) &&
            (await text(page, '#import-status')) === (russian ? 'Отказано до чтения строк: ничего не будет записано.'
                                                              : 'Refused before any row was read: nothing would be written.'),
        await text(page, '#import-status'));
} finally {
  await browser.close();
  desk.kill();
}
process.exit(exitStatus());
