'use strict';
const assert = require('node:assert');
const { describe, test } = require('node:test');
const input = require('../input.js');

const { KMOD, EVENT, RING } = input;
const SC = 0x40000000;

describe('key codes', () => {
  const cases = [
    // event fields, code, why
    [{ key: 'a', code: 'KeyA' }, 97, 'a letter'],
    [{ key: 'A', code: 'KeyA', shiftKey: true }, 97, 'a shifted letter is its lower case'],
    [{ key: 'q', code: 'KeyA' }, 113, 'the layout names the letter, not the place'],
    [{ key: '\u00e5', code: 'KeyA', altKey: true }, 97, "with Alt the place decides over the system's Alt character"],
    [{ key: '!', code: 'Digit1', shiftKey: true }, 49, 'a shifted digit is the digit'],
    [{ key: '&', code: 'Digit1' }, 38, "an unshifted key is the layout's character"],
    [{ key: '\u00e9', code: 'Digit2' }, 0xe9, 'a character above ASCII'],
    [{ key: '-', code: 'Minus', ctrlKey: true }, 45, 'Ctrl with a symbol'],
    [{ key: 'Dead', code: 'BracketLeft' }, 91, 'a dead key is its place'],
    [{ key: ' ', code: 'Space' }, 32, 'space'],
    [{ key: 'Enter', code: 'Enter' }, 13, 'Enter'],
    [{ key: 'Enter', code: 'NumpadEnter' }, SC | 88, "the keypad's Enter"],
    [{ key: 'Escape', code: 'Escape' }, 27, 'Esc'],
    [{ key: 'Backspace', code: 'Backspace' }, 8, 'Backspace'],
    [{ key: 'Tab', code: 'Tab', shiftKey: true }, 9, 'Shift+Tab'],
    [{ key: 'Delete', code: 'Delete' }, 127, 'Delete'],
    [{ key: 'F1', code: 'F1' }, SC | 58, 'F1'],
    [{ key: 'F10', code: 'F10' }, SC | 67, 'F10'],
    [{ key: 'F5', code: 'F5', ctrlKey: true }, SC | 62, 'Ctrl+F5'],
    [{ key: 'ArrowUp', code: 'ArrowUp' }, SC | 82, 'Up'],
    [{ key: 'ArrowLeft', code: 'ArrowLeft' }, SC | 80, 'Left'],
    [{ key: 'PageDown', code: 'PageDown' }, SC | 78, 'PgDn'],
    [{ key: 'Home', code: 'Home' }, SC | 74, 'Home'],
    [{ key: '7', code: 'Numpad7' }, SC | 95, 'keypad 7 with Num Lock'],
    [{ key: 'Home', code: 'Numpad7' }, SC | 74, 'keypad 7 without Num Lock is Home'],
    [{ key: 'Delete', code: 'NumpadDecimal' }, 127, 'keypad point without Num Lock is Delete'],
    [{ key: 'Shift', code: 'ShiftRight' }, SC | 229, 'a modifier key itself'],
    [{ key: 'Unidentified', code: '' }, null, 'a key without a code'],
    [{ key: 'Enter', code: '' }, 13, "a phone keyboard's Enter, without a place"],
    [{ key: 'Backspace', code: '' }, 8, "a phone keyboard's Backspace"],
    [{ key: 'q', code: '' }, 113, "a phone keyboard's letter"],
  ];
  for (const [e, code, why] of cases) {
    test(why, () => assert.strictEqual(input.keyCode(e), code));
  }
});

describe('modifier bits', () => {
  const cases = [
    [{ shiftKey: true }, [], KMOD.LSHIFT, 'a Shift pressed before the page had the focus is the left one'],
    [{ shiftKey: true }, ['ShiftRight'], KMOD.RSHIFT, 'the right Shift'],
    [{ shiftKey: true }, ['ShiftLeft', 'ShiftRight'], KMOD.LSHIFT | KMOD.RSHIFT, 'both Shifts'],
    [{ ctrlKey: true, altKey: true }, ['ControlRight', 'AltLeft'], KMOD.RCTRL | KMOD.LALT, 'right Ctrl with left Alt'],
    [{ altKey: true }, ['AltRight'], KMOD.RALT, 'the right Alt'],
    [{ ctrlKey: true, altKey: true, altGraph: true }, ['ControlLeft', 'AltRight'], KMOD.RALT, 'AltGr reported as Ctrl+Alt'],
    [{ shiftKey: false }, ['ShiftLeft'], 0, 'a Shift the event no longer holds'],
    [{ key: '7', code: 'Numpad7' }, [], KMOD.NUM, 'a keypad digit carries Num Lock'],
    [{ key: 'Home', code: 'Numpad7' }, [], 0, 'a keypad cursor key does not'],
  ];
  for (const [e, held, bits, why] of cases) {
    test(why, () => assert.strictEqual(input.modifierBits(e, new Set(held)), bits));
  }
});

describe('typed characters', () => {
  const cases = [
    [{ key: 'a' }, 97], [{ key: 'A', shiftKey: true }, 65], [{ key: '\u00fc' }, 0xfc],
    [{ key: '\u{1f600}' }, 0x1f600], [{ key: 'c', ctrlKey: true }, null], [{ key: 'x', altKey: true }, null],
    [{ key: '@', ctrlKey: true, altKey: true, altGraph: true }, 64], [{ key: 'Enter' }, null],
    [{ key: 'Dead' }, null], [{ key: ' ' }, 32],
  ];
  for (const [e, typed] of cases) {
    test(`${JSON.stringify(e)} types ${typed}`, () => assert.strictEqual(input.typedCharacter(e), typed));
  }
});

test('the browser keeps its fullscreen, developer tools and command key; the shell gets the rest', () => {
  const cases = [
    [{ code: 'F11' }, true], [{ code: 'F12' }, true], [{ code: 'KeyI', ctrlKey: true, shiftKey: true }, true],
    [{ code: 'KeyC', metaKey: true }, true], [{ code: 'F11', ctrlKey: true }, false], [{ code: 'F5' }, false],
    [{ code: 'F5', ctrlKey: true }, false], [{ code: 'KeyI', ctrlKey: true }, false], [{ code: 'Tab' }, false],
  ];
  for (const [e, left] of cases) assert.strictEqual(input.leftToBrowser(e), left, JSON.stringify(e));
});

test('integer scale: the largest whole multiple in device pixels that fits, at least 1', () => {
  const cases = [
    // area w, h, screen w, h, device pixel ratio, scale
    [1400, 959, 640, 480, 1, 1], [1400, 960, 640, 480, 1, 2], [1279, 2000, 640, 480, 1, 1],
    [2000, 970, 640, 480, 1, 2], [300, 200, 640, 480, 1, 1], [1280, 960, 640, 480, 2, 4],
    [1300, 1000, 640, 480, 1.5, 3], [2100, 1600, 1024, 768, 1, 2], [0, 0, 640, 480, 1, 1],
    [800, 600, 0, 0, 1, 1],
  ];
  for (const [aw, ah, sw, sh, ratio, k] of cases) {
    assert.strictEqual(input.integerScale(aw, ah, sw, sh, ratio), k, `${aw}x${ah} for ${sw}x${sh} at ${ratio}`);
  }
});

test('the screen fits the area or stands at its largest whole multiple, drawn crisp where that is exact', () => {
  const cases = [
    // how, area, device pixel ratio, CSS size, backing, crisp
    ['fit', [1920, 900], 1, [1200, 900], 1, false], // 1.875x: drawn at 1x, smoothed the rest
    ['whole', [1920, 900], 1, [640, 480], 1, true],
    ['fit', [1280, 1000], 1, [1280, 960], 2, true], // exactly 2x
    ['fit', [1281, 961.0004], 1, [1281, 960.75], 2, false],
    ['fit', [1600, 1200], 1, [1600, 1200], 2, false], // 2.5x
    ['fit', [390, 700], 3, [390, 292.5], 1, false], // a phone: 1.83 device pixels a pixel
    ['whole', [390, 700], 3, [213.333, 160], 1, true], // the whole multiple: 1 device pixel
    ['fit', [320, 240], 1, [320, 240], 1, false], // smaller than the screen
    ['whole', [320, 240], 1, [640, 480], 1, true], // never below 1x
    ['fit', [3840, 2160], 1, [2880, 2160], 4, false], // 4.5x: at most 4x before the browser scales
    ['fit', [1000, 750], 2, [1000, 750], 3, false], // 3.125 device pixels
    ['fit', [0, 0], 1, [640, 480], 1, true], // no area yet
  ];
  for (const [how, [aw, ah], ratio, [w, h], backing, crisp] of cases) {
    const got = input.shownSize(how, aw, ah, 640, 480, ratio);
    const what = `${how} ${aw}x${ah} at ${ratio}`;
    assert.ok(Math.abs(got.width - w) < 0.01 && Math.abs(got.height - h) < 0.01, `${what}: ${got.width}x${got.height}`);
    assert.strictEqual(got.backing, backing, what);
    assert.strictEqual(got.crisp, crisp, what);
  }
});

test('a client point is the screen pixel under it, clamped to the screen', () => {
  const box = { left: 100, top: 50, width: 1280, height: 960 }; // 640x480 at 2x
  const cases = [
    [100, 50, 0, 0], [101.9, 51.9, 0, 0], [102, 52, 1, 1], [741, 289, 320, 119], [1379.9, 1009.9, 639, 479],
    [1380, 1010, 639, 479], [0, 0, 0, 0], [5000, 70, 639, 10],
  ];
  for (const [cx, cy, x, y] of cases) assert.deepStrictEqual(input.screenPoint(cx, cy, box, 640, 480), { x, y }, `${cx},${cy}`);
  // 800x600 shown at 1.5x: pixel 533 spans 899.5..901 from the box's left edge
  const odd = { left: 0, top: 0, width: 1200, height: 900 };
  assert.deepStrictEqual(input.screenPoint(900, 1, odd, 800, 600), { x: 600, y: 0 });
  assert.deepStrictEqual(input.screenPoint(899, 899.9, odd, 800, 600), { x: 599, y: 599 });
});

describe('the input ring', () => {
  const fresh = () => new Int32Array(new SharedArrayBuffer((4 + 4 * RING) * 4));
  const slot = (ring, k) => Array.from(ring.subarray(4 + 4 * k, 8 + 4 * k));
  // The machine's side: reads every event waiting.
  const read = (ring) => {
    const out = [];
    for (let tail = ring[2]; tail !== ring[1]; tail = (tail + 1) % RING) out.push(slot(ring, tail).slice(0, 3));
    ring[2] = ring[1];
    return out;
  };

  test('events go into the slots in order, the head moves and the machine is woken', () => {
    const ring = fresh();
    const s = input.inputSender(ring, () => assert.fail('nothing should wait'));
    s.send(EVENT.MOVE, 17, 401);
    s.send(EVENT.BUTTON, 1, 1);
    s.send(EVENT.KEY, SC | 82, KMOD.LSHIFT, 1);
    assert.strictEqual(ring[1], 3);
    assert.strictEqual(ring[0], 3);
    assert.deepStrictEqual([0, 1, 2].map((k) => slot(ring, k)), [[1, 17, 401, 0], [2, 1, 1, 0], [3, SC | 82, 1, 1]]);
  });

  test('the head wraps around the ring', () => {
    const ring = fresh();
    ring[1] = ring[2] = RING - 1;
    const s = input.inputSender(ring, () => {});
    s.send(EVENT.TEXT, 0x41);
    s.send(EVENT.TEXT, 0x42);
    assert.strictEqual(ring[1], 1);
    assert.deepStrictEqual(read(ring), [[4, 0x41, 0], [4, 0x42, 0]]);
  });

  test('a full ring keeps the events back, the newest move only, and sends them once read', () => {
    const ring = fresh();
    const retries = [];
    const s = input.inputSender(ring, (fn) => retries.push(fn));
    for (let i = 0; i < RING - 1; ++i) s.send(EVENT.MOVE, i, 3);
    assert.strictEqual(s.waiting(), 0);
    s.send(EVENT.MOVE, 600, 1);
    s.send(EVENT.MOVE, 601, 2);
    s.send(EVENT.BUTTON, 0, 0);
    s.send(EVENT.MOVE, 602, 5);
    s.send(EVENT.MOVE, 603, 7);
    assert.strictEqual(s.waiting(), 3);
    assert.strictEqual(retries.length, 1, 'one retry is pending at a time');
    assert.strictEqual(read(ring).length, RING - 1);
    retries.shift()();
    assert.deepStrictEqual(read(ring), [[1, 601, 2], [2, 0, 0], [1, 603, 7]]);
    assert.strictEqual(s.waiting(), 0);
  });

  test('when too many wait, moves go first, then text and keys, never a button', () => {
    const ring = fresh();
    ring[2] = 1; // the machine reads nothing: the ring holds nothing more
    const s = input.inputSender(ring, () => {}, 4);
    s.send(EVENT.KEY, 97, 0);
    s.send(EVENT.MOVE, 1, 1);
    s.send(EVENT.BUTTON, 0, 1);
    s.send(EVENT.TEXT, 97);
    s.send(EVENT.BUTTON, 0, 0);
    s.send(EVENT.FOCUS_LOST);
    s.send(EVENT.BUTTON, 1, 1);
    s.send(EVENT.BUTTON, 1, 0);
    assert.strictEqual(s.waiting(), 5); // the four buttons and focus lost, over the limit
    ring[2] = 0;
    s.flush();
    assert.deepStrictEqual(read(ring), [[2, 0, 1], [2, 0, 0], [5, 0, 0], [2, 1, 1], [2, 1, 0]]);
  });
});
