// pfdesk's page: the year's steps, each a call to the program that runs it
// (POST /api/step/NAME, then GET /api/step until it is done). Loads nothing
// from elsewhere; every word comes from the program's tables (/api/texts).
'use strict';

const token = document.querySelector('meta[name="pfdesk-token"]').content;
let texts = {words: {}, months: []};
let language = 'en';
let lastCheck = null;
let lastReport = null;

const $ = (id) => document.getElementById(id);

function word(key, ...values) {
  const forms = texts.words[key];
  let text = forms ? forms[language === 'ru' ? 1 : 0] : key;
  values.forEach((value, i) => { text = text.split('{' + (i + 1) + '}').join(String(value)); });
  return text;
}

function applyWords() {
  document.documentElement.lang = language;
  for (const element of document.querySelectorAll('[data-word]')) element.textContent = word(element.dataset.word);
  document.title = word('title');
}

async function post(path, body) {
  const response = await fetch(path, {
    method: 'POST',
    headers: {'Content-Type': 'application/json', 'X-Pfdesk-Token': token},
    body: JSON.stringify(body || {}),
    credentials: 'same-origin',
  });
  return {status: response.status, value: await response.json().catch(() => null)};
}

async function state() {
  const response = await fetch('/api/step', {credentials: 'same-origin'});
  return response.json();
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs a step and waits for its answer, showing its progress meanwhile.
// The program runs one step at a time and refuses another meanwhile, so
// the page's own steps go one after another: one asked for while another
// runs (the folder shown again after a save, a click meanwhile) waits for
// it, and is not refused as busy.
let stepsBefore = Promise.resolve();

function runStep(name, body) {
  const answer = stepsBefore.then(() => runStepNow(name, body));
  stepsBefore = answer.catch(() => {});
  return answer;
}

async function runStepNow(name, body) {
  const started = await post('/api/step/' + name, Object.assign({lang: language}, body || {}));
  if (started.status !== 200) {
    if (started.value && started.value.noFolder) {
      showFolderAsk();
      return {problem: started.value.problem};
    }
    // A request the program refused as wrong says why; else another step runs.
    return {problem: started.status === 400 && started.value ? started.value.problem : word('busy')};
  }
  const serial = started.value.serial;
  const busy = $('busy');
  busy.hidden = false;
  busy.textContent = word('working');
  const began = Date.now();
  try {
    for (let wait = 20; ; wait = Math.min(wait * 2, 200)) {
      const now = await state();
      if (now.serial === serial && !now.running) return now.result || {};
      const seconds = Math.floor((Date.now() - began) / 1000);
      if (seconds > 0) busy.textContent = word('working') + ' ' + word('seconds', seconds);
      // The rows read so far of the month the step reads, in the program's words.
      const rows = now.progress && now.progress.text ? now.progress.text : '';
      if (rows) busy.textContent = word('working') + ' ' + rows;
      if (name === 'import' && now.progress && now.progress.file > 0) {
        const reading = roles()[now.progress.file - 1];
        if (reading && roles().every((role) => role.layout !== 'workbook')) {
          busy.textContent = word('working') + ' ' +
              word('progressFile', uploads[reading.upload].name + (reading.sheet ? ':' + reading.sheet : '')) +
              (rows ? ', ' + rows : '');
        }
      }
      await sleep(wait);
    }
  } finally {
    busy.hidden = true;
  }
}

function cell(row, text, className) {
  const td = document.createElement('td');
  td.textContent = text === undefined || text === null ? '' : String(text);
  if (className) td.className = className;
  row.appendChild(td);
  return td;
}

function clear(element) {
  while (element.firstChild) element.removeChild(element.firstChild);
}

function showProblem(element, problem) {
  element.hidden = !problem;
  element.textContent = problem || '';
}

// The folder step.
function showFolder(answer) {
  showProblem($('folder-problem'), answer.problem);
  if (answer.problem) return;
  $('folder-ask').hidden = true;
  $('folder-name').textContent = answer.folder;
  const body = $('folder-files').querySelector('tbody');
  clear(body);
  for (const file of answer.files) {
    const row = document.createElement('tr');
    row.className = file.exists ? 'present' : 'missing';
    cell(row, file.path || file.name);
    const kind = {list: 'kindList', sheet: 'kindSheet', settings: 'kindSettings', output: 'kindOutput'}[file.kind];
    cell(row, file.kind === 'sheet' ? word(kind) + ', ' + (texts.months[file.month] || [])[language === 'ru' ? 1 : 0]
                                    : word(kind));
    if (file.exists) {
      cell(row, file.size, 'number');
      cell(row, new Date(file.modified * 1000).toLocaleString(language === 'ru' ? 'ru-RU' : 'en-GB'));
      cell(row, file.rows === undefined ? '' : file.rows, 'number');
    } else {
      cell(row, file.problem || word('missing'));
      cell(row, '');
      cell(row, '');
    }
    body.appendChild(row);
  }
  $('folder-files').hidden = false;
}

async function loadFolder() {
  showFolder(await runStep('folder'));
}

async function showChoices(under) {
  const answer = await runStep('folders', {under: under || ''});
  showProblem($('folder-problem'), answer.problem);
  $('folder-under').textContent = answer.under || '';
  $('folder-up').dataset.under = answer.parent || '';
  if (!$('folder-path').value) $('folder-path').value = answer.under || '';
  const list = $('folder-choices');
  clear(list);
  for (const name of answer.folders || []) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = name;
    const path = (answer.under.endsWith('/') ? answer.under : answer.under + '/') + name;
    button.addEventListener('click', () => {
      $('folder-path').value = path;
      showChoices(path);
    });
    item.appendChild(button);
    list.appendChild(item);
  }
}

function showFolderAsk() {
  $('folder-ask').hidden = false;
  showChoices($('folder-path').value);
}

async function useFolder() {
  const answer = await runStep('choose', {path: $('folder-path').value});
  showFolder(answer);
  if (!answer.problem) await loadEmployer();
}

// The workbooks step: files dropped or picked go to the program's memory,
// each with the role its name suggests, which the user may change.
// A workbook whose name suggests nothing is given whole: its sheets become
// the list and the months by what they name, as pfimport's FILE alone.
// Once a dry run has told a workbook's sheets, each sheet's role may be
// picked (or the sheet passed over), as pfimport's --list FILE:SHEET and
// --month N FILE:SHEET give them: the workbook's role is then 'sheets'.
let uploads = [];  // {name, size, role: 'list' | 'sheet' | 'workbook' | 'sheets' | '', month,
                   //  sheets: its sheets' names, planned: each sheet's role in the last plan,
                   //  picks: each sheet's role as picked ('list', 'sheet-N', '' passed over)}

const monthWords = [
  ['jan', 'янв'], ['feb', 'фев'], ['mar', 'мар'], ['apr', 'апр'], ['may', 'май', 'мая'], ['jun', 'июн'],
  ['jul', 'июл'], ['aug', 'авг'], ['sep', 'сен'], ['oct', 'окт'], ['nov', 'ноя'], ['dec', 'дек'],
];

function guessRole(name) {
  const lower = name.toLowerCase();
  if (/list|spis|список|сотрудн|работн|персонал|cpisok/.test(lower)) return {role: 'list', month: 0};
  for (let month = 0; month < 12; ++month) {
    if (monthWords[month].some((w) => lower.includes(w))) return {role: 'sheet', month: month + 1};
  }
  const number = lower.match(/(?:^|[^0-9])(0?[1-9]|1[0-2])(?:[^0-9]|$)/);
  if (number) return {role: 'sheet', month: Number(number[1])};
  if (/\.(xlsx|xlsm|ods)$/.test(lower)) return {role: 'workbook', month: 0};
  return {role: '', month: 0};
}

async function takeFiles(files) {
  const list = [...files];
  if (list.length === 0) return;
  uploads = [];
  for (let i = 0; i < list.length; ++i) {
    const file = list[i];
    const response = await fetch('/api/upload' + (i === 0 ? '?first' : ''), {
      method: 'POST',
      headers: {'Content-Type': 'application/octet-stream', 'X-Pfdesk-Token': token,
                'X-Pfdesk-Name': encodeURIComponent(file.name)},
      body: await file.arrayBuffer(),
      credentials: 'same-origin',
    });
    if (response.status !== 200) {
      const limits = texts.limits || {};
      $('import-status').textContent = response.status === 413
          ? word('uploadTooLarge', file.name, limits.files, limits.fileMegabytes, limits.totalMegabytes)
          : word('uploadFailed', file.name, response.status);
      $('import-status').className = 'problem';
      clear($('import-plan'));
      $('import-files').hidden = true;
      $('import-dry').disabled = true;
      $('import-write').disabled = true;
      uploads = [];
      return;
    }
    const answer = await response.json();
    uploads[answer.upload] = Object.assign({name: file.name, size: file.size}, guessRole(file.name));
  }
  $('import-status').textContent = '';
  showUploads();
}

// The roles a select offers: a file's (whole: wholeFile) or a sheet's.
function roleOptions(select, wholeFile, sheets) {
  clear(select);
  const add = (value, text) => {
    const option = document.createElement('option');
    option.value = value;
    option.textContent = text;
    select.appendChild(option);
  };
  add('', word('roleNone'));
  if (wholeFile) add('workbook', word('roleWorkbook'));
  if (wholeFile && sheets) add('sheets', word('roleSheets'));
  add('list', word('roleList'));
  for (let month = 1; month <= 12; ++month) add('sheet-' + month, word('roleSheet', texts.months[month][language === 'ru' ? 1 : 0]));
}

const hasSheets = (upload) => Boolean(upload.sheets && upload.sheets.length > 1);

// The files dropped, each with its role, and below a workbook of many
// sheets each sheet with its own; the plan shown stays.
function renderUploads() {
  const body = $('import-files').querySelector('tbody');
  clear(body);
  uploads.forEach((upload, index) => {
    const row = document.createElement('tr');
    cell(row, upload.name);
    cell(row, upload.size, 'number');
    const select = document.createElement('select');
    select.dataset.upload = index;
    roleOptions(select, true, hasSheets(upload));
    select.value = upload.role === 'list' || upload.role === 'workbook' || upload.role === 'sheets' ? upload.role
                 : upload.role === 'sheet' ? 'sheet-' + upload.month : '';
    select.addEventListener('change', () => {
      const value = select.value;
      upload.role = value.startsWith('sheet-') ? 'sheet' : value;
      upload.month = value.startsWith('sheet-') ? Number(value.slice(6)) : 0;
      if (value === 'sheets') upload.picks = Object.assign({}, upload.planned);
      $('import-write').disabled = true;
      renderUploads();
    });
    row.appendChild(document.createElement('td')).appendChild(select);
    body.appendChild(row);
    if (!hasSheets(upload)) return;
    for (const sheet of upload.sheets) {
      const sheetRow = document.createElement('tr');
      sheetRow.className = 'sheet';
      cell(sheetRow, word('importSheetRow', sheet));
      cell(sheetRow, '');
      const pick = document.createElement('select');
      pick.dataset.book = index;
      pick.dataset.sheet = sheet;
      roleOptions(pick, false, false);
      pick.value = (upload.role === 'sheets' ? upload.picks : upload.planned)[sheet] || '';
      pick.addEventListener('change', () => {
        if (upload.role !== 'sheets') upload.picks = Object.assign({}, upload.planned);
        upload.role = 'sheets';
        upload.picks[sheet] = pick.value;
        $('import-write').disabled = true;
        renderUploads();
      });
      sheetRow.appendChild(document.createElement('td')).appendChild(pick);
      body.appendChild(sheetRow);
    }
  });
  $('import-files').hidden = uploads.length === 0;
}

function showUploads() {
  renderUploads();
  $('import-dry').disabled = uploads.length === 0;
  $('import-write').disabled = true;
  clear($('import-plan'));
}

// What the import is asked to do: a role a file, or a role a sheet picked.
function roles() {
  return uploads.flatMap((upload, index) => {
    if (upload.role !== 'sheets') return upload.role ? [{upload: index, layout: upload.role, month: upload.month}] : [];
    return upload.sheets.filter((sheet) => upload.picks[sheet]).map((sheet) => {
      const value = upload.picks[sheet];
      return value === 'list' ? {upload: index, layout: 'list', month: 0, sheet}
                              : {upload: index, layout: 'sheet', month: Number(value.slice(6)), sheet};
    });
  });
}

// The sheets of each workbook, and the role the plan gave each, offered to
// be picked anew.
function takeSheets(answer) {
  for (const book of answer.books || []) {
    const upload = uploads[book.upload];
    if (!upload) continue;
    upload.sheets = book.sheets;
    upload.planned = {};
    for (const input of (answer.plan || {inputs: []}).inputs) {
      if (input.upload === book.upload) upload.planned[input.sheet] = input.list ? 'list' : 'sheet-' + input.month;
    }
  }
  if ((answer.books || []).length) renderUploads();
}

function showImport(answer) {
  const plan = $('import-plan');
  clear(plan);
  const status = $('import-status');
  if (answer.problem) {
    status.textContent = answer.problem;
    status.className = 'problem';
    return;
  }
  // Which file and sheet becomes which input, the sheets passed over, and
  // what keeps the inputs from being told apart: before any row is read.
  const planned = answer.plan || {inputs: [], passedOver: [], problems: []};
  if (planned.inputs.length || planned.passedOver.length || planned.problems.length) {
    const list = document.createElement('ul');
    list.id = 'import-planned';
    for (const input of planned.inputs) {
      const item = list.appendChild(document.createElement('li'));
      item.textContent = input.found ? word('importPlannedFound', input.input, input.target, input.found)
                                     : word('importPlanned', input.input, input.target);
      item.className = 'planned';
    }
    for (const sheet of planned.passedOver) {
      const item = list.appendChild(document.createElement('li'));
      item.textContent = word('importPassedOver', sheet);
      item.className = 'passed-over';
    }
    for (const problem of planned.problems) {
      const item = list.appendChild(document.createElement('li'));
      item.textContent = problem;
      item.className = 'problem';
    }
    plan.appendChild(list);
  }
  for (const file of answer.files || []) {
    const block = document.createElement('div');
    block.className = 'import-file' + (file.refused ? ' refused' : '');
    const line = (text, className) => {
      const p = document.createElement('p');
      p.textContent = text;
      if (className) p.className = className;
      block.appendChild(p);
      return p;
    };
    line(word('importBecomes', file.input, file.target)).className = 'import-target';
    if (file.failure) line(file.failure, 'problem');
    if (file.form) line(word('importForm', file.form));
    if (file.columns) line(word('importColumns', file.columns));
    line(file.counts, 'import-counts');
    if (file.changes.length) {
      const list = document.createElement('ul');
      for (const change of file.changes) list.appendChild(document.createElement('li')).textContent = change;
      block.appendChild(list);
    }
    // Each refusal at its place as the workbook names it, where the import
    // told one; else at its row.
    let places = (answer.places || []).filter((p) => p.file === file.input);
    if (places.length === 0) places = file.problems.map((p) => ({place: file.input + ':' + p.line, what: p.what}));
    if (places.length) {
      line(word('importRefusals'), 'problem');
      const list = document.createElement('ul');
      list.className = 'problem import-problems';
      for (const place of places.slice(0, 200)) {
        list.appendChild(document.createElement('li')).textContent = place.place + ': ' + place.what;
      }
      block.appendChild(list);
    }
    plan.appendChild(block);
  }
  if (answer.sheetsLeft && answer.sheetsLeft.length) {
    const p = document.createElement('p');
    p.textContent = word('importSheetsLeft', answer.sheetsLeft.join(', '));
    plan.appendChild(p);
  }
  const done = answer.status === 'written' || answer.status === 'wouldWrite';
  status.className = done ? 'done' : 'problem';
  status.textContent = answer.status === 'written' ? word('importWritten')
                     : answer.status === 'wouldWrite' ? word('importWouldWrite')
                     : answer.status === 'nothing' ? word('importNothing')
                     : answer.failure || (planned.problems.length ? word('importPlanRefused') : word('importRefused'));
  $('import-write').disabled = answer.status !== 'wouldWrite';
  if (answer.columnsTold) {
    const told = plan.insertBefore(document.createElement('p'), plan.firstChild);
    told.id = 'import-columns-told';
    told.className = answer.columnsSaved ? 'done' : '';
    told.textContent = answer.columnsTold;
  }
}

async function loadColumns() {
  const answer = await runStep('columns');
  if (answer.problem) return;
  $('columns-text').value = answer.text;
  const body = $('columns-fields').querySelector('tbody');
  clear(body);
  for (const field of answer.fields) {
    const row = document.createElement('tr');
    cell(row, field.key);
    cell(row, field.words);
    body.appendChild(row);
  }
}

async function saveColumns() {
  $('columns-saved').hidden = true;
  showProblem($('columns-problem'), '');  // the last save's refusal is not this one's
  const answer = await runStep('save-columns', {text: $('columns-text').value});
  showProblem($('columns-problem'), answer.problem ? word('columnsLine', answer.line, answer.problem) : '');
  if (answer.saved) {
    $('columns-saved').hidden = false;
    $('columns-saved').textContent = word('saved', answer.saved);
    $('import-write').disabled = true;
  }
}

async function dryImport() {
  const answer = await runStep('import', {roles: roles(), dry: true});
  takeSheets(answer);
  showImport(answer);
}

async function writeImport() {
  const answer = await runStep('import', {roles: roles(), dry: false, saveColumns: $('import-save-columns').checked});
  showImport(answer);
  $('import-write').disabled = true;
  if (answer.status === 'written') {
    uploads = [];
    $('import-files').hidden = true;
    $('import-dry').disabled = true;
    await loadFolder();
  }
}

// The employer step.
const employerFields = ['registration', 'name', 'number', 'date'];

async function loadEmployer() {
  const answer = await runStep('employer');
  showProblem($('employer-problem'), answer.problem);
  $('employer-note').textContent = answer.problem ? '' : answer.fromFile ? answer.path : word('builtIn');
  if (answer.problem) return;
  for (const field of employerFields) $(field).value = answer[field] === undefined ? '' : String(answer[field]);
}

async function saveEmployer(event) {
  event.preventDefault();
  const form = {};
  for (const field of employerFields) {
    form[field] = $(field).value;
    $(field).classList.remove('wrong');
  }
  $('employer-saved').hidden = true;
  showProblem($('employer-problem'), '');  // the last save's refusal is not this one's
  const answer = await runStep('save-employer', form);
  showProblem($('employer-problem'), answer.problem);
  if (answer.problem) {
    if (answer.field) $(answer.field).classList.add('wrong');
    return;
  }
  $('employer-saved').hidden = false;
  $('employer-saved').textContent = word('saved', answer.saved);
  loadFolder();
}

// The check step: the program keeps the check, and the page asks it for
// the findings that pass the filter, a page of them at a time.
function fillSelect(select, values, label) {
  const chosen = select.value;
  clear(select);
  const all = document.createElement('option');
  all.value = '';
  all.textContent = word('all');
  select.appendChild(all);
  for (const value of values) {
    const option = document.createElement('option');
    option.value = value;
    option.textContent = label ? label(value) : value;
    select.appendChild(option);
  }
  select.value = values.includes(chosen) ? chosen : '';
}

let findingsAsked = 0;

async function showFindings() {
  if (!lastCheck || lastCheck.counts === undefined) return;
  const asked = ++findingsAsked;
  const query = new URLSearchParams({
    severity: $('filter-severity').value, code: $('filter-code').value, file: $('filter-file').value,
    person: $('filter-person').value.trim(),
  });
  const response = await fetch('/api/findings?' + query, {credentials: 'same-origin'});
  if (!response.ok) return;  // no check kept: another is running
  const answer = await response.json();
  if (asked !== findingsAsked) return;  // a later filter's answer is coming
  const body = $('findings').querySelector('tbody');
  clear(body);
  for (const finding of answer.findings) {
    const row = document.createElement('tr');
    row.className = finding.severity;
    cell(row, word(finding.severity));
    cell(row, finding.file);
    const place = cell(row, finding.line === null ? '' : finding.line, 'number');
    if (finding.source) place.appendChild(document.createElement('div')).textContent = finding.source;
    const what = cell(row, finding.text + ' [' + finding.code + ']');
    if (finding.decoded !== undefined) {
      const line = document.createElement('code');
      line.className = 'line';
      line.textContent = finding.decoded;
      what.appendChild(line);
    }
    cell(row, finding.fix || '');
    body.appendChild(row);
  }
  $('findings').hidden = false;
  const changed = answer.changed || [];
  $('check-changed').hidden = changed.length === 0;
  $('check-changed').textContent = changed.length ? word('changedSince', changed.join(', ')) : '';
  $('check-shown').textContent = word('shown', answer.findings.length, answer.total);
  document.body.dataset.findings = String(asked);
}

function showCheck(answer) {
  lastCheck = answer;
  showProblem($('check-told'), answer.problem || answer.stop);
  if (answer.counts === undefined) return;
  const counts = answer.counts;
  $('check-counts').textContent = word('counts', counts.errors, counts.warnings, counts.notes);
  fillSelect($('filter-severity'), answer.severities, word);
  const summaries = Object.fromEntries(answer.kinds.map((kind) => [kind.code, kind.summary]));
  fillSelect($('filter-code'), answer.kinds.map((kind) => kind.code), (code) => code + ' ' + summaries[code]);
  fillSelect($('filter-file'), answer.files.map((file) => file.path));
  $('check-filters').hidden = false;
  showFindings();
  $('review-heading').hidden = false;
  $('review').hidden = false;
  $('review').src = '/api/review?n=' + Date.now();
}

async function runCheck() {
  showCheck(await runStep('check'));
}

// The report step.
function splitLine(line) {
  const fields = [];
  let field = '', quoted = false;
  for (const c of line) {
    if (c === '"') quoted = !quoted;
    else if (c === ',' && !quoted) { fields.push(field); field = ''; }
    else field += c;
  }
  fields.push(field);
  return fields;
}

// out.txt as a table per person: the person's line, then a row a month.
function showOut(text) {
  const holder = $('out-table');
  clear(holder);
  const lines = text.split('\r\n');
  let table = null;
  let shown = 0;
  for (const line of lines) {
    const fields = splitLine(line);
    if (fields[0] === 'ИНДС') {
      if (++shown > 300) break;
      const block = document.createElement('div');
      block.className = 'person';
      const title = document.createElement('p');
      title.textContent = fields[1] + '. ' + fields[5] + ' ' + fields[6] + ' ' + fields[7] + ', ' + fields[3];
      block.appendChild(title);
      table = document.createElement('table');
      const head = document.createElement('tr');
      for (const key of ['month', 'first', 'second']) {
        const th = document.createElement('th');
        th.textContent = word(key);
        head.appendChild(th);
      }
      table.appendChild(head);
      block.appendChild(table);
      holder.appendChild(block);
    } else if (fields[0] === 'НЧСЛ' && table) {
      const row = document.createElement('tr');
      cell(row, (texts.months[Number(fields[1])] || [fields[1], fields[1]])[language === 'ru' ? 1 : 0]);
      cell(row, fields[2], 'number');
      cell(row, fields[3], 'number');
      table.appendChild(row);
    } else if (fields[0] === 'СТАЖ' && table) {
      const row = document.createElement('tr');
      cell(row, word('period'));
      const period = cell(row, fields.slice(1).join(' '));
      period.colSpan = 2;
      table.appendChild(row);
    }
  }
  $('out-heading').hidden = false;
}

function showReport(answer) {
  lastReport = answer;
  $('report-confirm').hidden = true;
  if (answer.confirm) {
    $('report-confirm').hidden = false;
    $('report-confirm-text').textContent = word('confirm', answer.confirm);
    $('report-confirm-yes').dataset.errors = answer.confirm;
    return;
  }
  if (answer.problem) {
    $('report-status').textContent = answer.problem;
    return;
  }
  $('report-status').textContent = word(answer.status === 0 ? 'reportDone' : 'reportFailed', answer.status);
  $('report-status').className = answer.status === 0 ? 'done' : 'problem';
  $('report-told').hidden = !answer.told;
  $('report-told').textContent = answer.told || '';
  $('report-summary').hidden = !answer.summary;
  $('report-summary').textContent = answer.summary || '';
  $('report-files').hidden = answer.out === undefined;
  $('download-out').textContent = word('download', 'out.txt');
  $('download-hand').textContent = word('download', 'hand.txt');
  if (answer.out !== undefined) showOut(answer.out);
  $('hand-heading').hidden = answer.hand === undefined;
  $('hand-text').hidden = answer.hand === undefined;
  $('hand-text').textContent = answer.hand === '' ? word('handEmpty') : answer.hand || '';
}

async function runReport(confirmErrors) {
  const answer = await runStep('report', confirmErrors ? {confirmErrors: Number(confirmErrors)} : {});
  showReport(answer);
  if (!answer.confirm && !answer.problem) await loadFolder();
}

function printReview() {
  const frame = $('review');
  if (!frame.hidden && frame.contentWindow) frame.contentWindow.print();
}

async function close() {
  await post('/api/close');
  $('closed').hidden = false;
}

function switchLanguage() {
  language = language === 'ru' ? 'en' : 'ru';
  try { localStorage.setItem('pfdesk-language', language); } catch (e) { /* private mode */ }
  applyWords();
  if (lastCheck) showCheck(lastCheck);
  if (lastReport) showReport(lastReport);
  if (uploads.length) renderUploads();
}

async function start() {
  texts = await (await fetch('/api/texts', {credentials: 'same-origin'})).json();
  let stored = null;
  try { stored = localStorage.getItem('pfdesk-language'); } catch (e) { /* private mode */ }
  const asked = new URLSearchParams(location.search).get('lang');
  language = asked || stored || ((navigator.language || '').toLowerCase().startsWith('ru') ? 'ru' : texts.language);
  applyWords();
  $('language').addEventListener('click', switchLanguage);
  $('close').addEventListener('click', close);
  $('folder-use').addEventListener('click', useFolder);
  $('folder-up').addEventListener('click', () => showChoices($('folder-up').dataset.under));
  $('folder-refresh').addEventListener('click', loadFolder);
  $('folder-change').addEventListener('click', showFolderAsk);
  $('employer-form').addEventListener('submit', saveEmployer);
  $('import-pick').addEventListener('change', () => takeFiles($('import-pick').files));
  const drop = $('import-drop');
  drop.addEventListener('dragover', (event) => { event.preventDefault(); drop.classList.add('over'); });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    takeFiles(event.dataTransfer.files);
  });
  $('import-dry').addEventListener('click', dryImport);
  $('import-write').addEventListener('click', writeImport);
  $('columns').addEventListener('toggle', () => { if ($('columns').open) loadColumns(); });
  $('columns-save').addEventListener('click', saveColumns);
  $('check-run').addEventListener('click', runCheck);
  for (const id of ['filter-severity', 'filter-code', 'filter-file']) $(id).addEventListener('change', showFindings);
  let typing = null;
  $('filter-person').addEventListener('input', () => {
    clearTimeout(typing);
    typing = setTimeout(showFindings, 150);
  });
  $('report-run').addEventListener('click', () => runReport(0));
  $('report-confirm-yes').addEventListener('click', () => runReport($('report-confirm-yes').dataset.errors));
  $('report-print').addEventListener('click', printReview);
  const now = await state();
  if (now.folderChosen) {
    await loadFolder();
    await loadEmployer();
  } else {
    $('folder-name').textContent = word('folderNone');
    showFolderAsk();
  }
  document.body.dataset.ready = 'true';
}

start();
