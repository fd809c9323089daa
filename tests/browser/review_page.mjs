// Opens a review page in the system's headless Chromium over its DevTools
// protocol (puppeteer-core, no browser of its own) and reports what the
// tests check: at a laptop's 1,366 px, the right edge of the grid's December
// header and the page's width; then prints the page to a PDF on A4
// landscape.
//
//   node review_page.mjs CHROMIUM PAGE.html OUT.pdf
//
// Prints "december-right N" and "page-width N" (CSS pixels), one a line, and
// exits non-zero on any failure.
import puppeteer from 'puppeteer-core';

const [chromium, page_, pdf] = process.argv.slice(2);
if (!pdf) {
  console.error('usage: node review_page.mjs CHROMIUM PAGE.html OUT.pdf');
  process.exit(2);
}
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu'],
});
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1366, height: 768});
  await page.goto('file://' + page_, {waitUntil: 'load'});
  const widths = await page.evaluate(() => {
    const headers = [...document.querySelectorAll('#grid thead th')];
    const december = headers.find((header) => header.textContent === 'Dec' || header.textContent === 'дек');
    return {
      december: december ? december.getBoundingClientRect().right : -1,
      page: document.documentElement.scrollWidth,
    };
  });
  console.log(`december-right ${Math.ceil(widths.december)}`);
  console.log(`page-width ${widths.page}`);
  await page.pdf({path: pdf, format: 'A4', landscape: true, printBackground: true});
} finally {
  await browser.close();
}
