// The year in pfdesk's page, as a user goes through it, in the system's
// headless Chromium (puppeteer-core): pfdesk started with no data folder,
// the folder typed, the shipped export's workbooks picked, the import's dry
// run and then its writing, the employer form with a wrong value and then
// the right ones, the check and its filters, the report (confirmed once if
// errors stand), its files fetched from the page, the review page printed,
// and Close.
//
//   node desk_page.mjs CHROMIUM PFDESK EXPORT_FOLDER DATA_FOLDER LANG OUT_FOLDER
//
// DATA_FOLDER must be an empty folder; the page's out.txt and hand.txt are
// written into OUT_FOLDER (as the page offers them) with review.pdf. Prints
// "ok WHAT" or "FAILED WHAT: why" a case, and exits non-zero when any failed.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {addressOf, check, exitStatus, launchBrowser, text} from './desk_harness.mjs';

const [chromium, pfdesk, exportFolder, dataFolder, language, outFolder] = process.argv.slice(2);
if (!outFolder) {
  console.error('usage: node desk_page.mjs CHROMIUM PFDESK EXPORT_FOLDER DATA_FOLDER LANG OUT_FOLDER');
  process.exit(2);
}
const russian = language === 'ru';

// pfdesk from a folder that is not the data folder, so that the page asks.
const desk = spawn(pfdesk, ['--no-browser', '--lang', language], {
  cwd: path.dirname(dataFolder), stdio: ['ignore', 'pipe', 'inherit'], env: {...process.env, LC_ALL: 'C'},
});
const address = await addressOf(desk);
const ended = new Promise((resolve) => desk.on('exit', (code) => resolve(code)));

const browser = await launchBrowser(chromium, language);
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  const policyViolations = [];
  page.on('console', (message) => {
    if (/Content Security Policy/.test(message.text())) policyViolations.push(message.text());
  });
  await page.setViewport({width: 1366, height: 900});
  await page.goto(address, {waitUntil: 'load'});
  await page.waitForSelector('body[data-ready]', {timeout: 10000});
  check('the page speaks the browser\'s language', (await text(page, '#close')) === (russian ? 'Закрыть' : 'Close'),
        await text(page, '#close'));
  check('the address loses its secret', !page.url().includes('secret'), page.url());

  // The folder, asked for and typed.
  check('with no data folder the page asks for one', await page.$eval('#folder-ask', (e) => !e.hidden), 'no question');
  await page.$eval('#folder-path', (input) => { input.value = ''; });
  await page.type('#folder-path', dataFolder);
  await page.click('#folder-use');
  await page.waitForFunction(() => !document.querySelector('#folder-files').hidden, {timeout: 10000});
  // Under Wine the folder is named on its drive for the root, Z:.
  const taken = (await text(page, '#folder-name')).replace(/^Z:/, '');
  check('the folder is taken', taken === fs.realpathSync(dataFolder), await text(page, '#folder-name'));
  const listedFiles = await page.$$eval('#folder-files tbody tr', (rows) => rows.length);
  check('the folder step lists the list, twelve sheets, the settings and two outputs', listedFiles === 16,
        `${listedFiles} rows`);

  // The workbooks: picked, their roles guessed, a dry run, then written.
  const exports = fs.readdirSync(exportFolder).filter((name) => name.endsWith('.csv')).sort();
  const picker = await page.$('#import-pick');
  await picker.uploadFile(...exports.map((name) => path.join(exportFolder, name)));
  await page.waitForFunction((count) => document.querySelectorAll('#import-files tbody tr').length === count,
                             {timeout: 10000}, exports.length);
  const roles = await page.$$eval('#import-files select', (selects) => selects.map((s) => s.value));
  check('each workbook\'s role is guessed from its name',
        roles[0] === 'list' && roles.slice(1).every((role, i) => role === 'sheet-' + (i + 1)), roles.join(' '));
  await page.click('#import-dry');
  await page.waitForFunction(() => document.querySelector('#import-status').textContent !== '', {timeout: 20000});
  const dry = await page.$$eval('.import-target', (lines) => lines.map((line) => line.textContent));
  check('the dry run says which file becomes which input',
        dry.length === 13 && dry[0].includes('list.csv') && dry[0].includes('gotprog/ok/cpisok') &&
            dry[12].includes('payroll-12.csv') && dry[12].includes('zarplata/vedzar.12'),
        dry.join(' | '));
  check('the dry run writes nothing', !fs.existsSync(path.join(dataFolder, 'gotprog')), 'gotprog was made');
  // Each file's rows, those passed over and its total in pfimport's words
  // (kept for the test to hold to pfimport's own lines): October's title,
  // headings and columns' numbers above its three rows, its total below,
  // which equals their sums (25 662,00 and 3 592,68).
  const counts = await page.$$eval('.import-counts', (lines) => lines.map((line) => line.textContent));
  fs.writeFileSync(path.join(outFolder, 'import-counts.txt'), counts.map((line) => line + '\n').join(''));
  check('each file\'s rows, headings and total are told as pfimport tells them',
        counts[10] === (russian ? 'payroll-10.csv: 3 строки; пропущены: 3 заголовка, 1 итог; итог равен сумме строк'
                                : 'payroll-10.csv: 3 rows; passed over: 3 headings, 1 total; the total equals the rows\' sums'),
        counts[10]);
  check('after a clean dry run the import may be written', await page.$eval('#import-write', (b) => !b.disabled),
        await text(page, '#import-status'));
  await page.click('#import-write');
  await page.waitForFunction(() => document.querySelector('#import-status').className === 'done' &&
                                   document.querySelector('#import-write').disabled, {timeout: 20000});
  check('the import writes the inputs', fs.existsSync(path.join(dataFolder, 'gotprog/ok/cpisok')) &&
                                            fs.existsSync(path.join(dataFolder, 'zarplata/vedzar.12')),
        await text(page, '#import-status'));

  // pfimport.toml, where the columns are named by their headings: a key the
  // import does not know is refused at its line, a right text saved.
  await page.click('#columns summary');
  await page.waitForFunction(() => document.querySelectorAll('#columns-fields tbody tr').length > 0, {timeout: 10000});
  // A save's answer is its refusal or its "saved": the page takes away the
  // last save's refusal as the next one begins (the click's own handler),
  // so that neither the test nor the user takes it for this save's.
  const setColumns = async (value) => {
    await page.$eval('#columns-text', (area, value) => { area.value = value; }, value);
    await page.click('#columns-save');
    const stale = await page.$eval('#columns-problem', (problem) => problem.hidden ? '' : problem.textContent);
    await page.waitForFunction(() => !document.querySelector('#columns-problem').hidden ||
                                     !document.querySelector('#columns-saved').hidden, {timeout: 10000});
    return stale;
  };
  await setColumns('[list]\nkey = "Таб. №"\nsignature = "Подпись"\n');
  check('a key pfimport.toml does not take is refused at its line',
        (await text(page, '#columns-problem')).includes('3') && !fs.existsSync(path.join(dataFolder, 'pfimport.toml')),
        await text(page, '#columns-problem'));
  const stale = await setColumns('[list]\nkey = "Таб. №"\n');
  check('the refusal of the last save is gone once the next save begins', stale === '', stale);
  check('a right pfimport.toml is saved', fs.existsSync(path.join(dataFolder, 'pfimport.toml')) &&
                                             fs.readFileSync(path.join(dataFolder, 'pfimport.toml'), 'utf8') === '[list]\nkey = "Таб. №"\n',
        await text(page, '#columns-problem'));
  fs.rmSync(path.join(dataFolder, 'pfimport.toml'));  // the folder is compared with the programs' below

  // The employer: a wrong registration number, then the right values.
  const fillForm = async (values) => {
    for (const [field, value] of Object.entries(values)) {
      await page.$eval('#' + field, (input) => { input.value = ''; });
      await page.type('#' + field, value);
    }
    await page.click('#employer-save');
  };
  await fillForm({registration: '12-345-678901', name: 'ООО ЛУНДАР', number: '1', date: '20/01/2002'});
  await page.waitForFunction(() => !document.querySelector('#employer-problem').hidden, {timeout: 10000});
  check('a wrong registration number is refused at its field, in the settings\' words',
        await page.$eval('#registration', (input) => input.classList.contains('wrong')) &&
            /012-345-678901|NNN-NNN-NNNNNN/.test(await text(page, '#employer-problem')),
        await text(page, '#employer-problem'));
  check('nothing is saved while a value is wrong', !fs.existsSync(path.join(dataFolder, 'pfreport.toml')),
        'pfreport.toml was written');
  await fillForm({registration: '012-345-678901'});
  await page.waitForFunction(() => !document.querySelector('#employer-saved').hidden, {timeout: 10000});
  const settings = fs.readFileSync(path.join(dataFolder, 'pfreport.toml'), 'utf8');
  check('the right values are saved in pfreport.toml',
        settings === '[employer]\nregistration = "012-345-678901"\nname = "ООО ЛУНДАР"\n[pack]\nnumber = 1\n' +
                      'date = "20/01/2002"\n',
        JSON.stringify(settings));

  // The check and its filters.
  await page.click('#check-run');
  await page.waitForFunction(() => !document.querySelector('#findings').hidden, {timeout: 30000});
  const findings = await page.$$eval('#findings tbody tr', (rows) => rows.length);
  check('the check shows its findings', findings > 0, `${findings} findings`);
  // The export's one finding, at line 3 of the list, came from list.csv's
  // fifth row (a title and the headings above the first person).
  const place = await text(page, '#findings tbody tr td:nth-child(3)');
  check("a finding names the workbook's row its line came from", place.includes('list.csv') && place.includes('5'), place);
  const severities = await page.$$eval('#filter-severity option', (options) => options.map((o) => o.value).filter(Boolean));
  // Each filter's answer comes from the program: wait for it.
  const filtered = async (change) => {
    const before = await page.$eval('body', (body) => Number(body.dataset.findings || 0));
    await change();
    await page.waitForFunction((n) => Number(document.body.dataset.findings || 0) > n, {timeout: 10000}, before);
  };
  for (const severity of severities) {
    await filtered(() => page.select('#filter-severity', severity));
    const classes = await page.$$eval('#findings tbody tr', (rows) => rows.map((row) => row.className));
    check(`the severity filter (${severity}) shows that severity alone`,
          classes.length > 0 && classes.every((c) => c === severity), classes.join(' '));
  }
  await filtered(() => page.select('#filter-severity', ''));
  const codes = await page.$$eval('#filter-code option', (options) => options.map((o) => o.value).filter(Boolean));
  await filtered(() => page.select('#filter-code', codes[0]));
  const coded = await page.$$eval('#findings tbody tr td:nth-child(4)', (cells) => cells.map((c) => c.textContent));
  check('the kind filter shows that kind alone', coded.length > 0 && coded.every((c) => c.includes('[' + codes[0] + ']')),
        coded.join(' | '));
  await filtered(() => page.select('#filter-code', ''));
  await filtered(() => page.type('#filter-person', 'zzzz-nobody'));
  check('the person filter leaves out the others', (await page.$$eval('#findings tbody tr', (r) => r.length)) === 0,
        'rows shown');
  // The export's one finding is about key 103, Сидоров: found by the name in
  // any case.
  for (const name of ['сидоров', 'СИДОРОВ']) {
    await filtered(() => page.$eval('#filter-person', (input, name) => {
      input.value = name;
      input.dispatchEvent(new Event('input'));
    }, name));
    const found = await page.$$eval('#findings tbody tr td:nth-child(4)', (cells) => cells.map((c) => c.textContent));
    check(`the person filter finds ${name} whatever the case`, found.length === 1 && found[0].includes('Сидоров'),
          found.join(' | '));
  }
  await filtered(() => page.$eval('#filter-person', (input) => { input.value = ''; input.dispatchEvent(new Event('input')); }));
  const fixes = await page.$$eval('#findings tbody tr td:nth-child(5)', (cells) => cells.filter((c) => c.textContent).length);
  check('each finding says how to fix it', fixes === findings, `${fixes} of ${findings}`);
  const frame = await (await page.waitForSelector('#review')).contentFrame();
  await frame.waitForSelector('#grid', {timeout: 10000});
  const months = await frame.$$eval('#grid thead th', (headers) => headers.map((h) => h.textContent));
  check('the review page\'s grid of persons by months is shown', months.includes(russian ? 'дек' : 'Dec'), months.join(' '));

  // The report, confirmed once when errors stand.
  const errorsStanding = Number((await text(page, '#check-counts')).match(/\d+/)[0]);
  await page.click('#report-run');
  await page.waitForFunction(() => document.querySelector('#report-status').textContent ||
                                   !document.querySelector('#report-confirm').hidden, {timeout: 30000});
  if (errorsStanding > 0) {
    const asked = await text(page, '#report-confirm-text');
    check('a report with errors standing asks once, saying how many', asked.includes(String(errorsStanding)), asked);
    check('nothing is written before the answer', !fs.existsSync(path.join(dataFolder, 'out.txt')), 'out.txt made');
    await page.click('#report-confirm-yes');
  }
  await page.waitForFunction(() => document.querySelector('#report-status').textContent, {timeout: 30000});
  check('the report is made', (await page.$eval('#report-status', (p) => p.className)) === 'done',
        await text(page, '#report-status'));
  const persons = await page.$$eval('#out-table .person', (blocks) => blocks.length);
  check('out.txt is shown as a table per person', persons > 0, `${persons} persons`);
  for (const name of ['out.txt', 'hand.txt']) {
    const bytes = await page.evaluate(async (name) => {
      const response = await fetch('/api/output/' + name);
      return [...new Uint8Array(await response.arrayBuffer())];
    }, name);
    fs.writeFileSync(path.join(outFolder, name), Buffer.from(bytes));
  }

  // The report's print button prints the review page shown beside the
  // check: its frame's print() called once (recorded in place of the
  // browser's dialog, which a headless browser has not), and what it
  // prints made as a PDF.
  await page.waitForFunction(() => {
    const frame = document.querySelector('#review');
    return frame.contentWindow.location.pathname === '/api/review' && frame.contentDocument.readyState === 'complete';
  }, {timeout: 10000});
  const printed = await page.evaluate(() => {
    const frame = document.querySelector('#review');
    const calls = [];
    frame.contentWindow.print = () => calls.push(frame.contentDocument.title + ' ' + new URL(frame.contentWindow.location.href).pathname);
    document.querySelector('#report-print').click();
    return calls;
  });
  check('the print button prints the review page', printed.length === 1 && printed[0].endsWith(' /api/review'),
        JSON.stringify(printed));
  const review = await browser.newPage();
  await review.goto(new URL('/api/review', address).href, {waitUntil: 'load'});
  await review.pdf({path: path.join(outFolder, 'review.pdf'), format: 'A4', landscape: true, printBackground: true});
  await review.close();
  check('no script error on the page', errors.length === 0, errors.join('; '));
  check('nothing the page loads breaks its policy', policyViolations.length === 0, policyViolations.join('; '));

  await page.click('#close');
  await page.waitForFunction(() => !document.querySelector('#closed').hidden, {timeout: 10000});
  const code = await Promise.race([ended, new Promise((resolve) => setTimeout(() => resolve('running'), 5000))]);
  check('Close ends pfdesk', code === 0, `exit ${code}`);
} finally {
  await browser.close();
  desk.kill();
}
process.exit(exitStatus());
