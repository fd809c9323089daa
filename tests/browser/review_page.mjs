// Opens a review page in the system's headless Chromium over its DevTools
// protocol (puppeteer-core, no browser of its own) and reports what the
// tests check: at a laptop's 1,366 px, the right edge of the grid's December
// header and the page's width, what the name cells show, the money of the
// cells that leave money out and the employer's labelled fields; then prints
// the page to a PDF on A4 landscape.
//
//   node review_page.mjs CHROMIUM PAGE.html OUT.pdf
//
// Prints, one a line: "december-right N" and "page-width N" (CSS pixels);
// "names-cut N", the name cells whose text does not fit them; "name TEXT"
// for each name cell as shown; "left-out TEXT" for each cell with money left
// out, its money's text as shown; "employer LABEL=VALUE" for each field of
// the employer's block. Exits non-zero on any failure.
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
  const shown = await page.evaluate(() => {
    const names = [...document.querySelectorAll('#grid td.name')];
    return {
      // A cell cut short shows less than it holds: its content is wider or
      // taller than its box, or hidden.
      cut: names.filter((cell) => cell.scrollWidth > cell.clientWidth || cell.scrollHeight > cell.clientHeight).length,
      names: names.map((cell) => cell.innerText.replace(/\s+/g, ' ').trim()),
      leftOut: [...document.querySelectorAll('#grid td.cell .lost')].map((money) => money.innerText.replace(/\n/g, ' / ')),
      employer: [...document.querySelectorAll('#employer div')].map(
          (field) => `${field.querySelector('dt').innerText}=${field.querySelector('dd').innerText}`),
    };
  });
  console.log(`names-cut ${shown.cut}`);
  for (const name of shown.names) console.log(`name ${name}`);
  for (const money of shown.leftOut) console.log(`left-out ${money}`);
  for (const field of shown.employer) console.log(`employer ${field}`);
  await page.pdf({path: pdf, format: 'A4', landscape: true, printBackground: true});
} finally {
  await browser.close();
}
