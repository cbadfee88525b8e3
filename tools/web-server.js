#!/usr/bin/env node
// Serves the browser build's site: node tools/web-server.js [--port N] [--host ADDRESS] DIR
// Every answer carries the headers that make the page cross-origin isolated (the machine's
// worker waits on shared memory, which a browser grants only to such pages). Only files under
// DIR are served, by GET and HEAD; --port 0 takes a free port. Node's own modules only.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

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

// A handler for the files under root (an absolute, real path).
function handler(root) {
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
        const headers = { 'Content-Type': typeOf(real), 'Content-Length': stat.size };
        if (req.method === 'HEAD') return answer(res, 200, headers);
        const stream = fs.createReadStream(real);
        stream.on('error', () => (res.headersSent ? res.destroy() : refuse(req, res, 403)));
        stream.once('open', () => {
          res.writeHead(200, { ...ISOLATION_HEADERS, ...headers });
          stream.pipe(res);
        });
      });
    });
  };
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
  const server = http.createServer(handler(root));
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
