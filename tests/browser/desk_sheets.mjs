// A workbook whose sheets the plan cannot tell apart, its sheets picked one
// by one on pfdesk's page. STAFF (the list) and BOOK (twelve months' sheets
// named as in desk_workbooks.mjs, a summary, an empty sheet, and "Октябрь
// испр.", the corrected October, known as October by its title) are
// dropped on the page's drop zone as files made in the page from their
// bytes, after seventeen files at once, one too many, are refused. Given whole, BOOK gives October twice and is refused; each sheet is
// then shown with its role in the plan; "Октябрь" passed over and
// "Октябрь испр." picked as October, the plan takes the corrected sheet,
// and "write" writes the list and the twelve months.
//
//   node desk_sheets.mjs CHROMIUM PFDESK STAFF BOOK DATA_FOLDER en|ru
//
// Prints "ok WHAT" or "FAILED WHAT: why" a case, and exits non-zero when
// any failed.
import fs from 'node:fs';
import path from 'node:path';
import {check, dryRun, exitStatus, launchBrowser, openPage, startDesk, text, writeTheYear} from './desk_harness.mjs';

const [chromium, pfdesk, staff, book, dataFolder, language] = process.argv.slice(2);
if (!language) {
  console.error('usage: node desk_sheets.mjs CHROMIUM PFDESK STAFF BOOK DATA_FOLDER en|ru');
  process.exit(2);
}
const russian = language === 'ru';
const bookName = path.basename(book);
const sheets = ['Январь', 'фев', 'март 2001', '04', '5', 'June', 'Июль', 'Август', 'Сентябрь', 'Октябрь', 'Ноябрь',
                'Лист12', 'Свод', 'Лист3', 'Октябрь испр.'];
// The plan's role of each sheet, as its select shows it: the months by
// name and by title, the first October; the rest passed over.
const planned = ['sheet-1', 'sheet-2', 'sheet-3', 'sheet-4', 'sheet-5', 'sheet-6', 'sheet-7', 'sheet-8', 'sheet-9',
                 'sheet-10', 'sheet-11', 'sheet-12', '', '', ''];

const {desk, address} = await startDesk(pfdesk, dataFolder, language);
const browser = await launchBrowser(chromium, language);
try {
  const page = await openPage(browser, address);

  // Files dropped on the zone, made in the page from their bytes: whether
  // the drag over it marked it, and the drop unmarked it.
  const drop = (files) => page.evaluate((files) => {
    const transfer = new DataTransfer();
    for (const file of files) {
      const bytes = Uint8Array.from(atob(file.bytes), (c) => c.charCodeAt(0));
      transfer.items.add(new File([bytes], file.name, {type: 'application/octet-stream'}));
    }
    const zone = document.querySelector('#import-drop');
    const event = (type) => new DragEvent(type, {dataTransfer: transfer, bubbles: true, cancelable: true});
    const over = event('dragover');
    zone.dispatchEvent(over);
    const wasMarked = zone.classList.contains('over') && over.defaultPrevented;
    zone.dispatchEvent(event('drop'));
    return wasMarked && !zone.classList.contains('over');
  }, files);

  // More files than the page takes at once: the first one too many is
  // named, with the limits.
  const many = [...Array(17).keys()].map((i) => ({name: `sheet-${i + 1}.csv`, bytes: Buffer.from('1;2\n').toString('base64')}));
  await drop(many);
  await page.waitForFunction(() => document.querySelector('#import-status').textContent !== '', {timeout: 10000});
  const refused = await text(page, '#import-status');
  check('seventeen files at once are refused, the one too many named',
        refused === (russian ? 'sheet-17.csv не принят: не больше 16 файлов за раз, каждый до 48 МБ, всего до 160 МБ.'
                             : 'sheet-17.csv was not taken: at most 16 files at once, each up to 48 MB and 160 MB in all.') &&
            await page.$eval('#import-dry', (b) => b.disabled),
        refused);

  // The workbooks dropped.
  const files = [staff, book].map((file) => ({name: path.basename(file), bytes: fs.readFileSync(file).toString('base64')}));
  const marked = await drop(files);
  check('a drag over the drop zone marks it, and the drop unmarks it', marked, 'the zone\'s class');
  await page.waitForFunction(() => document.querySelectorAll('#import-files select[data-upload]').length === 2,
                             {timeout: 10000});
  const names = await page.$$eval('#import-files tbody tr td:first-child', (cells) => cells.map((c) => c.textContent));
  check('the files dropped are taken', names.join(' | ') === `${path.basename(staff)} | ${bookName}`, names.join(' | '));

  const picks = () => page.$$eval('#import-files select[data-book="1"]', (selects) => selects.map((s) => [s.dataset.sheet, s.value]));
  await dryRun(page);
  const problems = await page.$$eval('#import-planned li.problem', (items) => items.map((item) => item.textContent));
  check('two sheets of October refuse the plan', problems.length === 1 && problems[0].includes(`${bookName}:Октябрь испр.`) &&
            problems[0].includes(`${bookName}:Октябрь`), problems.join(' | '));
  let shown = await picks();
  check('each sheet of the workbook is shown with its role in the plan',
        JSON.stringify(shown) === JSON.stringify(sheets.map((sheet, i) => [sheet, planned[i]])), JSON.stringify(shown));
  const labels = await page.$$eval('#import-files tr.sheet td:first-child', (cells) => cells.map((c) => c.textContent));
  check('a sheet is named as one', labels[9] === (russian ? 'лист Октябрь' : 'sheet Октябрь'), labels.join(' | '));
  check('the staff workbook, of one sheet, shows none',
        (await page.$$('#import-files select[data-book="0"]')).length === 0, 'sheets shown');

  // The first October passed over, the corrected one picked.
  await page.select('#import-files select[data-book="1"][data-sheet="Октябрь"]', '');
  await page.select('#import-files select[data-book="1"][data-sheet="Октябрь испр."]', 'sheet-10');
  const role = await page.$eval('#import-files select[data-upload="1"]', (s) => [s.value, s.selectedOptions[0].textContent]);
  check('a sheet picked makes the workbook\'s role its sheets as picked',
        role[0] === 'sheets' && role[1] === (russian ? 'каждый лист — как выбрано ниже' : 'each sheet as picked below'),
        role.join(' '));
  await dryRun(page);
  const lines = await page.$$eval('#import-planned li', (items) => items.map((item) => item.textContent));
  // The sheets in the workbook's order, each as picked: a month given is
  // not a month found.
  const picked = planned.map((pick, i) => (i === 9 ? '' : i === 14 ? 'sheet-10' : pick));
  const expected = [`${path.basename(staff)}:Кадры -> gotprog/ok/cpisok (${russian ? 'по заголовкам столбцов' : 'by its headings'})`]
      .concat(sheets.filter((sheet, i) => picked[i])
                  .map((sheet) => `${bookName}:${sheet} -> zarplata/vedzar.${picked[sheets.indexOf(sheet)].slice(6)}`));
  check('the plan takes each sheet as picked, and no other', JSON.stringify(lines) === JSON.stringify(expected), lines.join(' | '));
  check('the dry run is clean', (await page.$eval('#import-status', (s) => s.className)) === 'done' &&
                                    !(await page.$eval('#import-write', (b) => b.disabled)),
        await text(page, '#import-status'));
  shown = await picks();
  check('the picks stay as picked', shown[9][1] === '' && shown[14][1] === 'sheet-10', JSON.stringify(shown));

  await writeTheYear(page, dataFolder);
} finally {
  await browser.close();
  desk.kill();
}
process.exit(exitStatus());
