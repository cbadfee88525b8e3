'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { readPicture, writePicture, comparePictures, describeDifference } = require('../pictures');
const { descendants } = require('../measure');

// 7x5, every pixel its own colour.
function picture(width = 7, height = 5) {
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) rgba.set([i * 3, 255 - i, i * 7 & 0xff, 255], i * 4);
  return { width, height, rgba };
}
function touched(changes) {
  const p = picture();
  for (const [x, y, channel, bit] of changes) p.rgba[(y * p.width + x) * 4 + channel] ^= bit;
  return p;
}

test('differences are found in every channel, outside the masks only, with their box and first pixel', () => {
  const cases = [
    // changes [x, y, channel, bit], masks, differing, box, first
    { changes: [], masks: [], differing: 0, box: null, first: null },
    { changes: [[6, 4, 3, 1]], masks: [], differing: 1, box: [6, 4, 6, 4], first: [6, 4] },
    { changes: [[2, 1, 0, 128], [5, 3, 1, 1]], masks: [], differing: 2, box: [2, 1, 5, 3], first: [2, 1] },
    { changes: [[5, 3, 2, 4]], masks: [[1, 0, 5, 3]], differing: 0, box: null, first: null }, // the far corner is inside
    { changes: [[1, 0, 2, 4]], masks: [[1, 0, 5, 3]], differing: 0, box: null, first: null }, // the near corner too
    { changes: [[6, 3, 2, 4], [1, 4, 0, 2]], masks: [[1, 0, 5, 3]], differing: 2, box: [1, 3, 6, 4], first: [6, 3] },
    { changes: [[0, 0, 1, 2], [3, 2, 1, 2]], masks: [[3, 2, 3, 2], [6, 6, 9, 9]], differing: 1, box: [0, 0, 0, 0], first: [0, 0] },
  ];
  for (const c of cases) {
    const r = comparePictures(touched(c.changes), picture(), c.masks);
    assert.deepStrictEqual([r.same, r.differing, r.box, r.first], [c.differing === 0, c.differing, c.box, c.first],
                           JSON.stringify(c));
  }
});

test('pictures of other sizes differ, and say so', () => {
  const r = comparePictures(picture(7, 5), picture(5, 7));
  assert.strictEqual(r.same, false);
  assert.match(describeDifference(r), /7x5 against 5x7/);
});

test('a written picture reads back the same, and a difference names the colours', () => {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'pictures-')), 'p.png');
  writePicture(file, picture());
  const back = readPicture(file);
  assert.ok(comparePictures(back, picture()).same);
  const r = comparePictures(touched([[4, 2, 0, 1]]), back);
  assert.strictEqual(describeDifference(r, touched([[4, 2, 0, 1]]), back),
                     '1 pixel differs within (4,2)-(4,2), the first at (4,2): #37ed7eff in the browser, #36ed7eff headless');
});

test('the processes below one are its children and theirs, not its siblings or itself', () => {
  const table = { 10: { ppid: '1' }, 11: { ppid: '10' }, 12: { ppid: '11' }, 13: { ppid: '1' }, 14: { ppid: '12' }, 9: { ppid: '13' } };
  assert.deepStrictEqual([...descendants(table, 10)].sort(), ['11', '12', '14']);
  assert.deepStrictEqual([...descendants(table, 13)], ['9']);
});
