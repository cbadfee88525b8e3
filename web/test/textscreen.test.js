'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const text = require('../textscreen.js');

test('code page 437 bytes are the characters the text mode draws', () => {
  const cases = [
    [0x00, ' '], [0x01, '\u263a'], [0x1f, '\u25bc'], [0x20, ' '], [0x41, 'A'], [0x7e, '~'], [0x7f, '\u2302'],
    [0x80, '\u00c7'], [0xb3, '\u2502'], [0xc9, '\u2554'], [0xdb, '\u2588'], [0xe1, '\u00df'], [0xfe, '\u25a0'],
    [0xff, '\u00a0'],
  ];
  for (const [byte, ch] of cases) assert.strictEqual(text.unicodeOf(byte), ch, byte.toString(16));
});

test("an attribute's colours: foreground nibble, background bits 4-6, blink bit 7", () => {
  const cases = [
    [0x07, '#aaaaaa', '#000000', false], [0x1e, '#ffff55', '#0000aa', false], [0x4f, '#ffffff', '#aa0000', false],
    [0x9c, '#ff5555', '#0000aa', true], [0xf0, '#000000', '#aaaaaa', true], [0x68, '#555555', '#aa5500', false],
  ];
  for (const [attribute, foreground, background, blink] of cases) {
    assert.deepStrictEqual(text.colours(attribute), { foreground, background, blink }, attribute.toString(16));
  }
});

test('the screen is 25 rows of runs of one attribute', () => {
  const cells = new Uint16Array(80 * 25).fill(0x0720);
  const put = (row, column, bytes, attribute) => bytes.forEach((b, i) => { cells[row * 80 + column + i] = b | (attribute << 8); });
  put(0, 0, [0x43, 0x3a, 0x5c], 0x1f); // C:\ in white on blue
  put(0, 3, [0xcd, 0xcd], 0x1e);
  put(24, 79, [0x21], 0x70);
  const rows = text.rows(cells);
  assert.strictEqual(rows.length, 25);
  assert.deepStrictEqual(rows[0].map((r) => [r.attribute, r.text]),
                         [[0x1f, 'C:\\'], [0x1e, '\u2550\u2550'], [0x07, ' '.repeat(75)]]);
  assert.deepStrictEqual(rows[24].map((r) => [r.attribute, r.text]), [[0x07, ' '.repeat(79)], [0x70, '!']]);
  const lines = text.lines(cells);
  assert.strictEqual(lines[0], `C:\\\u2550\u2550${' '.repeat(75)}`);
  assert.ok(lines.every((l) => [...l].length === 80));
});
