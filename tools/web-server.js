#!/usr/bin/env node
// Serves the browser build's site: node tools/web-server.js [--port N] [--host ADDRESS] DIR
// Every answer carries the headers that make the page cross-origin isolated (the machine's
// worker waits on shared memory, which a browser grants only to such pages). Only files under
// DIR are served, by GET and HEAD; --port 0 takes a free port. Each file carries validators
// (ETag, Last-Modified) and is revalidated on every use, so an unchanged file costs a 304 and a
// new build is seen at once; text and binaries go compressed (brotli or gzip) to a browser that
// takes it, each version compressed once. Node's own modules only.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const DEFAULT_PORT = 8080;
const DEFAULT_HOST = '127.0.0.1';
const USAGE = 'usage: node tools/web-server.js [--port N] [--host ADDRESS] DIR';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
  '.wasm': 'application/wasm',
  '.pack': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};
const DEFAULT_TYPE = 'application/octet-stream';

const ISOLATION_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
  'Cache-Control': 'no-cache',
  'X-Content-Type-Options': 'nosniff',
};

// Files of these types, and larger than this, go compressed.
const COMPRESSED_TYPES = new Set(['.html', '.js', '.mjs', '.css', '.json', '.txt', '.wasm', '.pack', '.svg']);
const SMALLEST_COMPRESSED = 1024;
const ENCODERS = {
  br: (data, done) => zlib.brotliCompress(data, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                             [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length } }, done),
  gzip: (data, done) => zlib.gzip(data, { level: 9 }, done),
};

function inside(root, file) {
  return file.startsWith(root.endsWith(path.sep) ? root : root + path.sep);
}

function typeOf(file) {
  return TYPES[path.extname(file).toLowerCase()] || DEFAULT_TYPE;
}

// The file a request target names under root, or the status that refuses it. Segments that
// climb out or are hidden, NUL and backslashes are refused whether written or percent-encoded.
function resolveTarget(root, target) {
  if (typeof target !== 'string' || !target.startsWith('/')) return { status: 403 };
  let pathname = target.split(/[?#]/, 1)[0];
  try {
    pathname = decodeURIComponent(pathname);
  } catch {
    return { status: 400 };
  }
  if (pathname.includes('\0') || pathname.includes('\\')) return { status: 403 };
  const segments = pathname.split('/').filter((s) => s !== '');
  if (segments.some((s) => s === '..')) return { status: 403 };
  if (segments.some((s) => s.startsWith('.'))) return { status: 404 };
  if (pathname.endsWith('/')) segments.push('index.html');
  const file = path.join(root, ...segments);
  if (!inside(root, file)) return { status: 403 };
  return { file };
}

function answer(res, status, headers, body) {
  res.writeHead(status, { ...ISOLATION_HEADERS, ...headers });
  res.end(body);
}

function refuse(req, res, status, extra = {}) {
  const body = `${status} ${http.STATUS_CODES[status]}\n`;
  answer(res, status, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(body), ...extra },
         req.method === 'HEAD' ? undefined : body);
}

// The encodings of an Accept-Encoding header the browser takes (q above 0), best first.
function acceptedEncodings(header) {
  const taken = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';').map((t) => t.trim());
    const q = params.find((p) => p.startsWith('q='));
    if (name && !(q && !(Number(q.slice(2)) > 0))) taken.add(name);
  }
  return ['br', 'gzip'].filter((e) => taken.has(e));
}

// Whether an If-None-Match header names this entity tag (weakly compared, as for GET).
function matchesTag(header, tag) {
  if (!header) return false;
  const bare = (t) => t.trim().replace(/^W\//, '');
  return header.trim() === '*' || header.split(',').some((t) => bare(t) === bare(tag));
}

// The files read so far, by real path: { stamp, bytes, tag, modified, encoded: { br: Promise, ... } },
// read again when the file's size, time or inode changes.
class Files {
  constructor() { this.known = new Map(); }

  get(real, stat) {
    const stamp = `${stat.size}-${stat.mtimeMs}-${stat.ino}`;
    const had = this.known.get(real);
    if (had && had.stamp === stamp) return had;
    const bytes = fs.readFileSync(real);
    const tag = `"${crypto.createHash('sha256').update(bytes).digest('base64url').slice(0, 27)}"`;
    const entry = { stamp, bytes, tag, modified: stat.mtime.toUTCString(), encoded: {} };
    this.known.set(real, entry);
    return entry;
  }

  // The entry's bytes in `encoding`, compressed once.
  encode(entry, encoding) {
    if (!entry.encoded[encoding]) {
      entry.encoded[encoding] = new Promise((resolve, reject) =>
        ENCODERS[encoding](entry.bytes, (e, out) => (e ? reject(e) : resolve(out))));
    }
    return entry.encoded[encoding];
  }
}

// A handler for the files under root (an absolute, real path).
function handler(root, files = new Files()) {
  return (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') return refuse(req, res, 405, { Allow: 'GET, HEAD' });
    const target = resolveTarget(root, req.url);
    if (target.status) return refuse(req, res, target.status);
    // A link inside the site may point outside it: the real path decides.
    fs.realpath(target.file, (error, real) => {
      if (error) return refuse(req, res, 404);
      if (!inside(root, real)) return refuse(req, res, 403);
      fs.stat(real, (statError, stat) => {
        if (statError || !stat.isFile()) return refuse(req, res, 404);
        let entry;
        try {
          entry = files.get(real, stat);
        } catch {
          return refuse(req, res, 403);
        }
        serve(req, res, real, entry, files).catch(() => (res.headersSent ? res.destroy() : refuse(req, res, 500)));
      });
    });
  };
}

async function serve(req, res, real, entry, files) {
  const compressible = COMPRESSED_TYPES.has(path.extname(real).toLowerCase()) && entry.bytes.length >= SMALLEST_COMPRESSED;
  const encoding = compressible ? acceptedEncodings(req.headers['accept-encoding'])[0] : undefined;
  // Each encoding is an entity of its own: its own tag.
  const tag = encoding ? entry.tag.replace(/"$/, `-${encoding}"`) : entry.tag;
  const validators = { ETag: tag, 'Last-Modified': entry.modified, ...(compressible ? { Vary: 'Accept-Encoding' } : {}) };
  const unchanged = req.headers['if-none-match'] !== undefined
    ? matchesTag(req.headers['if-none-match'], tag)
    : Date.parse(req.headers['if-modified-since'] || '') >= Date.parse(entry.modified);
  if (unchanged) return answer(res, 304, validators);
  const body = encoding ? await files.encode(entry, encoding) : entry.bytes;
  const headers = { 'Content-Type': typeOf(real), 'Content-Length': body.length, ...validators,
                    ...(encoding ? { 'Content-Encoding': encoding } : {}) };
  answer(res, 200, headers, req.method === 'HEAD' ? undefined : body);
}

// Every file of the site compressed ahead, so that the first visit waits for none.
function warm(root, files) {
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      if (e.name.startsWith('.')) continue;
      const full = path.join(dir, e.name);
      if (e.isDirectory()) walk(full);
      else if (e.isFile() && COMPRESSED_TYPES.has(path.extname(e.name).toLowerCase())) {
        const entry = files.get(full, fs.statSync(full));
        if (entry.bytes.length >= SMALLEST_COMPRESSED) for (const enc of Object.keys(ENCODERS)) files.encode(entry, enc).catch(() => {});
      }
    }
  };
  try { walk(root); } catch { /* a file that cannot be read now is refused when asked for */ }
}

function parseArguments(argv) {
  const options = { port: DEFAULT_PORT, host: DEFAULT_HOST, dir: null };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--port' || a === '--host') {
      const value = argv[++i];
      if (value === undefined) throw new Error(`${a} needs a value`);
      if (a === '--host') {
        options.host = value;
      } else {
        if (!/^\d+$/.test(value) || Number(value) > 65535) throw new Error(`--port takes 0 to 65535, not '${value}'`);
        options.port = Number(value);
      }
    } else if (a === '-h' || a === '--help') {
      options.help = true;
    } else if (a.startsWith('-')) {
      throw new Error(`unknown option ${a}`);
    } else if (options.dir === null) {
      options.dir = a;
    } else {
      throw new Error(`one directory only, not also '${a}'`);
    }
  }
  if (!options.help && options.dir === null) throw new Error('the directory to serve is missing');
  return options;
}

function addressText(host, port) {
  return `http://${host.includes(':') ? `[${host}]` : host}:${port}/`;
}

function main() {
  let options;
  try {
    options = parseArguments(process.argv.slice(2));
  } catch (e) {
    console.error(`web-server: ${e.message}\n${USAGE}`);
    process.exit(2);
  }
  if (options.help) {
    console.log(USAGE);
    return;
  }
  let root;
  try {
    root = fs.realpathSync(options.dir);
    if (!fs.statSync(root).isDirectory()) throw new Error('not a directory');
  } catch {
    console.error(`web-server: ${options.dir} is not a directory that can be served`);
    process.exit(2);
  }
  const files = new Files();
  const server = http.createServer(handler(root, files));
  // A request the parser rejects gets the same headers as any other answer.
  server.on('clientError', (e, socket) => {
    if (!socket.writable) return socket.destroy();
    const head = Object.entries(ISOLATION_HEADERS).map(([k, v]) => `${k}: ${v}\r\n`).join('');
    socket.end(`HTTP/1.1 400 Bad Request\r\n${head}Content-Length: 0\r\nConnection: close\r\n\r\n`);
  });
  server.on('error', (e) => {
    if (e.code === 'EADDRINUSE') console.error(`web-server: port ${options.port} on ${options.host} is in use; choose another with --port N (0 takes a free one)`);
    else if (e.code === 'EACCES') console.error(`web-server: no permission to listen on port ${options.port} of ${options.host}`);
    else console.error(`web-server: cannot listen on ${options.host}:${options.port}: ${e.message}`);
    process.exit(1);
  });
  server.listen(options.port, options.host, () => {
    warm(root, files);
    const port = server.address().port;
    const everywhere = options.host === '0.0.0.0' || options.host === '::';
    console.log(`Morvel is served at ${addressText(everywhere ? '127.0.0.1' : options.host, port)}` +
                (everywhere ? ' and on every address of this computer' : ''));
    if (!['127.0.0.1', '::1', 'localhost'].includes(options.host)) {
      console.log('A browser on another computer starts the page only over https: put a TLS proxy in front, ' +
                  'or copy the site to an https host.');
    }
  });
}

main();
