'use strict';
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { after, before, describe, test } = require('node:test');

const SERVER = path.join(__dirname, '..', '..', 'tools', 'web-server.js');

// A site with one file of each kind, a hidden file, an empty folder and a link out of it,
// beside a secret that must stay unserved.
function makeSite() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'morvel-site-'));
  const site = path.join(top, 'site');
  fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
  const files = {
    'index.html': '<!doctype html><title>m</title>', 'page.js': 'let x = 1;\n', 'page.css': 'p{}',
    'morvel.wasm': Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), 'drive.pack': Buffer.alloc(37, 7),
    'shot.png': Buffer.from([0x89, 0x50, 0x4e, 0x47]), '.hidden': 'no', 'sub/notes.txt': 'notes',
    'big.js': 'const a = 1;\n'.repeat(400), 'big.png': Buffer.alloc(5000, 3),
  };
  for (const [name, body] of Object.entries(files)) fs.writeFileSync(path.join(site, name), body);
  fs.writeFileSync(path.join(top, 'secret.txt'), 'SECRET');
  fs.symlinkSync(path.join(top, 'secret.txt'), path.join(site, 'link-out.txt'));
  return { top, site };
}

function startServer(args) {
  const child = spawn(process.execPath, [SERVER, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '', err = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  const exited = new Promise((resolve) => child.on('exit', (status) => resolve({ status, out, err })));
  const address = new Promise((resolve, reject) => {
    child.stdout.on('data', () => {
      const m = out.match(/^Morvel is served at (http:\/\/127\.0\.0\.1:(\d+)\/)\n/);
      if (m) resolve({ url: m[1], port: Number(m[2]) });
    });
    exited.then((r) => reject(new Error(`the server ended: ${JSON.stringify(r)}`)));
  });
  address.catch(() => {}); // only a server that should have started waits for its address
  return { child, address, exited };
}

// A request sent byte for byte as written (no client tidies the path), and its answer.
function raw(port, requestLine, headers = {}) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (d) => chunks.push(d));
    socket.on('error', reject);
    socket.on('end', () => {
      const text = Buffer.concat(chunks).toString('latin1');
      const [head, ...rest] = text.split('\r\n\r\n');
      const [statusLine, ...lines] = head.split('\r\n');
      const headers = {};
      for (const line of lines) {
        const i = line.indexOf(':');
        headers[line.slice(0, i).toLowerCase()] = line.slice(i + 1).trim();
      }
      const bytes = Buffer.concat(chunks);
      const bodyBytes = bytes.subarray(bytes.indexOf('\r\n\r\n') + 4);
      resolve({ status: Number(statusLine.split(' ')[1]), headers, body: rest.join('\r\n\r\n'), bodyBytes });
    });
    const extra = Object.entries(headers).map(([k, v]) => `${k}: ${v}\r\n`).join('');
    socket.write(`${requestLine} HTTP/1.1\r\nHost: 127.0.0.1\r\n${extra}Connection: close\r\n\r\n`);
  });
}

describe('the web server', () => {
  let site, server, port;
  before(async () => {
    site = makeSite();
    server = startServer(['--port', '0', site.site]);
    ({ port } = await server.address);
  });
  after(() => {
    server.child.kill();
    fs.rmSync(site.top, { recursive: true, force: true });
  });

  test('prints the port it took when given 0', () => {
    assert.ok(port > 0);
  });

  const answers = [
    // request line, status, type, body
    ['GET /', 200, 'text/html', '<!doctype html><title>m</title>'],
    ['GET /index.html?from=test', 200, 'text/html'],
    ['GET /page.js', 200, 'text/javascript', 'let x = 1;\n'],
    ['GET /page.css', 200, 'text/css'],
    ['GET /morvel.wasm', 200, 'application/wasm'],
    ['GET /drive.pack', 200, 'application/octet-stream'],
    ['GET /shot.png', 200, 'image/png'],
    ['GET /sub/notes.txt', 200, 'text/plain', 'notes'],
    ['GET /sub/', 404],
    ['GET /sub', 404],
    ['GET /missing.js', 404],
    ['GET /.hidden', 404],
    ['GET /../secret.txt', 403],
    ['GET /sub/../../secret.txt', 403],
    ['GET /%2e%2e/secret.txt', 403],
    ['GET /sub/%2E%2E%2f%2e%2e%2fsecret.txt', 403],
    ['GET /..%5csecret.txt', 403],
    ['GET /index.html%00.png', 403],
    ['GET /%zz', 400],
    ['GET //etc/passwd', 404],
    ['GET /%2fetc%2fpasswd', 404],
    ['GET http://127.0.0.1/../secret.txt', 403],
    ['GET /link-out.txt', 403],
    ['POST /index.html', 405],
    ['DELETE /page.js', 405],
  ];
  for (const [line, status, type, body] of answers) {
    test(`${line} -> ${status}`, async () => {
      const r = await raw(port, line);
      assert.strictEqual(r.status, status);
      assert.strictEqual(r.headers['cross-origin-opener-policy'], 'same-origin');
      assert.strictEqual(r.headers['cross-origin-embedder-policy'], 'require-corp');
      assert.strictEqual(r.headers['cross-origin-resource-policy'], 'same-origin');
      assert.strictEqual(r.headers['cache-control'], 'no-cache');
      if (type) assert.match(r.headers['content-type'], new RegExp(`^${type}`));
      if (body !== undefined) assert.strictEqual(r.body, body);
      assert.ok(!r.body.includes('SECRET'));
      if (status === 405) assert.strictEqual(r.headers.allow, 'GET, HEAD');
    });
  }

  test('HEAD gives the headers and length of GET without the body', async () => {
    const head = await raw(port, 'HEAD /drive.pack');
    assert.strictEqual(head.status, 200);
    assert.strictEqual(head.headers['content-length'], '37');
    assert.strictEqual(head.headers['content-type'], 'application/octet-stream');
    assert.strictEqual(head.headers['cross-origin-embedder-policy'], 'require-corp');
    assert.strictEqual(head.body, '');
  });

  test('a file answers 304 to its own validators, and 200 with its bytes to others', async () => {
    const first = await raw(port, 'GET /page.js');
    assert.match(first.headers.etag, /^"[\w-]+"$/);
    assert.ok(!Number.isNaN(Date.parse(first.headers['last-modified'])));
    const cases = [
      // the request's validators, the status
      [{ 'If-None-Match': first.headers.etag }, 304],
      [{ 'If-None-Match': `"other", W/${first.headers.etag}` }, 304],
      [{ 'If-None-Match': '"other"' }, 200],
      [{ 'If-Modified-Since': first.headers['last-modified'] }, 304],
      [{ 'If-Modified-Since': 'Thu, 01 Jan 1970 00:00:00 GMT' }, 200],
      [{ 'If-None-Match': '"other"', 'If-Modified-Since': first.headers['last-modified'] }, 200],
    ];
    for (const [headers, status] of cases) {
      const r = await raw(port, 'GET /page.js', headers);
      assert.strictEqual(r.status, status, JSON.stringify(headers));
      assert.strictEqual(r.body, status === 304 ? '' : 'let x = 1;\n', JSON.stringify(headers));
      assert.strictEqual(r.headers.etag, first.headers.etag);
      assert.strictEqual(r.headers['cross-origin-embedder-policy'], 'require-corp');
    }
  });

  test('a changed file has a new tag, and the old one no longer matches', async () => {
    const file = path.join(site.site, 'sub', 'notes.txt');
    const before = await raw(port, 'GET /sub/notes.txt');
    fs.writeFileSync(file, 'notes, changed');
    const after = await raw(port, 'GET /sub/notes.txt', { 'If-None-Match': before.headers.etag });
    assert.strictEqual(after.status, 200);
    assert.strictEqual(after.body, 'notes, changed');
    assert.notStrictEqual(after.headers.etag, before.headers.etag);
    fs.writeFileSync(file, 'notes');
  });

  test('text and binaries go compressed as the browser takes it, each encoding with its own tag', async () => {
    const plain = fs.readFileSync(path.join(site.site, 'big.js'));
    const cases = [
      // file, Accept-Encoding, the encoding answered
      ['/big.js', 'gzip, deflate, br', 'br'],
      ['/big.js', 'gzip', 'gzip'],
      ['/big.js', 'br;q=0, gzip;q=0.5', 'gzip'],
      ['/big.js', 'identity', undefined],
      ['/big.js', undefined, undefined],
      ['/page.js', 'br', undefined], // too small to gain
      ['/big.png', 'br', undefined], // compressed already
    ];
    const tags = new Set();
    for (const [file, accept, encoding] of cases) {
      const r = await raw(port, `GET ${file}`, accept === undefined ? {} : { 'Accept-Encoding': accept });
      assert.strictEqual(r.headers['content-encoding'], encoding, `${file} ${accept}`);
      assert.strictEqual(Number(r.headers['content-length']), r.bodyBytes.length);
      if (file !== '/big.js') continue;
      const body = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync }[encoding] || ((b) => b);
      assert.deepStrictEqual(body(r.bodyBytes), plain, `${file} ${accept}`);
      assert.strictEqual(r.headers.vary, 'Accept-Encoding');
      tags.add(r.headers.etag);
      if (encoding === 'br') assert.ok(r.bodyBytes.length < plain.length / 10);
    }
    assert.strictEqual(tags.size, 3, 'br, gzip and the plain bytes have three tags');
    const again = await raw(port, 'GET /big.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': [...tags][0] });
    assert.strictEqual(again.status, 200, "the brotli bytes' tag does not validate the gzip ones");
  });

  test('a request the parser rejects still carries the isolation headers', async () => {
    const r = await raw(port, 'GET /a\x00b');
    assert.strictEqual(r.status, 400);
    assert.strictEqual(r.headers['cross-origin-opener-policy'], 'same-origin');
  });

  test('a port in use ends with status 1 and says so', async () => {
    const second = startServer(['--port', String(port), site.site]);
    const r = await second.exited;
    assert.strictEqual(r.status, 1);
    assert.match(r.err, new RegExp(`port ${port} .*is in use`));
    assert.strictEqual(r.out, '');
  });

  const refusedStarts = [
    [['--port', '70000', 'x'], /--port takes 0 to 65535/],
    [['--port'], /--port needs a value/],
    [[], /directory to serve is missing/],
    [['--colour', 'x'], /unknown option --colour/],
    [['/nonexistent/morvel-site'], /not a directory that can be served/],
  ];
  for (const [args, message] of refusedStarts) {
    test(`refuses to start with ${JSON.stringify(args)}`, async () => {
      const r = await startServer(args).exited;
      assert.strictEqual(r.status, 2);
      assert.match(r.err, message);
    });
  }
});
