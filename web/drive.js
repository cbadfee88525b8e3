// Drive C: as the page keeps it: the changes the machine made (and the files the visitor added)
// in the browser's storage, over the site's drive pack, and the names the visitor's files take
// in the drive. A plain script for the page (globalThis.MorvelDrive) and a CommonJS module for
// the tests, which use the pure parts.
(function (exports) {
  'use strict';

  const FOLDER = 'FILES'; // C:\FILES, where the visitor's files go
  const DATABASE = 'morvel', STORE = 'drive', VERSION = 1;
  const LARGEST_FILE = 4 * 1024 * 1024; // what one parcel carries (web/worker.js)
  const PARCEL_PATH = 256, PARCEL_DATA_AT = 16 + PARCEL_PATH;

  // What DOS allows in a name besides letters and digits.
  const DOS_EXTRA = "_^$~!#%&-{}@`'()";
  const DEVICES = new Set(['CON', 'PRN', 'AUX', 'NUL', 'CLOCK$', ...[1, 2, 3, 4, 5, 6, 7, 8, 9].flatMap((n) => [`COM${n}`, `LPT${n}`])]);

  function dosPart(text, most) {
    let out = '';
    for (const ch of text.normalize('NFKD').toUpperCase()) {
      if (/^[A-Z0-9]$/.test(ch) || DOS_EXTRA.includes(ch)) out += ch;
      if (out.length === most) break;
    }
    return out;
  }

  // The DOS name (8.3, upper case, no path) a visitor's file takes in the folder, given the
  // names already there (upper case, a Set): only its last component counts, characters DOS
  // does not allow are left out, a device's name is not taken, and a name in use gets ~N.
  function dosName(name, taken = new Set()) {
    const last = String(name).split(/[\\/]/).pop();
    const dot = last.lastIndexOf('.');
    let base = dosPart(dot > 0 ? last.slice(0, dot) : last, 8) || 'FILE';
    const extension = dot > 0 ? dosPart(last.slice(dot + 1), 3) : '';
    if (DEVICES.has(base)) base = `_${base}`.slice(0, 8);
    const whole = (b) => (extension ? `${b}.${extension}` : b);
    if (!taken.has(whole(base))) return whole(base);
    for (let n = 1; n < 100000; ++n) {
      const tail = `~${n}`;
      const candidate = whole(base.slice(0, 8 - tail.length) + tail);
      if (!taken.has(candidate)) return candidate;
    }
    return null;
  }

  // ---- The browser's storage: one record a path, { path, kind: 'file' | 'folder' | 'gone', bytes }.

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  // The store of kept changes, or, where the browser keeps nothing (storage off, a private
  // window that refuses it), one that lasts as long as the page, with `lasting` false.
  async function openStore() {
    let db = null;
    try {
      const opening = indexedDB.open(DATABASE, VERSION);
      opening.onupgradeneeded = () => opening.result.createObjectStore(STORE, { keyPath: 'path' });
      db = await request(opening);
    } catch {
      db = null;
    }
    if (!db) {
      const memory = new Map();
      return { lasting: false, all: async () => [...memory.values()], put: async (r) => { memory.set(r.path, r); },
               remove: async (path) => { memory.delete(path); }, clear: async () => memory.clear() };
    }
    const store = (mode) => db.transaction(STORE, mode).objectStore(STORE);
    return {
      lasting: true,
      all: () => request(store('readonly').getAll()),
      put: (record) => request(store('readwrite').put(record)),
      remove: (path) => request(store('readwrite').delete(path)),
      clear: () => request(store('readwrite').clear()),
    };
  }

  // What one change the worker reports does to the store: a record to put, or a path whose
  // record goes (something the pack does not hold, removed again, needs none).
  function recordOf(change) {
    if (change.kind === 'gone' && !change.packed) return { remove: change.path };
    if (change.kind === 'folder' && change.packed) return { remove: change.path };
    return { put: { path: change.path, kind: change.kind, bytes: change.kind === 'file' ? change.bytes : null } };
  }

  // ---- The drive as one archive.

  // The files of the drive as the machine has it: the pack's files ({path, bytes}) with the kept
  // records over them. A Map of path -> bytes, in path order; a folder without files is left out.
  function driveFiles(packFiles, kept) {
    const files = new Map(packFiles.map((f) => [f.path, f.bytes]));
    const under = (folder) => [...files.keys()].filter((p) => p === folder || p.startsWith(`${folder}/`));
    for (const k of kept.filter((r) => r.kind === 'gone').sort((a, b) => a.path.length - b.path.length)) {
      for (const p of under(k.path)) files.delete(p);
    }
    for (const k of kept) if (k.kind === 'file') files.set(k.path, k.bytes || new Uint8Array(0));
    return new Map([...files.entries()].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)));
  }

  // ---- Handing a file to the running machine (web/worker.js takes it when the machine waits).

  // The page's end of the parcel buffer: `hand(path, bytes)` resolves once the worker has taken
  // the file; files wait their turn. `wake()` rouses a waiting machine; `later(fn)` runs fn soon;
  // once `ended()` a file still waiting is refused.
  function parcelSender(parcels, wake, later, ended = () => false) {
    const head = new Int32Array(parcels, 0, 4);
    let queue = Promise.resolve();
    const free = () => new Promise((resolve, reject) => {
      const look = () => {
        if (Atomics.load(head, 0) === 0) resolve();
        else if (ended()) reject(new Error('Morvel has ended before it took the file'));
        else later(look);
      };
      look();
    });
    function hand(path, bytes) {
      const pathBytes = new TextEncoder().encode(path);
      if (pathBytes.length > PARCEL_PATH || PARCEL_DATA_AT + bytes.length > parcels.byteLength) {
        return Promise.reject(new Error(`${path} is larger than the ${parcels.byteLength - PARCEL_DATA_AT} bytes a file may have`));
      }
      const turn = queue.then(free).then(() => {
        new Uint8Array(parcels, 16, pathBytes.length).set(pathBytes);
        new Uint8Array(parcels, PARCEL_DATA_AT, bytes.length).set(bytes);
        head[1] = pathBytes.length;
        head[2] = bytes.length;
        Atomics.store(head, 0, 1);
        wake();
        return free();
      });
      queue = turn.catch(() => {});
      return turn;
    }
    return { hand };
  }

  Object.assign(exports, { FOLDER, LARGEST_FILE, PARCEL_DATA_AT, dosName, openStore, recordOf, driveFiles, parcelSender });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.MorvelDrive = {}));
