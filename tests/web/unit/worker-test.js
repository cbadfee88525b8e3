// web/worker.js under node (worker-host.js plays the browser's worker): the drive pack reaches
// the machine's file system whole or the machine is not started, and every way the machine
// stops ends in exactly one `ended`. A stand-in machine script records what it was given.
//   node tests/web/unit/worker-test.js
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {Worker} = require('worker_threads');

const WORKER = path.join(__dirname, '../../../web/worker.js');
const HOST = path.join(__dirname, 'worker-host.js');
const SETTLE_MS = 150; // after `ended`, for anything posted late

function record(pathText, bytes) {
  const name = Buffer.from(pathText, 'utf8');
  const head = Buffer.alloc(4);
  head.writeUInt32LE(name.length);
  const size = Buffer.alloc(4);
  size.writeUInt32LE(bytes.length);
  return Buffer.concat([head, name, size, Buffer.from(bytes)]);
}

// The stand-in machine: a small file system of the calls the worker uses (the drive is written
// through its preRun, and what the worker wraps is called through the object, as the module's
// own calls are), then says what the drive holds and stops as `ending` says.
function machineScript(ending) {
  return `
function createMorvel(module) {
  return Promise.resolve().then(() => {
    const tree = new Map([['/', {dir: true}]]);
    const parent = (p) => p.slice(0, p.lastIndexOf('/')) || '/';
    const fail = (code) => { throw new Error(code); };
    const streams = new Map();
    let next = 3;
    const FS = module.FS = {
      cwd: () => '/',
      modeStringToFlags: (m) => ({r: 0, w: 577, a: 1089}[m]),
      analyzePath: (p) => ({exists: tree.has(p)}),
      isDir: (mode) => mode === 1,
      stat(p) { const n = tree.get(p) || fail('ENOENT'); return {mode: n.dir ? 1 : 0, size: n.dir ? 0 : n.bytes.length}; },
      mkdir(p) {
        if (tree.has(p) || !(tree.get(parent(p)) || {}).dir) fail('EEXIST or ENOENT');
        tree.set(p, {dir: true});
      },
      mkdirTree(p) {
        let at = '';
        for (const part of p.split('/').filter(Boolean)) if (!tree.has(at += '/' + part)) FS.mkdir(at);
      },
      rmdir(p) {
        if (!(tree.get(p) || {}).dir || [...tree.keys()].some((k) => k.startsWith(p + '/'))) fail('ENOTEMPTY');
        tree.delete(p);
      },
      unlink(p) { if (!tree.has(p) || tree.get(p).dir) fail('ENOENT'); tree.delete(p); },
      open(p, flags) {
        const f = typeof flags === 'string' ? FS.modeStringToFlags(flags) : flags;
        if (!(tree.get(parent(p)) || {}).dir) fail('ENOENT');
        if (!tree.has(p)) { if (!(f & 64)) fail('ENOENT'); tree.set(p, {bytes: new Uint8Array(0)}); }
        if (f & 512) tree.get(p).bytes = new Uint8Array(0);
        const stream = {fd: next++, path: p};
        streams.set(stream.fd, stream);
        return stream;
      },
      write(stream, data) {
        const n = tree.get(stream.path), b = new Uint8Array(n.bytes.length + data.length);
        b.set(n.bytes);
        b.set(data, n.bytes.length);
        n.bytes = b;
        return data.length;
      },
      close(stream) { streams.delete(stream.fd); },
      ftruncate(fd, length) { const n = tree.get(streams.get(fd).path); n.bytes = n.bytes.slice(0, length); },
      getStream: (fd) => streams.get(fd),
      readFile(p) { const n = tree.get(p); if (!n || n.dir) fail('ENOENT'); return n.bytes.slice(); },
      writeFile(p, data) { const s = FS.open(p, 'w'); FS.write(s, data); FS.close(s); },
    };
    for (const f of module.preRun) f(module);
    const files = {}, folders = [];
    for (const [p, n] of tree) if (n.dir) folders.push(p); else files[p] = Array.from(n.bytes);
    postMessage({type: 'booted', files, folders, arguments: module.arguments,
                 ring: module.morvelInput instanceof SharedArrayBuffer});
    ${ending}
  });
}`;
}

const EXIT = 'module.onExit(0);';

function run({pack, ending = EXIT, speed = 6000, starts = 1, script = true, kept = [], parcels = null}) {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'morvel-worker-'));
  if (pack) fs.writeFileSync(path.join(site, 'drive.pack'), pack);
  if (script) fs.writeFileSync(path.join(site, 'morvel.js'), machineScript(ending));
  fs.copyFileSync(path.join(__dirname, '../../../web/pack.js'), path.join(site, 'pack.js'));
  const worker = new Worker(HOST, {workerData: {site, worker: WORKER}});
  const messages = [];
  return new Promise((resolve, reject) => {
    let settle = null;
    const timer = setTimeout(() => finish(new Error('no `ended` within 5 s: ' + JSON.stringify(messages))), 5000);
    function finish(error) {
      clearTimeout(timer);
      clearTimeout(settle);
      worker.terminate();
      fs.rmSync(site, {recursive: true, force: true});
      if (error) reject(error); else resolve(messages);
    }
    worker.on('message', (m) => {
      messages.push(m);
      if (m.type === 'ended' && !settle) settle = setTimeout(() => finish(), SETTLE_MS);
    });
    worker.on('error', finish);
    for (let i = 0; i < starts; ++i) worker.postMessage({type: 'start', input: new SharedArrayBuffer(8208), speed, kept, parcels});
  });
}

const ofType = (messages, type) => messages.filter((m) => m.type === type);
const texts = (messages, type) => ofType(messages, type).map((m) => m.text);

async function goodPackReachesTheDrive() {
  const big = Buffer.alloc(300 * 1024, 7); // several chunks: progress is said
  const pack = Buffer.concat([record('MORVEL/KERNEL.EXE', [1, 2, 3]), record('README.TXT', [65]),
                              record('MORVEL/APPS/BIG.DAT', big), record('EMPTY', [])]);
  const messages = await run({pack, speed: 1234, starts: 2});
  const booted = ofType(messages, 'booted');
  assert.strictEqual(booted.length, 1, 'a second start is ignored');
  assert.deepStrictEqual(Object.keys(booted[0].files).sort(),
                         ['/C/EMPTY', '/C/MORVEL/APPS/BIG.DAT', '/C/MORVEL/KERNEL.EXE', '/C/README.TXT']);
  assert.deepStrictEqual(booted[0].files['/C/MORVEL/KERNEL.EXE'], [1, 2, 3]);
  assert.strictEqual(booted[0].files['/C/MORVEL/APPS/BIG.DAT'].length, big.length);
  assert.deepStrictEqual(booted[0].arguments, ['--speed', '1234']);
  assert.ok(booted[0].ring, 'the page\'s ring is handed to the machine');
  const said = texts(messages, 'status');
  assert.strictEqual(said[0], 'Loading the drive...');
  assert.ok(said.some((t) => /^Loading the drive\.\.\. \d+%$/.test(t)), said.join(' | '));
  assert.strictEqual(said[said.length - 1], 'Starting the machine...');
  assert.deepStrictEqual(ofType(messages, 'ended'), [{type: 'ended', status: 0}]);
}

async function damagedPacksStartNothing() {
  const good = record('MORVEL/KERNEL.EXE', [1, 2, 3]);
  const cases = [
    {what: 'no drive pack', pack: null, says: /^The drive could not be loaded: drive\.pack answered 404/, retry: true},
    {what: 'an empty pack', pack: Buffer.alloc(0), says: /holds no files/},
    {what: 'a length cut short', pack: Buffer.concat([good, Buffer.from([5, 0])]), says: /record at byte 28 is cut short/},
    {what: 'a path cut short', pack: good.subarray(0, 10), says: /record at byte 0 is cut short/},
    {what: 'bytes cut short', pack: good.subarray(0, good.length - 1), says: /says 3 bytes, and 2 follow/},
    {what: 'a huge path length', pack: Buffer.from([0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0]), says: /more than 4096/},
    {what: 'a path climbing out', pack: record('../ETC/PASSWD', [1]), says: /not a path inside the drive/},
    {what: 'an absolute path', pack: record('/MORVEL/X', [1]), says: /not a path inside the drive/},
    {what: 'an empty folder name', pack: record('MORVEL//X', [1]), says: /not a path inside the drive/},
    {what: 'a DOS separator', pack: record('MORVEL\\X', [1]), says: /not a path inside the drive/},
    {what: 'a file twice', pack: Buffer.concat([good, good]), says: /KERNEL\.EXE comes twice/},
    {what: 'a file as a folder', pack: Buffer.concat([good, record('MORVEL/KERNEL.EXE/X', [1])]),
     says: /inside MORVEL\/KERNEL\.EXE, which is a file/},
    {what: 'a folder as a file', pack: Buffer.concat([good, record('MORVEL', [1])]), says: /MORVEL is a file and a folder/},
    {what: 'a path not UTF-8', pack: Buffer.concat([Buffer.from([1, 0, 0, 0, 0xff]), Buffer.alloc(4)]),
     says: /not UTF-8/},
  ];
  for (const c of cases) {
    const messages = await run({pack: c.pack});
    assert.strictEqual(ofType(messages, 'booted').length, 0, c.what + ': the machine started');
    const ended = ofType(messages, 'ended');
    assert.strictEqual(ended.length, 1, c.what);
    assert.strictEqual(ended[0].status, -1, c.what);
    assert.match(ended[0].reason, c.says, c.what);
    assert.strictEqual(ended[0].retry, Boolean(c.retry), c.what + ': whether loading again may help');
    assert.deepStrictEqual(texts(messages, 'log'), [ended[0].reason], c.what);
  }
}

async function everyStopEndsOnce() {
  const pack = record('MORVEL/KERNEL.EXE', [1]);
  const cases = [
    {what: 'the machine said its end itself', ending: `module.morvelEnded = true; postMessage({type: 'ended', status: 0}); ${EXIT}`,
     ended: 0},
    {what: 'a halt lets the display post its last screen',
     ending: `module._morvel_web_exiting = (code) => postMessage({type: 'log', text: 'last screen ' + code});
              module.onExit(3);`,
     ended: 3, logs: ['last screen 3']},
    {what: 'an abort', ending: `module.onAbort('boom'); throw new Error('Aborted(boom)');`, ended: -1,
     reason: 'The machine stopped: Aborted(boom).', logs: ['morvel: the machine stopped: Aborted(boom)']},
    {what: 'an exception out of main',
     ending: `try { module.quit(1, new Error('thrown out of main')); } catch (e) { if (e.message !== 'thrown out of main') throw e; }`,
     ended: -1, reason: 'The machine stopped: thrown out of main.', logs: ['morvel: the machine stopped: thrown out of main']},
    {what: 'an exception later', ending: `setTimeout(() => { throw new Error('lost'); }, 10);`, ended: -1,
     reason: 'The machine stopped: lost.', logs: ['morvel: the machine stopped: lost']},
    {what: 'a rejection later', ending: `setTimeout(() => Promise.reject(new Error('refused')), 10);`, ended: -1,
     reason: 'The machine stopped: refused.', logs: ['morvel: the machine stopped: refused']},
    {what: 'a fault after the machine said its end', ended: 0,
     ending: `module.morvelEnded = true; postMessage({type: 'ended', status: 0}); throw new Error('late');`}
  ];
  for (const c of cases) {
    const messages = await run({pack, ending: c.ending});
    const ended = c.reason ? {type: 'ended', status: c.ended, reason: c.reason, retry: true} : {type: 'ended', status: c.ended};
    assert.deepStrictEqual(ofType(messages, 'ended'), [ended], c.what);
    assert.deepStrictEqual(texts(messages, 'log'), c.logs || [], c.what);
  }
  const missing = await run({pack, script: false});
  const [ended] = ofType(missing, 'ended');
  assert.match(ended.reason, /^The machine could not be loaded: morvel\.js/);
  assert.strictEqual(ended.retry, true);
}

const PACK = () => Buffer.concat([record('MORVEL/KERNEL.EXE', [1]), record('MORVEL/DATA/MORVEL.REG', [2]),
                                   record('MORVEL/DATA/FONTS/SYS.FNT', [3]), record('README.TXT', [4])]);

async function keptChangesGoOverThePack() {
  const bytes = (list) => new Uint8Array(list);
  const kept = [
    {path: 'MORVEL/DATA/FONTS', kind: 'gone'}, // a folder removed after the file in it
    {path: 'MORVEL/DATA/FONTS/SYS.FNT', kind: 'gone'},
    {path: 'MORVEL/DATA/MORVEL.REG', kind: 'file', bytes: bytes([9, 9])},
    {path: 'README.TXT', kind: 'gone'},
    {path: 'FILES/A.TXT', kind: 'file', bytes: bytes([5])},
    {path: 'EMPTY', kind: 'folder'},
    {path: '../OUTSIDE.TXT', kind: 'file', bytes: bytes([6])},
    {path: 'ODD', kind: 'renamed'},
  ];
  const messages = await run({pack: PACK(), kept});
  const [booted] = ofType(messages, 'booted');
  assert.deepStrictEqual(booted.files, {'/C/MORVEL/KERNEL.EXE': [1], '/C/MORVEL/DATA/MORVEL.REG': [9, 9], '/C/FILES/A.TXT': [5]});
  assert.ok(booted.folders.includes('/C/EMPTY') && !booted.folders.includes('/C/MORVEL/DATA/FONTS'), booted.folders.join(' '));
  assert.deepStrictEqual(ofType(messages, 'drive-kept')[0].paths.sort(), ['FILES/A.TXT', 'MORVEL/DATA/MORVEL.REG']);
  assert.ok(texts(messages, 'log').some((t) => /passed over.*\.\.\/OUTSIDE\.TXT/.test(t)), texts(messages, 'log').join(' | '));
  assert.strictEqual(ofType(messages, 'drive-change').length, 0, 'what the worker writes at the start is no change');
}

// What the machine does to the drive goes to the page; a file the page hands over is written
// when the machine waits, and one named outside the drive is refused.
async function changesGoToThePage() {
  const parcels = (name, data) => {
    const buffer = new SharedArrayBuffer(272 + 16);
    const head = new Int32Array(buffer, 0, 4);
    const nameBytes = Buffer.from(name);
    new Uint8Array(buffer, 16).set(nameBytes);
    new Uint8Array(buffer, 272).set(data);
    head[0] = 1; head[1] = nameBytes.length; head[2] = data.length;
    return buffer;
  };
  const ending = `
    const C = '/C/';
    const write = (p, data, flags = 577) => { const s = FS.open(p, flags); FS.write(s, new Uint8Array(data)); FS.close(s); };
    write(C + 'MORVEL/DATA/MORVEL.REG', [7]);
    write(C + 'MORVEL/QMPTR.DAT', [1, 2]);
    FS.unlink(C + 'MORVEL/QMPTR.DAT');
    FS.unlink(C + 'README.TXT');
    FS.mkdir(C + 'NEW');
    FS.close(FS.open(C + 'MORVEL/KERNEL.EXE', 0)); // read only: no change
    const t = FS.open(C + 'MORVEL/KERNEL.EXE', 2);
    FS.ftruncate(t.fd, 0);
    FS.close(t);
    FS.mkdir('/TMP');
    write('/TMP/ELSEWHERE', [1]);
    module.morvelBetweenWaits();
    module.onExit(0);`;
  const messages = await run({pack: PACK(), ending, parcels: parcels('FILES/B.TXT', [8, 8])});
  const changes = ofType(messages, 'drive-change').map((m) => [m.path, m.kind, m.bytes ? Array.from(m.bytes) : m.packed]);
  assert.deepStrictEqual(changes, [
    ['MORVEL/DATA/MORVEL.REG', 'file', [7]],
    ['MORVEL/QMPTR.DAT', 'file', [1, 2]],
    ['MORVEL/QMPTR.DAT', 'gone', false],
    ['README.TXT', 'gone', true],
    ['NEW', 'folder', false],
    ['MORVEL/KERNEL.EXE', 'file', []],
    ['FILES', 'folder', false], // the page's file: its folder made, then the file itself
    ['FILES/B.TXT', 'file', [8, 8]],
  ]);
  assert.deepStrictEqual(ofType(messages, 'parcel-taken'), [{type: 'parcel-taken', path: 'FILES/B.TXT', size: 2}]);
  const refused = await run({pack: PACK(), ending: 'module.morvelBetweenWaits(); module.onExit(0);',
                             parcels: parcels('../B.TXT', [1])});
  assert.match(ofType(refused, 'parcel-refused')[0].reason, /not a path inside the drive/);
  assert.strictEqual(ofType(refused, 'drive-change').length, 0);
}

(async () => {
  for (const test of [goodPackReachesTheDrive, damagedPacksStartNothing, everyStopEndsOnce, keptChangesGoOverThePack,
                      changesGoToThePage]) {
    await test();
    console.log('ok ' + test.name);
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
