// What the desk's browser scripts share: a case told as "ok WHAT" or
// "FAILED WHAT: why", pfdesk started on a data folder with its address read
// from what it prints, and the system's Chromium started in a language.
// (puppeteer-core is loaded only by a script that starts Chromium.)
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

let failures = 0;
export function check(what, good, why) {
  if (good) {
    console.log(`ok ${what}`);
  } else {
    ++failures;
    console.log(`FAILED ${what}: ${why}`);
  }
}
// The script's exit status: 1 when any case failed.
export const exitStatus = () => (failures === 0 ? 0 : 1);

// The address a started pfdesk prints, its secret and all.
export function addressOf(desk) {
  return new Promise((resolve, reject) => {
    let out = '';
    desk.stdout.on('data', (chunk) => {
      out += chunk;
      const found = out.match(/http:\/\/127\.0\.0\.1:\d+\/\?secret=[0-9a-f]+/);
      if (found) resolve(found[0]);
    });
    desk.on('exit', (code) => reject(new Error(`pfdesk ended with ${code} before its address`)));
  });
}

// pfdesk in dataFolder, its texts in language, and its address.
export async function startDesk(pfdesk, dataFolder, language) {
  const desk = spawn(pfdesk, ['--no-browser', '-C', dataFolder, '--lang', language], {stdio: ['ignore', 'pipe', 'inherit']});
  return {desk, address: await addressOf(desk)};
}

// A tab of browser at the desk's address, once the page is ready.
export async function openPage(browser, address) {
  const page = await browser.newPage();
  await page.goto(address, {waitUntil: 'load'});
  await page.waitForSelector('body[data-ready]', {timeout: 10000});
  return page;
}

// The page's session as a program other than a browser holds it: the
// secret exchanged for the cookie, the token read from the page; post()
// sends what the page sends, as the page's origin.
export async function pageSession(address) {
  const origin = new URL(address).origin;
  const exchanged = await fetch(address, {redirect: 'manual'});
  const cookie = (exchanged.headers.get('set-cookie') || '').split(';')[0];
  const page = await (await fetch(origin + '/', {headers: {cookie}})).text();
  const token = (page.match(/name="pfdesk-token" content="([^"]*)"/) || [])[1];
  const post = (target, body, headers = {}) => fetch(origin + target, {
    method: 'POST', body,
    headers: {cookie, origin, 'x-pfdesk-token': token, 'content-type': 'application/json', ...headers},
  });
  const get = (target) => fetch(origin + target, {headers: {cookie}});
  return {post, get};
}

// Chromium headless, its language the browser's language the page follows.
export async function launchBrowser(chromium, language) {
  const {default: puppeteer} = await import('puppeteer-core');
  return puppeteer.launch({executablePath: chromium, headless: true,
                           args: ['--no-sandbox', '--disable-gpu', `--lang=${language === 'ru' ? 'ru-RU' : 'en-US'}`]});
}

export const text = (page, selector) => page.$eval(selector, (element) => element.textContent);

// The page's dry run of the import asked for, its status once it is told.
export async function dryRun(page) {
  await page.$eval('#import-status', (status) => { status.textContent = ''; });
  await page.click('#import-dry');
  await page.waitForFunction(() => document.querySelector('#import-status').textContent !== '', {timeout: 60000});
}

// The import written from the page, and a case: the list and the twelve
// months stand in dataFolder.
export async function writeTheYear(page, dataFolder) {
  await page.click('#import-write');
  await page.waitForFunction(() => document.querySelector('#import-write').disabled &&
                                   /written|записаны/.test(document.querySelector('#import-status').textContent), {timeout: 60000});
  const written = ['gotprog/ok/cpisok'].concat([...Array(12).keys()].map((i) => `zarplata/vedzar.${i + 1}`));
  const missing = written.filter((file) => !fs.existsSync(path.join(dataFolder, file)));
  check('the list and the twelve months are written', missing.length === 0,
        missing.join(', ') + ' ' + await text(page, '#import-status'));
}
