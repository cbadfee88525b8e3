// Boots the browser build under node, as the page would run it: web/worker.js with the real
// machine of a site folder, the input ring filled from here. It waits for the desktop, opens a
// window, drags it, closes it and shuts the shell down through its menu, after the machine's own
// keys have gone to the page and F1 to the desktop (MORVEL_SHOW_MESSAGES=1 prints every message); it prints the
// figures (frames, bytes, frames a second while dragging) and fails on a run without a desktop
// or status 0.
//   node tests/web/unit/boot-node.js SITE
'use strict';
const assert = require('assert');
const path = require('path');
const {Worker} = require('worker_threads');

const site = path.resolve(process.argv[2] || 'build-web/site');
const RING = 512;
const QUIET_MS = 1500;
const DRAG_STEPS = 120;
const DRAG_STEP_MS = 1000 / 60;
const SDLK_RETURN = 13;
const SDLK_F1 = 0x4000003a, SDLK_F5 = 0x4000003e;
const KMOD_LCTRL = 0x40, KMOD_LALT = 0x100;

const input = new SharedArrayBuffer((4 + 4 * RING) * 4);
const ring = new Int32Array(input);
function send(type, a, b = 0, c = 0) {
  const head = Atomics.load(ring, 1);
  const slot = 4 + 4 * head;
  ring[slot] = type;
  ring[slot + 1] = a;
  ring[slot + 2] = b;
  ring[slot + 3] = c;
  Atomics.store(ring, 1, (head + 1) % RING);
  Atomics.add(ring, 0, 1);
  Atomics.notify(ring, 0);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const started = Date.now();
const seen = {frames: 0, bytes: 0, texts: [], logs: [], mode: null, ended: null, lastFrame: 0, firstFrame: 0};
const worker = new Worker(path.join(__dirname, 'worker-host.js'),
                          {workerData: {site, worker: path.join(__dirname, '../../../web/worker.js')}});
worker.on('message', (m) => {
  if (process.env.MORVEL_SHOW_MESSAGES && m.type !== 'frame') console.log('message: ' + JSON.stringify(m).slice(0, 100));
  if (m.type === 'frame') {
    assert.strictEqual(m.rgba.byteLength, m.width * m.rows * 4);
    seen.frames++;
    seen.bytes += m.rgba.byteLength;
    seen.lastFrame = Date.now();
    if (!seen.firstFrame) seen.firstFrame = seen.lastFrame;
  } else if (m.type === 'mode') {
    seen.mode = m;
  } else if (m.type === 'text') {
    seen.texts.push(m);
  } else if (m.type === 'log') {
    seen.logs.push(m.text);
    console.log('log: ' + m.text);
  } else if (m.type === 'status') {
    console.log('status: ' + m.text);
  } else if (m.type === 'hostkey') {
    seen.hostKeys = (seen.hostKeys || []).concat(m.key);
  } else if (m.type === 'ended') {
    seen.ended = m;
    seen.ends = (seen.ends || 0) + 1;
  }
});
worker.on('error', (e) => {
  console.error(e);
  process.exit(1);
});

function screenText(m) {
  const rows = [];
  for (let row = 0; row < 25; ++row) {
    let line = '';
    for (let column = 0; column < 80; ++column) line += String.fromCharCode(m.cells[row * 80 + column] & 0xff);
    rows.push(line.trimEnd());
  }
  return rows.join('\n').trimEnd();
}

async function until(what, test, ms) {
  const deadline = Date.now() + ms;
  while (!test()) {
    if (Date.now() > deadline || seen.ended) throw new Error(`no ${what} within ${ms / 1000} s`);
    await sleep(20);
  }
}

async function quiet() {
  await sleep(100);
  await until('a still screen', () => Date.now() - seen.lastFrame > 300, 20000);
}

async function click(x, y) {
  send(1, x, y);
  await sleep(50);
  send(2, 0, 1);
  await sleep(50);
  send(2, 0, 0);
  await sleep(50);
}

(async () => {
  worker.postMessage({type: 'start', input, speed: 6000});
  await until('graphics mode', () => seen.mode && seen.mode.graphics, 60000);
  const {width, height} = seen.mode;
  await until('first frame', () => seen.frames > 0, 30000);
  await until('a still desktop', () => Date.now() - seen.lastFrame > QUIET_MS, 60000);
  console.log(`desktop ${width}x${height} after ${((seen.firstFrame - started) / 1000).toFixed(2)} s, ` +
              `${seen.frames} frames, ${seen.bytes} bytes`);

  // The machine's own keys go to the page, and nothing of them to the programs.
  send(3, SDLK_F5, KMOD_LCTRL);
  send(3, SDLK_RETURN, KMOD_LALT);
  send(3, SDLK_RETURN, KMOD_LALT, 1); // held: repeats
  await until('the machine\'s keys', () => (seen.hostKeys || []).length >= 2, 5000);
  await sleep(200);
  assert.deepStrictEqual(seen.hostKeys, ['screenshot', 'fullscreen']);

  // The welcome screen gone, the Information window opened from the task bar's menu, dragged
  // by its title bar at the pace of a mouse, closed, and the shell shut down.
  send(3, SDLK_RETURN, 0);
  await quiet();
  // A key without a character reaches the programs: F1 opens the desktop's About box, Enter
  // closes it.
  const deskFrames = seen.frames;
  send(3, SDLK_F1, 0);
  await sleep(300);
  await quiet();
  assert.ok(seen.frames > deskFrames, 'F1 changed nothing on the desktop');
  const aboutFrames = seen.frames;
  send(3, SDLK_RETURN, 0);
  await quiet();
  assert.ok(seen.frames > aboutFrames, 'Enter did not close the About box');
  await click(35, 465);
  await click(30, 385);
  await quiet();
  const before = {frames: seen.frames, bytes: seen.bytes};
  let x = 244, y = 75;
  send(1, x, y);
  send(2, 0, 1);
  await sleep(100);
  const dragStart = Date.now();
  for (let i = 0; i < DRAG_STEPS; ++i) {
    x = 244 + Math.round(50 * Math.sin(Math.PI * i / DRAG_STEPS));
    y = 75 + Math.round(30 * Math.sin(Math.PI * i / DRAG_STEPS));
    send(1, x, y);
    await sleep(DRAG_STEP_MS);
  }
  const dragMs = Date.now() - dragStart;
  send(2, 0, 0);
  const frames = seen.frames - before.frames, bytes = seen.bytes - before.bytes;
  console.log(`drag: ${frames} frames in ${(dragMs / 1000).toFixed(2)} s (${(frames * 1000 / dragMs).toFixed(1)} a second), ` +
              `${frames ? Math.round(bytes / frames) : 0} bytes a frame`);
  await quiet();
  await click(529, 107);
  await quiet();
  await click(600, 466);
  await quiet();
  await click(265, 245);
  await until('end', () => seen.ended, 30000).catch(() => {});
  assert.ok(seen.ended, 'no ended message');
  const last = seen.texts[seen.texts.length - 1];
  console.log(`ended with status ${seen.ended.status}; ${seen.texts.length} text screens; the last:\n` +
              (last ? screenText(last) : '(none)'));
  assert.strictEqual(seen.ended.status, 0);
  await sleep(300);
  assert.strictEqual(seen.ends, 1, 'the end is said once');
  worker.terminate();
})().catch((e) => {
  console.error(e);
  worker.terminate();
  process.exit(1);
});
