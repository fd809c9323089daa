// pfdesk's page on a year with errors (examples/mistakes), in the system's
// headless Chromium: the check's many findings filtered by severity and
// file, the language switched on the page, and the report, which asks once,
// saying how many errors stand, before anything is written.
//
//   node desk_confirm.mjs CHROMIUM PFDESK DATA_FOLDER OUT_FOLDER
//
// The page's out.txt and hand.txt go into OUT_FOLDER. Prints "ok WHAT" or
// "FAILED WHAT: why" a case, and exits non-zero when any failed.
import fs from 'node:fs';
import path from 'node:path';
import {check, exitStatus, launchBrowser, openPage, startDesk, text} from './desk_harness.mjs';

const [chromium, pfdesk, dataFolder, outFolder] = process.argv.slice(2);
if (!outFolder) {
  console.error('usage: node desk_confirm.mjs CHROMIUM PFDESK DATA_FOLDER OUT_FOLDER');
  process.exit(2);
}

const {desk, address} = await startDesk(pfdesk, dataFolder, 'en');
const browser = await launchBrowser(chromium, 'en');
try {
  const page = await openPage(browser, address);
  check('given a folder, the page lists it at once', await page.$eval('#folder-ask', (e) => e.hidden), 'it asks');

  await page.click('#check-run');
  await page.waitForFunction(() => Number(document.body.dataset.findings || 0) > 0, {timeout: 30000});
  const counts = (await text(page, '#check-counts')).match(/\d+/g).map(Number);
  const [errorCount] = counts;
  check('the check counts the errors that stand', errorCount > 0, counts.join(' '));
  const filtered = async (change) => {
    const before = await page.$eval('body', (body) => Number(body.dataset.findings || 0));
    await change();
    await page.waitForFunction((n) => Number(document.body.dataset.findings || 0) > n, {timeout: 10000}, before);
  };
  const shown = () => page.$$eval('#findings tbody tr', (rows) => rows.map((row) => row.className));
  await filtered(() => page.select('#filter-severity', 'error'));
  const errors = await shown();
  check('the severity filter shows the errors alone', errors.length === errorCount && errors.every((c) => c === 'error'),
        errors.join(' '));
  await filtered(() => page.select('#filter-file', 'zarplata/vedzar.3'));
  const files = await page.$$eval('#findings tbody tr td:nth-child(2)', (cells) => cells.map((c) => c.textContent));
  check('the file filter keeps to that file', files.length > 0 && files.every((f) => f === 'zarplata/vedzar.3'),
        files.join(' '));
  await filtered(() => page.select('#filter-file', ''));
  await filtered(() => page.select('#filter-severity', ''));

  // The language, switched on the page: its words and the findings' alike.
  // (a finding's fix is the rule table's, in English nothing but English)
  await page.click('#language');
  await filtered(() => page.click('#check-run'));
  const fix = await text(page, '#findings tbody tr td:nth-child(5)');
  check('the switch turns the page and the findings Russian',
        (await text(page, '#report-run')) === 'Сделать отчёт' && /[а-я]/.test(fix), `${await text(page, '#report-run')}: ${fix}`);
  await page.click('#language');

  await page.click('#report-run');
  await page.waitForFunction(() => !document.querySelector('#report-confirm').hidden, {timeout: 30000});
  const asked = await text(page, '#report-confirm-text');
  check('the report asks once, saying how many errors stand', asked.includes(String(errorCount)), asked);
  check('nothing is written before the answer', !fs.existsSync(path.join(dataFolder, 'out.txt')), 'out.txt made');
  await page.click('#report-confirm-yes');
  await page.waitForFunction(() => document.querySelector('#report-status').textContent, {timeout: 30000});
  check('the report is made once confirmed', fs.existsSync(path.join(dataFolder, 'out.txt')),
        await text(page, '#report-status'));
  for (const name of ['out.txt', 'hand.txt']) {
    const bytes = await page.evaluate(async (name) => [...new Uint8Array(await (await fetch('/api/output/' + name)).arrayBuffer())], name);
    fs.writeFileSync(path.join(outFolder, name), Buffer.from(bytes));
  }
} finally {
  await browser.close();
  desk.kill();
}
process.exit(exitStatus());
