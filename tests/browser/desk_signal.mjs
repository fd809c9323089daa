// pfdesk ended by a signal while an import reads an upload: the upload's
// copy in pfdesk's private folder (made in TMPDIR, which the caller sets to
// a folder of its own, empty) goes with it, as the folder itself does.
// SHEET is a large CSV payroll sheet, imported as three months in a dry
// run, so that the import is still reading when the signal comes.
//
//   TMPDIR=EMPTY_FOLDER node desk_signal.mjs PFDESK DATA_FOLDER SHEET TERM|INT|HUP
//
// Prints "ok WHAT" or "FAILED WHAT: why" a case, and exits non-zero when
// any failed.
import fs from 'node:fs';
import path from 'node:path';
import {check, exitStatus, pageSession, startDesk} from './desk_harness.mjs';

const [pfdesk, dataFolder, sheet, signal] = process.argv.slice(2);
const scratchParent = process.env.TMPDIR;
if (!signal || !scratchParent) {
  console.error('usage: TMPDIR=EMPTY_FOLDER node desk_signal.mjs PFDESK DATA_FOLDER SHEET TERM|INT|HUP');
  process.exit(2);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const {desk, address} = await startDesk(pfdesk, dataFolder, 'en');
const ended = new Promise((resolve) => desk.on('exit', (code, how) => resolve({code, how})));
try {
  const session = await pageSession(address);
  const uploaded = await session.post('/api/upload?first', fs.readFileSync(sheet),
                                      {'content-type': 'application/octet-stream', 'x-pfdesk-name': 'payroll.csv'});
  check('the sheet is uploaded', uploaded.status === 200, uploaded.status);
  const roles = [1, 2, 3].map((month) => ({upload: 0, layout: 'sheet', month}));
  const started = await session.post('/api/step/import', JSON.stringify({roles, dry: true}));
  check('the import is started', started.status === 200, started.status + ' ' + await started.text());
  // The copy stands and the import still runs: then the signal.
  const [folder] = fs.readdirSync(scratchParent);
  let copied = false, running = false;
  for (let wait = 0; wait < 2000 && !(copied && running); ++wait) {
    copied = folder !== undefined && fs.readdirSync(path.join(scratchParent, folder)).includes('input-1.csv');
    running = (await (await session.get('/api/step')).json()).running === 'import';
    if (!(copied && running)) await sleep(5);
  }
  check('the upload\'s copy stands while the import reads it', copied && running, `copied ${copied}, running ${running}`);
  desk.kill('SIG' + signal);
  const {code, how} = await ended;
  check('the signal ends pfdesk', how === 'SIG' + signal, `code ${code}, signal ${how}`);
  const left = fs.readdirSync(scratchParent);
  const inside = left.length ? fs.readdirSync(path.join(scratchParent, left[0])) : [];
  check('nothing of the private folder is left', left.length === 0, left.join(' ') + ': ' + inside.join(' '));
} finally {
  desk.kill();
}
process.exit(exitStatus());
