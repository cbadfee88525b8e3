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

// The stand-in machine: writes the drive through the worker's preRun, says what it got, then
// stops as `ending` says.
function machineScript(ending) {
  return `
function createMorvel(module) {
  return Promise.resolve().then(() => {
    const files = {};
    const folders = new Set();
    module.FS = {
      mkdirTree(p) { folders.add(p); },
      writeFile(p, bytes) {
        if (!folders.has(p.slice(0, p.lastIndexOf('/')))) throw new Error('no folder for ' + p);
        files[p] = Array.from(bytes);
      },
    };
    for (const f of module.preRun) f(module);
    postMessage({type: 'booted', files, arguments: module.arguments,
                 ring: module.morvelInput instanceof SharedArrayBuffer});
    ${ending}
  });
}`;
}

const EXIT = 'module.onExit(0);';

function run({pack, ending = EXIT, speed = 6000, starts = 1, script = true}) {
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
    for (let i = 0; i < starts; ++i) worker.postMessage({type: 'start', input: new SharedArrayBuffer(8208), speed});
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

(async () => {
  for (const test of [goodPackReachesTheDrive, damagedPacksStartNothing, everyStopEndsOnce]) {
    await test();
    console.log('ok ' + test.name);
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
