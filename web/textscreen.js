// The 80x25 text screen as the page shows it: each cell's code page 437 character as Unicode
// and its attribute as colours. Pure functions; a plain script for the page
// (globalThis.MorvelText) and a CommonJS module for the tests.
(function (exports) {
  'use strict';

  const COLUMNS = 80, ROWS = 25;

  // 00h-1Fh and 7Fh are the glyphs the text mode draws for them, not control characters.
  const LOW = ' \u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C' +
              '\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC';
  const HIGH = '\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7\u00EA\u00EB\u00E8\u00EF\u00EE\u00EC\u00C4\u00C5' +
               '\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9\u00FF\u00D6\u00DC\u00A2\u00A3\u00A5\u20A7\u0192' +
               '\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00AA\u00BA\u00BF\u2310\u00AC\u00BD\u00BC\u00A1\u00AB\u00BB' +
               '\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255D\u255C\u255B\u2510' +
               '\u2514\u2534\u252C\u251C\u2500\u253C\u255E\u255F\u255A\u2554\u2569\u2566\u2560\u2550\u256C\u2567' +
               '\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256B\u256A\u2518\u250C\u2588\u2584\u258C\u2590\u2580' +
               '\u03B1\u00DF\u0393\u03C0\u03A3\u03C3\u00B5\u03C4\u03A6\u0398\u03A9\u03B4\u221E\u03C6\u03B5\u2229' +
               '\u2261\u00B1\u2265\u2264\u2320\u2321\u00F7\u2248\u00B0\u2219\u00B7\u221A\u207F\u00B2\u25A0\u00A0';
  const DELETE_GLYPH = '\u2302';

  // The sixteen text colours, by attribute nibble.
  const COLOURS = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
                   '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];

  function unicodeOf(byte) {
    if (byte < 0x20) return LOW[byte];
    if (byte === 0x7f) return DELETE_GLYPH;
    if (byte >= 0x80) return HIGH[byte - 0x80];
    return String.fromCharCode(byte);
  }

  // An attribute's colours: the foreground from its low nibble, the background from bits 4-6;
  // bit 7 makes the character blink.
  function colours(attribute) {
    return { foreground: COLOURS[attribute & 0x0f], background: COLOURS[(attribute >> 4) & 0x07], blink: (attribute & 0x80) !== 0 };
  }

  // The rows of the screen as runs of cells with one attribute: [[{attribute, text}, ...], ...].
  // Cells hold the character in the low byte and the attribute in the high one.
  function rows(cells) {
    const out = [];
    for (let r = 0; r < ROWS; ++r) {
      const runs = [];
      for (let c = 0; c < COLUMNS; ++c) {
        const cell = cells[r * COLUMNS + c] || 0;
        const attribute = cell >> 8, ch = unicodeOf(cell & 0xff);
        const last = runs[runs.length - 1];
        if (last && last.attribute === attribute) last.text += ch;
        else runs.push({ attribute, text: ch });
      }
      out.push(runs);
    }
    return out;
  }

  // The screen's characters as 25 lines of text.
  function lines(cells) {
    return rows(cells).map((runs) => runs.map((run) => run.text).join(''));
  }

  Object.assign(exports, { COLUMNS, ROWS, unicodeOf, colours, rows, lines });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.MorvelText = {}));
