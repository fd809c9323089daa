// pfdesk's page on a data folder, timed in the system's headless Chromium:
// from opening the address to the page's first view (the folder's files
// listed), and from asking for the check to its findings shown; then the
// peak memory of pfdesk's process (Linux's VmHWM).
//
//   node desk_bench.mjs CHROMIUM PFDESK DATA_FOLDER
//
// Prints "first-view-ms N", "check-ms N" and "pfdesk-peak-kb N".
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';

const require = createRequire(new URL('../tests/browser/', import.meta.url));
const puppeteer = require('puppeteer-core');
const [chromium, pfdesk, folder] = process.argv.slice(2);
const desk = spawn(pfdesk, ['--no-browser', '-C', folder, '--lang', 'en'], {stdio: ['ignore', 'pipe', 'inherit']});
const address = await new Promise((resolve) => {
  let out = '';
  desk.stdout.on('data', (chunk) => {
    out += chunk;
    const found = out.match(/http:\/\/127\.0\.0\.1:\d+\/\?secret=[0-9a-f]+/);
    if (found) resolve(found[0]);
  });
});
const browser = await puppeteer.default.launch({executablePath: chromium, headless: true, args: ['--no-sandbox', '--disable-gpu']});
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1366, height: 900});
  await page.goto('about:blank');
  let began = Date.now();
  await page.goto(address, {waitUntil: 'domcontentloaded'});
  await page.waitForSelector('body[data-ready]', {timeout: 60000});
  console.log(`first-view-ms ${Date.now() - began}`);
  began = Date.now();
  await page.click('#check-run');
  await page.waitForSelector('#findings:not([hidden])', {timeout: 120000});
  console.log(`check-ms ${Date.now() - began}`);
  const status = fs.readFileSync(`/proc/${desk.pid}/status`, 'utf8');
  console.log(`pfdesk-peak-kb ${status.match(/VmHWM:\s+(\d+)/)[1]}`);
} finally {
  await browser.close();
  desk.kill();
}
