// A column to place, in pfdesk's page: a list and a sheet workbook whose
// amount heading the import does not know. The dry run leaves the field
// open and says so at the sheet's heading row; the user names the column
// in pfimport.toml on the page; the dry run is then clean and the import is
// written, the columns placed saved in pfimport.toml as the page says.
//
//   node desk_columns.mjs CHROMIUM PFDESK LIST SHEET DATA_FOLDER
//
// SHEET's name says its month (october.xlsx). Prints "ok WHAT" or
// "FAILED WHAT: why" a case, and exits non-zero when any failed.
import fs from 'node:fs';
import path from 'node:path';
import {check, dryRun, exitStatus, launchBrowser, openPage, startDesk, text} from './desk_harness.mjs';

const [chromium, pfdesk, list, sheet, dataFolder] = process.argv.slice(2);
if (!dataFolder) {
  console.error('usage: node desk_columns.mjs CHROMIUM PFDESK LIST SHEET DATA_FOLDER');
  process.exit(2);
}

const {desk, address} = await startDesk(pfdesk, dataFolder, 'en');
const browser = await launchBrowser(chromium, 'en');
try {
  const page = await openPage(browser, address);
  await (await page.$('#import-pick')).uploadFile(list, sheet);
  await page.waitForFunction(() => document.querySelectorAll('#import-files tbody tr').length === 2, {timeout: 10000});
  const roles = await page.$$eval('#import-files select', (selects) => selects.map((s) => s.value));
  check('the workbooks\' roles come from their names', roles.join(' ') === 'list sheet-10', roles.join(' '));
  await dryRun(page);
  const refusals = await page.$$eval('.import-problems li', (items) => items.map((item) => item.textContent));
  check('the dry run leaves the amount open, at the sheet\'s heading row',
        refusals.some((r) => r.startsWith(path.basename(sheet)) && r.includes('first amount')) &&
            await page.$eval('#import-write', (b) => b.disabled),
        refusals.join(' | ') || await text(page, '#import-plan'));
  await page.click('#columns summary');
  await page.waitForFunction(() => document.querySelectorAll('#columns-fields tbody tr').length > 0, {timeout: 10000});
  await page.$eval('#columns-text', (area) => { area.value = '[sheet]\nfirst_amount = "Сумма"\n'; });
  await page.click('#columns-save');
  await page.waitForFunction(() => !document.querySelector('#columns-saved').hidden, {timeout: 10000});
  await dryRun(page);
  check('once the column is named, the dry run is clean', (await page.$eval('#import-status', (s) => s.className)) === 'done',
        await text(page, '#import-plan'));
  await page.click('#import-save-columns');
  await page.click('#import-write');
  await page.waitForFunction(() => document.querySelector('#import-write').disabled &&
                                   /written|записаны/.test(document.querySelector('#import-status').textContent), {timeout: 30000});
  check('the import is written', fs.existsSync(path.join(dataFolder, 'zarplata/vedzar.10')), await text(page, '#import-status'));
  const told = await page.$('#import-columns-told') ? await text(page, '#import-columns-told') : '';
  check('the columns placed are saved, as the page says', told === 'the columns found written to pfimport.toml, to check',
        told || await text(page, '#import-plan'));
} finally {
  await browser.close();
  desk.kill();
}
process.exit(exitStatus());
