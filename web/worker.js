// The machine's worker. The page posts {type:'start', input, parcels, kept, speed} once; the
// worker loads the drive pack, writes every file of it under /C in the machine's in-memory file
// system, then the changes the page kept from earlier visits (`kept`), and runs the machine, which
// blocks this worker while it waits for input (host/display/WebDisplay.cpp). From then on every
// change of the drive goes to the page to be kept (`drive-change`), and files the page hands over
// in the shared `parcels` buffer are written into the drive whenever the machine waits.
// Whatever way the machine stops, the page is told with an `ended` message.
'use strict';

const DRIVE_PACK = 'drive.pack';
const MACHINE_SCRIPT = 'morvel.js';
const PACK_READER = 'pack.js';
const DRIVE_ROOT = '/C';
const PROGRESS_STEP = 0.05; // of the pack: how often the loading progress is said
const PROGRESS_BYTES = 64 * 1024; // the same when the pack's size is not known
const FAILED = -1;

let started = false;
let machine = null; // the module's settings object, which the module fills in as it starts

function post(message) {
  postMessage(message);
}

function status(text) {
  post({type: 'status', text: text});
}

function log(text) {
  post({type: 'log', text: String(text)});
}

// Once, whether the machine says it (host/web/webio.js) or the module's exit does. A machine
// that could not start or was stopped by a fault gives the reason, and whether loading the page
// again may help (a fetch that failed may work the next time).
function end(code, reason = '', retry = false) {
  if (machine) {
    if (machine.morvelEnded) return;
    machine.morvelEnded = true;
  } else if (end.said) {
    return;
  }
  end.said = true;
  post(reason ? {type: 'ended', status: code, reason: reason, retry: retry} : {type: 'ended', status: code});
}

// Kept among the machine's messages too, which stay when the page shows the end.
function fail(text, retry = false) {
  log(text);
  end(FAILED, text, retry);
}

function describe(error) {
  if (typeof WebAssembly.Exception === 'function' && error instanceof WebAssembly.Exception) {
    return 'an exception of the machine that nothing caught';
  }
  if (error && error.message) return error.message;
  return String(error);
}

// The drive pack's reader (readPack, isDrivePath, PackError) is web/pack.js, which the page uses too.
importScripts(PACK_READER);
const {PackError, isDrivePath, readPack} = self.MorvelPack;

function writeDrive(FS, files) {
  FS.mkdirTree(DRIVE_ROOT);
  for (const file of files) {
    const slash = file.path.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(DRIVE_ROOT + '/' + file.path.slice(0, slash));
    FS.writeFile(DRIVE_ROOT + '/' + file.path, file.bytes);
  }
}

// Every file and folder of the pack, by path.
function packedPaths(files) {
  const paths = new Set();
  for (const file of files) {
    const parts = file.path.split('/');
    for (let i = 1; i <= parts.length; ++i) paths.add(parts.slice(0, i).join('/'));
  }
  return paths;
}

const exists = (FS, path) => FS.analyzePath(path).exists;

// The changes kept from earlier visits, over the pack: files and folders made, then what was
// removed, the deepest first. A record that does not fit the drive now (a path that is not one,
// a file where a folder stands) is passed over and named. Returns the paths of the kept files
// the drive now holds at their kept size.
function applyKept(FS, kept) {
  const valid = (kept || []).filter((k) => {
    if (typeof k.path === 'string' && isDrivePath(k.path) && ['file', 'folder', 'gone'].includes(k.kind)) return true;
    log(`morvel: a kept change of the drive was passed over: "${k.path}" (${k.kind}) is no change of a path inside the drive`);
    return false;
  });
  const order = (k) => (k.kind === 'gone' ? 1 : 0);
  valid.sort((a, b) => order(a) - order(b) || (a.kind === 'gone' ? b.path.length - a.path.length : 0));
  const files = [];
  for (const k of valid) {
    const full = DRIVE_ROOT + '/' + k.path;
    try {
      if (k.kind === 'folder') {
        FS.mkdirTree(full);
      } else if (k.kind === 'file') {
        const slash = k.path.lastIndexOf('/');
        if (slash > 0) FS.mkdirTree(DRIVE_ROOT + '/' + k.path.slice(0, slash));
        const bytes = k.bytes instanceof Uint8Array ? k.bytes : new Uint8Array(0);
        FS.writeFile(full, bytes);
        if (FS.stat(full).size === bytes.length) files.push(k.path); // read back: what the drive holds now
      } else if (exists(FS, full)) {
        if (FS.isDir(FS.stat(full).mode)) FS.rmdir(full);
        else FS.unlink(full);
      }
    } catch (e) {
      log(`morvel: the kept change of ${k.path} could not be made: ${describe(e)}`);
    }
  }
  return files;
}

// From here on each change of the drive goes to the page: a file written or made (once it is
// closed), with its bytes; a file or folder removed; a folder made (DOS renames nothing here). `packed` says which
// paths the pack holds (a path removed that the pack does not hold needs no record).
function reportChanges(FS, packed) {
  const relative = (path) => {
    const parts = [];
    for (const part of (String(path).startsWith('/') ? String(path) : FS.cwd() + '/' + path).split('/')) {
      if (part === '' || part === '.') continue;
      if (part === '..') parts.pop();
      else parts.push(part);
    }
    return parts[0] === DRIVE_ROOT.slice(1) && parts.length > 1 ? parts.slice(1).join('/') : null;
  };
  const fileChanged = (path) => {
    const rel = relative(path);
    if (rel === null || !exists(FS, DRIVE_ROOT + '/' + rel)) return;
    const bytes = FS.readFile(DRIVE_ROOT + '/' + rel);
    postMessage({type: 'drive-change', path: rel, kind: 'file', bytes: bytes}, [bytes.buffer]);
  };
  const said = (path, kind) => {
    const rel = relative(path);
    if (rel !== null) post({type: 'drive-change', path: rel, kind: kind, packed: packed.has(rel)});
  };
  const writing = new Set(); // streams opened for writing, said when closed
  const after = (name, then) => {
    const original = FS[name];
    FS[name] = function (...args) {
      const result = original.apply(this, args);
      try {
        then(result, ...args);
      } catch (e) {
        log(`morvel: a change of the drive could not be kept: ${describe(e)}`);
      }
      return result;
    };
  };
  const O_ACCMODE = 3, O_TRUNC = 512;
  after('open', (stream, path, flags) => {
    const f = typeof flags === 'string' ? FS.modeStringToFlags(flags) : Number(flags);
    if ((f & O_ACCMODE) !== 0 || (f & O_TRUNC) !== 0) writing.add(stream);
  });
  after('ftruncate', (result, fd) => {
    const stream = FS.getStream(fd);
    if (stream) writing.add(stream);
  });
  after('close', (result, stream) => {
    if (writing.delete(stream)) fileChanged(stream.path);
  });
  after('unlink', (result, path) => said(path, 'gone'));
  after('rmdir', (result, path) => said(path, 'gone'));
  after('mkdir', (result, path) => said(path, 'folder'));
}

// ---- Files the page hands over while the machine runs: the shared buffer `parcels` holds one
// at a time, as Int32 [state (1: a file waits), path bytes, data bytes, 0], the path (UTF-8,
// at most PARCEL_PATH bytes, a path inside the drive) at byte 16, the data at PARCEL_DATA_AT.

const PARCEL_PATH = 256;
const PARCEL_DATA_AT = 16 + PARCEL_PATH;

function takeParcel(FS, parcels) {
  const head = new Int32Array(parcels, 0, 4);
  if (Atomics.load(head, 0) !== 1) return;
  const pathBytes = head[1], dataBytes = head[2];
  try {
    if (pathBytes < 1 || pathBytes > PARCEL_PATH || dataBytes < 0 || PARCEL_DATA_AT + dataBytes > parcels.byteLength) {
      throw new Error(`a file of ${dataBytes} bytes named in ${pathBytes} bytes does not fit the buffer`);
    }
    const path = new TextDecoder('utf-8', {fatal: true}).decode(new Uint8Array(parcels, 16, pathBytes).slice());
    if (!isDrivePath(path)) throw new Error(`"${path}" is not a path inside the drive`);
    const slash = path.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(DRIVE_ROOT + '/' + path.slice(0, slash));
    FS.writeFile(DRIVE_ROOT + '/' + path, new Uint8Array(parcels, PARCEL_DATA_AT, dataBytes).slice());
    post({type: 'parcel-taken', path: path, size: dataBytes});
  } catch (e) {
    post({type: 'parcel-refused', reason: describe(e)});
  } finally {
    Atomics.store(head, 0, 0);
    Atomics.notify(head, 0);
  }
}

// ---- Loading.

async function fetchPack() {
  status('Loading the drive...');
  const response = await fetch(DRIVE_PACK);
  if (!response.ok) throw new Error(`${DRIVE_PACK} answered ${response.status} ${response.statusText}`.trim());
  // A compressed answer's length is not the pack's: then the bytes so far are said instead.
  const encoded = (response.headers.get('Content-Encoding') || 'identity') !== 'identity';
  const total = encoded ? 0 : Number(response.headers.get('Content-Length')) || 0;
  if (!response.body || !response.body.getReader) return response.arrayBuffer();
  const reader = response.body.getReader();
  const chunks = [];
  let received = 0;
  let said = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    chunks.push(value);
    received += value.byteLength;
    if (total && received / total - said >= PROGRESS_STEP) {
      said = received / total;
      status(`Loading the drive... ${Math.min(100, Math.floor(said * 100))}%`);
    } else if (!total && received - said >= PROGRESS_BYTES) {
      said = received;
      status(`Loading the drive... ${Math.round(received / 1024)} KB`);
    }
  }
  const whole = new Uint8Array(received);
  let at = 0;
  for (const chunk of chunks) {
    whole.set(chunk, at);
    at += chunk.byteLength;
  }
  return whole.buffer;
}

function speedArguments(speed) {
  return Number.isInteger(speed) && speed > 0 ? ['--speed', String(speed)] : [];
}

async function start(message) {
  let buffer;
  try {
    buffer = await fetchPack();
  } catch (e) {
    fail(`The drive could not be loaded: ${describe(e)}.`, true);
    return;
  }
  let files;
  try {
    files = readPack(buffer);
  } catch (e) {
    if (!(e instanceof PackError)) throw e;
    fail(`The drive pack ${DRIVE_PACK} on this site is damaged (${e.message}), so the machine was not started.`);
    return;
  }
  status('Starting the machine...');
  try {
    importScripts(MACHINE_SCRIPT);
  } catch (e) {
    fail(`The machine could not be loaded: ${MACHINE_SCRIPT}: ${describe(e)}.`, true);
    return;
  }
  machine = {
    morvelInput: message.input,
    arguments: speedArguments(message.speed),
    preRun: [(module) => {
      writeDrive(module.FS, files);
      post({type: 'drive-kept', paths: applyKept(module.FS, message.kept)});
      reportChanges(module.FS, packedPaths(files));
      if (message.parcels instanceof SharedArrayBuffer && message.parcels.byteLength > PARCEL_DATA_AT) {
        module.morvelBetweenWaits = () => takeParcel(module.FS, message.parcels);
      }
    }],
    print: log,
    printErr: log,
    // A machine that halts ends here without returning to its main: its display posts the
    // last text screen first.
    onExit: (code) => {
      try {
        if (typeof machine._morvel_web_exiting === 'function') machine._morvel_web_exiting(code);
      } catch (e) {
        log(`morvel: the last screen could not be posted: ${describe(e)}`);
      }
      end(code);
    },
    onAbort: (what) => stopped(`Aborted(${what})`),
    // What main throws reaches the module's quit, then a promise the module has already
    // settled: it is said here or nowhere.
    quit: (code, thrown) => {
      stopped(thrown);
      throw thrown;
    },
  };
  createMorvel(machine).catch((e) => stopped(e));
}

// The module failed outside its own handlers (an exception out of main, a fault in its start).
// What follows the end is its consequence, and is not said.
function stopped(error) {
  if ((error && error.name === 'ExitStatus') || end.said || (machine && machine.morvelEnded)) return;
  const why = describe(error);
  log(`morvel: the machine stopped: ${why}`);
  end(FAILED, `The machine stopped: ${why}.`, true);
}

self.addEventListener('error', (event) => {
  stopped(event.error || event.message);
  event.preventDefault();
});
self.addEventListener('unhandledrejection', (event) => {
  stopped(event.reason);
  event.preventDefault();
});

self.onmessage = (event) => {
  const message = event.data;
  if (!message || message.type !== 'start' || started) return;
  started = true;
  start(message).catch(stopped);
};
