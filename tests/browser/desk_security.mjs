// The security table of pfdesk, against a running pfdesk on loopback: each
// request another page or program could make is refused, and a client that
// holds a connection open byte by byte, or sends garbage, keeps nobody else
// from being served.
//
//   node desk_security.mjs PFDESK DATA_FOLDER
//
// Prints one line "ok WHAT" or "FAILED WHAT: why" a case, and exits non-zero
// when any failed.
import {spawn} from 'node:child_process';
import net from 'node:net';
import {addressOf, check, exitStatus} from './desk_harness.mjs';

const [pfdesk, folder] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node desk_security.mjs PFDESK DATA_FOLDER');
  process.exit(2);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Starts pfdesk and waits for the address it prints: its port and secret.
async function start(args) {
  const child = spawn(pfdesk, ['--no-browser', ...args], {stdio: ['ignore', 'pipe', 'inherit'], env: {...process.env, LC_ALL: 'C'}});
  const address = new URL(await addressOf(child));
  return {child, port: Number(address.port), secret: address.searchParams.get('secret')};
}

// One request as raw bytes on a connection of its own; the response's
// status, headers (names in lower case) and body.
function raw(port, text, {host = '127.0.0.1'} = {}) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, host);
    const chunks = [];
    socket.setTimeout(15000, () => socket.destroy(new Error('timed out')));
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('close', () => {
      const response = Buffer.concat(chunks).toString('latin1');
      const [head, ...rest] = response.split('\r\n\r\n');
      const lines = head.split('\r\n');
      const status = Number((lines[0].match(/^HTTP\/1\.1 (\d+)/) || [])[1] || 0);
      const headers = {};
      for (const line of lines.slice(1)) {
        const colon = line.indexOf(':');
        if (colon > 0) headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
      }
      resolve({status, headers, body: rest.join('\r\n\r\n')});
    });
    socket.write(text);
  });
}

function request(port, method, target, headers = {}, body = '') {
  const lines = [`${method} ${target} HTTP/1.1`];
  const all = {Host: `127.0.0.1:${port}`, Connection: 'close', ...headers};
  if (body || method === 'POST') all['Content-Length'] = Buffer.byteLength(body);
  for (const [name, value] of Object.entries(all)) if (value !== null) lines.push(`${name}: ${value}`);
  return raw(port, lines.join('\r\n') + '\r\n\r\n' + body);
}

const desk = await start(['-C', folder]);
const {port, secret} = desk;
try {
  // The secret, once, for the cookie.
  const noSecret = await request(port, 'GET', '/');
  check('no secret is refused', noSecret.status === 403, `status ${noSecret.status}`);
  const wrong = await request(port, 'GET', '/?secret=' + secret.replace(/.$/, (c) => (c === '0' ? '1' : '0')));
  check('a wrong secret is refused', wrong.status === 403 && !wrong.headers['set-cookie'], `status ${wrong.status}`);
  const exchange = await request(port, 'GET', '/?secret=' + secret);
  const cookie = (exchange.headers['set-cookie'] || '').split(';')[0];
  check('the secret gives an HttpOnly, SameSite=Strict cookie',
        exchange.status === 303 && /HttpOnly/.test(exchange.headers['set-cookie']) &&
            /SameSite=Strict/.test(exchange.headers['set-cookie']),
        `status ${exchange.status}, ${exchange.headers['set-cookie']}`);
  const page = await request(port, 'GET', '/', {Cookie: cookie});
  const policy = page.headers['content-security-policy'] || '';
  check('the page is served with its cookie, under a strict policy',
        page.status === 200 && /default-src 'none'/.test(policy) && /script-src 'self'/.test(policy) &&
            !/unsafe/.test(policy),
        `status ${page.status}, policy ${policy}`);
  const token = (page.body.match(/name="pfdesk-token" content="([0-9a-f]+)"/) || [])[1];
  check('the page carries its token', Boolean(token), 'no token in the page');

  // The Host: a rebinding name, another port.
  for (const host of ['evil.example:' + port, '127.0.0.1:' + (port + 1), 'localhost.evil.example:' + port]) {
    const foreign = await request(port, 'GET', '/', {Cookie: cookie, Host: host});
    check(`a foreign Host (${host}) is refused`, foreign.status === 421, `status ${foreign.status}`);
  }
  const rebindingSecret = await request(port, 'GET', '/?secret=' + secret, {Host: 'evil.example:' + port});
  check('a foreign Host is refused the cookie', rebindingSecret.status === 421 && !rebindingSecret.headers['set-cookie'],
        `status ${rebindingSecret.status}`);

  // A POST must come from the page.
  const post = (headers) => request(port, 'POST', '/api/step/folder', {Cookie: cookie, ...headers}, '{}');
  const own = await post({Origin: `http://127.0.0.1:${port}`, 'X-Pfdesk-Token': token});
  check("the page's own POST is taken", own.status === 200, `status ${own.status} ${own.body}`);
  await sleep(300);
  const crossOrigin = await post({Origin: 'http://evil.example', 'X-Pfdesk-Token': token});
  check('a cross-origin POST is refused', crossOrigin.status === 403, `status ${crossOrigin.status}`);
  const crossSite = await post({'Sec-Fetch-Site': 'cross-site', 'X-Pfdesk-Token': token});
  check('a cross-site POST without Origin is refused', crossSite.status === 403, `status ${crossSite.status}`);
  const noToken = await post({Origin: `http://127.0.0.1:${port}`});
  check('a POST without the token is refused', noToken.status === 403, `status ${noToken.status}`);
  const noCookie = await request(port, 'POST', '/api/step/folder',
                                 {Origin: `http://127.0.0.1:${port}`, 'X-Pfdesk-Token': token}, '{}');
  check('a POST without the cookie is refused', noCookie.status === 403, `status ${noCookie.status}`);

  // Sizes.
  const big = await request(port, 'POST', '/api/step/folder',
                            {Cookie: cookie, Origin: `http://127.0.0.1:${port}`, 'X-Pfdesk-Token': token},
                            'x'.repeat(300 * 1024));
  check('an oversized request body is refused', big.status === 413, `status ${big.status}`);
  const upload = await raw(port, `POST /api/upload HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nCookie: ${cookie}\r\n` +
                                     `Origin: http://127.0.0.1:${port}\r\nX-Pfdesk-Token: ${token}\r\n` +
                                     `Content-Length: 60000000\r\n\r\n` + 'x'.repeat(1024));
  check('an oversized upload is refused before it is sent', upload.status === 413, `status ${upload.status}`);
  const upload1 = (query, body = 'a;b\n1;2\n') => request(port, 'POST', '/api/upload' + query,
                                    {Cookie: cookie, Origin: `http://127.0.0.1:${port}`, 'X-Pfdesk-Token': token,
                                     'X-Pfdesk-Name': '..%2F..%2Fetc%2Fpasswd'}, body);
  // A workbook larger than any other request may be, as the first of the
  // files dropped (?first) and as a later one.
  const workbook = 'a;b\n' + '1;2\n'.repeat(300 * 1024);
  const larger = [(await upload1('?first', workbook)).status, (await upload1('', workbook)).status];
  check('an upload larger than a request is taken, first or not', larger.join(' ') === '200 200', larger.join(' '));
  const uploads = [];
  for (let i = 0; i < 17; ++i) uploads.push((await upload1(i === 0 ? '?first' : '')).status);
  check('uploads are capped in number (16 kept, the 17th refused)',
        uploads.slice(0, 16).every((s) => s === 200) && uploads[16] === 413, uploads.join(' '));
  const header = await request(port, 'GET', '/', {Cookie: cookie, 'X-Padding': 'y'.repeat(20000)});
  check('an oversized header is refused', header.status === 431, `status ${header.status}`);

  // No path reaches the file system.
  for (const target of ['/../../../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd', '/desk.js/../../gotprog/ok/cpisok',
                        '/gotprog/ok/cpisok', '/api/output/../../gotprog/ok/cpisok', '//etc/passwd']) {
    const answer = await request(port, 'GET', target, {Cookie: cookie});
    check(`a path (${target}) reaches no file`, answer.status === 404 && !/root:|Иванов/.test(answer.body),
          `status ${answer.status}`);
  }

  // A client held open byte by byte, and one that sends garbage, while
  // another is served.
  const slow = net.connect(port, '127.0.0.1');
  let slowClosed = false;
  slow.on('close', () => { slowClosed = true; });
  slow.on('error', () => {});
  const slowText = `GET / HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nX-Slow: ` + 'z'.repeat(64);
  let sent = 0;
  const dribble = setInterval(() => { if (!slowClosed && sent < slowText.length) slow.write(slowText[sent++]); }, 200);
  const idle = [];
  for (let i = 0; i < 40; ++i) idle.push(net.connect(port, '127.0.0.1').on('error', () => {}));
  await sleep(500);
  const garbage = await raw(port, '\x16\x03\x01\x02\x00garbage\r\n\r\n');
  check('garbage is answered 400 or closed', garbage.status === 400 || garbage.status === 0, `status ${garbage.status}`);
  const began = Date.now();
  const served = await request(port, 'GET', '/api/texts', {Cookie: cookie});
  const took = Date.now() - began;  // far below the 10 s the held one may take, even under a sanitizer
  check('a request is served while another is held open byte by byte and 40 are idle',
        served.status === 200 && took < 5000 && !slowClosed, `status ${served.status} in ${took} ms`);
  await sleep(11000);
  check('the connection held open byte by byte is closed within its time', slowClosed, 'still open after 11.5 s');
  clearInterval(dribble);
  slow.destroy();
  for (const socket of idle) socket.destroy();

  // Two pfdesk in one folder: both serve, neither holds the folder between
  // steps, and a step meets the lock any run holds (here flock's, the lock
  // every run takes) and is refused, not spliced.
  const second = await start(['-C', folder]);
  try {
    const session = async (desk) => {
      const answer = await request(desk.port, 'GET', '/?secret=' + desk.secret);
      const cookie = (answer.headers['set-cookie'] || '').split(';')[0];
      const page = await request(desk.port, 'GET', '/', {Cookie: cookie});
      const token = (page.body.match(/name="pfdesk-token" content="([0-9a-f]+)"/) || [])[1];
      return {port: desk.port, cookie, token};
    };
    const step = async (desk, name, body) => {
      const started = await request(desk.port, 'POST', '/api/step/' + name,
                                    {Cookie: desk.cookie, Origin: `http://127.0.0.1:${desk.port}`, 'X-Pfdesk-Token': desk.token},
                                    JSON.stringify(body || {}));
      if (started.status !== 200) return {status: started.status};
      const serial = JSON.parse(started.body).serial;
      for (;;) {
        const state = JSON.parse((await request(desk.port, 'GET', '/api/step', {Cookie: desk.cookie})).body);
        if (state.serial === serial && !state.running) return state.result;
        await sleep(50);
      }
    };
    const one = await session(desk), two = await session(second);
    const employer = {registration: '012-345-678901', name: 'ООО ЛУНДАР', number: '1', date: '20/01/2002'};
    const free = await step(two, 'save-employer', employer);
    check('a second pfdesk in the folder works while the first is idle', free.saved !== undefined, JSON.stringify(free));
    // An upload's name sent as a path: the import tells it, and would
    // record it, by the file's own name alone.
    for (const sent of ['../../zarplata/payroll-10.csv', 'C:\\Users\\anna\\Desktop\\payroll-10.csv']) {
      await request(two.port, 'POST', '/api/upload?first',
                    {Cookie: two.cookie, Origin: `http://127.0.0.1:${two.port}`, 'X-Pfdesk-Token': two.token,
                     'X-Pfdesk-Name': encodeURIComponent(sent)}, '101;100,00\n');
      const dry = await step(two, 'import', {roles: [{upload: 0, layout: 'sheet', month: 10}], dry: true});
      const input = ((dry.files || [])[0] || {}).input;
      check(`an upload named ${sent} is known by its own name`, input === 'payroll-10.csv', JSON.stringify(dry).slice(0, 300));
    }
    const holder = spawn('flock', ['-x', folder, 'sleep', '30'], {stdio: 'ignore', detached: true});
    await sleep(300);
    const held = await step(two, 'save-employer', employer);
    check('a step meets the folder held by another run and is refused',
          /another run is using this folder/.test(held.problem || ''), JSON.stringify(held));
    const checked = await step(one, 'check');
    const codes = (checked.kinds || []).map((kind) => kind.code);
    check("the other pfdesk's check says the folder is in use", codes.includes('folder-in-use'), codes.join(' '));
    const report = await step(one, 'report', {confirmErrors: 1});
    check("the other pfdesk's report is refused, nothing written", report.status === 1 && /another run/.test(report.told),
          JSON.stringify(report).slice(0, 300));
    const gone = new Promise((resolve) => holder.on('exit', resolve));
    process.kill(-holder.pid);  // flock and the sleep it holds the lock for
    await gone;
    const again = await step(two, 'save-employer', employer);
    check('once the folder is free the step goes through', again.saved !== undefined, JSON.stringify(again));
  } finally {
    second.child.kill();
  }

  // The page's Close ends pfdesk.
  const ended = new Promise((resolve) => desk.child.on('exit', (code) => resolve(code)));
  const close = await request(port, 'POST', '/api/close',
                              {Cookie: cookie, Origin: `http://127.0.0.1:${port}`, 'X-Pfdesk-Token': token}, '{}');
  const code = await Promise.race([ended, sleep(5000).then(() => 'still running')]);
  check("the page's Close ends pfdesk", close.status === 200 && code === 0, `status ${close.status}, exit ${code}`);
} finally {
  desk.child.kill();
}
process.exit(exitStatus());
