// What the page hands the machine, as pure functions: browser keys as the machine's key codes
// and modifier bits, page points as screen pixels, and the scale the screen is shown at.
// A plain script for the page (globalThis.MorvelInput) and a CommonJS module for the tests.
(function (exports) {
  'use strict';

  const SCANCODE_KEY = 0x40000000; // keys without a character: their scan code with this bit
  const scancodeKey = (scancode) => scancode | SCANCODE_KEY;

  const KMOD = { LSHIFT: 0x1, RSHIFT: 0x2, LCTRL: 0x40, RCTRL: 0x80, LALT: 0x100, RALT: 0x200, NUM: 0x1000 };

  // Keys named by their place on the keyboard (event.code) whatever the layout.
  const NAMED = {
    Enter: 13, Escape: 27, Backspace: 8, Tab: 9, Space: 32, Delete: 127,
    CapsLock: scancodeKey(57), PrintScreen: scancodeKey(70), ScrollLock: scancodeKey(71), Pause: scancodeKey(72),
    Insert: scancodeKey(73), Home: scancodeKey(74), PageUp: scancodeKey(75), End: scancodeKey(77),
    PageDown: scancodeKey(78), ArrowRight: scancodeKey(79), ArrowLeft: scancodeKey(80), ArrowDown: scancodeKey(81),
    ArrowUp: scancodeKey(82), NumLock: scancodeKey(83), ContextMenu: scancodeKey(101),
    NumpadDivide: scancodeKey(84), NumpadMultiply: scancodeKey(85), NumpadSubtract: scancodeKey(86),
    NumpadAdd: scancodeKey(87), NumpadEnter: scancodeKey(88),
    ControlLeft: scancodeKey(224), ShiftLeft: scancodeKey(225), AltLeft: scancodeKey(226), MetaLeft: scancodeKey(227),
    ControlRight: scancodeKey(228), ShiftRight: scancodeKey(229), AltRight: scancodeKey(230), MetaRight: scancodeKey(231),
  };
  for (let n = 1; n <= 12; ++n) NAMED[`F${n}`] = scancodeKey(57 + n);

  // The keypad's digits and point: their own codes while Num Lock is on; with it off the
  // browser names them as the cursor keys they then are (event.key), and so do we.
  const KEYPAD_DIGIT = { Numpad1: 89, Numpad2: 90, Numpad3: 91, Numpad4: 92, Numpad5: 93, Numpad6: 94,
                         Numpad7: 95, Numpad8: 96, Numpad9: 97, Numpad0: 98, NumpadDecimal: 99 };
  const KEYPAD_AS_CURSOR = { Home: 'Home', End: 'End', PageUp: 'PageUp', PageDown: 'PageDown', Insert: 'Insert',
                             Delete: 'Delete', ArrowUp: 'ArrowUp', ArrowDown: 'ArrowDown', ArrowLeft: 'ArrowLeft',
                             ArrowRight: 'ArrowRight' };

  // The unshifted character of each printable key of a US keyboard, for keys whose event.key
  // does not say it (a shifted symbol, a dead key, Option's characters).
  const US_CHARACTER = {
    Minus: '-', Equal: '=', BracketLeft: '[', BracketRight: ']', Backslash: '\\', Semicolon: ';', Quote: "'",
    Backquote: '`', Comma: ',', Period: '.', Slash: '/', IntlBackslash: '\\',
  };
  function usCharacter(code) {
    if (/^Key[A-Z]$/.test(code)) return code.slice(3).toLowerCase();
    if (/^Digit[0-9]$/.test(code)) return code.slice(5);
    return US_CHARACTER[code] || null;
  }

  // The one character event.key stands for, or null for a named key ("Enter", "Dead", ...).
  function singleCharacter(key) {
    if (typeof key !== 'string') return null;
    const chars = [...key];
    if (chars.length !== 1 || chars[0].codePointAt(0) < 0x20 || chars[0] === '\x7f') return null;
    return chars[0];
  }

  const altGraph = (e) => Boolean(e.altGraph);

  // The machine's key code of a keydown (fields of a KeyboardEvent: key, code, ctrlKey, altKey,
  // and altGraph for getModifierState('AltGraph')), or null for a key it has no code for.
  // Printable keys are their unshifted lower-case character in the layout.
  function keyCode(e) {
    if (e.code in KEYPAD_DIGIT) {
      const cursor = KEYPAD_AS_CURSOR[e.key];
      return cursor ? NAMED[cursor] : scancodeKey(KEYPAD_DIGIT[e.code]);
    }
    if (e.code in NAMED) return NAMED[e.code];
    // A phone's own keyboard names the key and not its place.
    if (!e.code && e.key in NAMED) return NAMED[e.key];
    const typed = singleCharacter(e.key);
    if (typed && /^[a-z]$/i.test(typed)) return typed.toLowerCase().charCodeAt(0);
    // With Ctrl or Alt the place decides: some systems give Alt's own characters as key.
    const us = usCharacter(e.code);
    const commanded = (e.ctrlKey || e.altKey) && !altGraph(e);
    if (us && (commanded || e.shiftKey || !typed)) return us.charCodeAt(0);
    if (typed) return typed.toLowerCase().codePointAt(0);
    return null;
  }

  // The modifier bits of an event, given the event.code of each modifier key known to be held
  // (a Set). A modifier pressed before the page had the focus counts as the left one. AltGr is
  // the right Alt alone, even where the system reports it as Ctrl+Alt.
  function modifierBits(e, held) {
    let bits = 0;
    const side = (on, left, right, leftBit, rightBit) => {
      if (!on) return;
      const l = held.has(left), r = held.has(right);
      bits |= (l || !r ? leftBit : 0) | (r ? rightBit : 0);
    };
    side(e.shiftKey, 'ShiftLeft', 'ShiftRight', KMOD.LSHIFT, KMOD.RSHIFT);
    if (altGraph(e)) {
      bits |= KMOD.RALT;
    } else {
      side(e.ctrlKey, 'ControlLeft', 'ControlRight', KMOD.LCTRL, KMOD.RCTRL);
      side(e.altKey, 'AltLeft', 'AltRight', KMOD.LALT, KMOD.RALT);
    }
    if (e.code in KEYPAD_DIGIT && !(e.key in KEYPAD_AS_CURSOR)) bits |= KMOD.NUM;
    return bits;
  }

  // The character a keydown types, as a code point, or null: none for named keys and while
  // Ctrl or Alt (not AltGr) is held.
  function typedCharacter(e) {
    if ((e.ctrlKey || e.altKey) && !altGraph(e)) return null;
    const typed = singleCharacter(e.key);
    return typed ? typed.codePointAt(0) : null;
  }

  // Keys the page leaves to the browser: its own fullscreen and developer tools, and the
  // system's command key.
  function leftToBrowser(e) {
    if (e.metaKey) return true;
    if ((e.code === 'F11' || e.code === 'F12') && !e.ctrlKey && !e.altKey) return true;
    return Boolean(e.ctrlKey && e.shiftKey && (e.code === 'KeyI' || e.code === 'KeyJ'));
  }

  // The largest whole multiple of the screen (in device pixels) that fits an area of CSS
  // pixels; at least 1.
  function integerScale(areaWidth, areaHeight, screenWidth, screenHeight, devicePixelRatio = 1) {
    if (!(screenWidth > 0 && screenHeight > 0)) return 1;
    const ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const k = Math.floor(Math.min((areaWidth * ratio) / screenWidth, (areaHeight * ratio) / screenHeight));
    return Number.isFinite(k) && k >= 1 ? k : 1;
  }

  // How the screen is shown in an area of CSS pixels: `fit`, the largest size that fits, or
  // `whole`, the largest whole multiple in device pixels (at least 1). { width, height } in CSS
  // pixels; `backing`, the whole multiple the picture is drawn at before the browser scales it
  // the rest of the way (at most MOST_BACKING); `crisp` when that rest is nothing, so that
  // the browser must not smooth it.
  const MOST_BACKING = 4;
  function shownSize(how, areaWidth, areaHeight, screenWidth, screenHeight, devicePixelRatio = 1) {
    const ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    let device; // device pixels a screen pixel
    if (how === 'fit' && screenWidth > 0 && screenHeight > 0 && areaWidth > 0 && areaHeight > 0) {
      device = Math.min(areaWidth / screenWidth, areaHeight / screenHeight) * ratio;
    } else {
      device = integerScale(areaWidth, areaHeight, screenWidth, screenHeight, ratio);
    }
    // A size within a thousandth of a whole multiple is that multiple: no smoothing for a rounding.
    const whole = Math.round(device);
    if (Math.abs(device - whole) < 1e-3 && whole >= 1) device = whole;
    const backing = Math.min(MOST_BACKING, Math.max(1, Math.floor(device)));
    return { width: (screenWidth * device) / ratio, height: (screenHeight * device) / ratio, backing,
             crisp: device === backing };
  }

  // The screen pixel under a client point, given the canvas's client box; clamped to the screen.
  function screenPoint(clientX, clientY, box, screenWidth, screenHeight) {
    const along = (offset, length, pixels) => {
      if (!(length > 0)) return 0;
      const p = Math.floor((offset * pixels) / length);
      return Math.min(Math.max(Number.isFinite(p) ? p : 0, 0), pixels - 1);
    };
    return { x: along(clientX - box.left, box.width, screenWidth), y: along(clientY - box.top, box.height, screenHeight) };
  }

  const RING = 512;
  const EVENT = { MOVE: 1, BUTTON: 2, KEY: 3, TEXT: 4, FOCUS_LOST: 5 };

  // The page's end of the input ring: Int32Array [wake, head, tail, 0, then RING slots of
  // type, a, b, c; c is 1 on a key down that repeats a held key]. An event the ring has no room for waits, and goes when the machine has
  // read some: of several moves waiting in a row only the newest is kept, and when too many
  // wait the moves go first, then text and keys, never a button. `later(fn)` runs fn soon.
  function inputSender(ring, later, kept = 4096) {
    const waiting = [];
    let retrying = false;

    function shed() {
      for (const kind of [EVENT.MOVE, EVENT.TEXT, EVENT.KEY]) {
        for (let i = 0; i < waiting.length && waiting.length > kept;) {
          if (waiting[i].type === kind) waiting.splice(i, 1);
          else ++i;
        }
      }
    }

    function flush() {
      let head = ring[1], wrote = false;
      while (waiting.length > 0) {
        const next = (head + 1) % RING;
        if (next === Atomics.load(ring, 2)) break; // full: one slot stays free
        const e = waiting.shift(), slot = 4 + 4 * head;
        ring[slot] = e.type;
        ring[slot + 1] = e.a;
        ring[slot + 2] = e.b;
        ring[slot + 3] = e.c;
        head = next;
        Atomics.store(ring, 1, head);
        wrote = true;
      }
      if (wrote) {
        Atomics.add(ring, 0, 1);
        Atomics.notify(ring, 0);
      }
      if (waiting.length > 0 && !retrying) {
        retrying = true;
        later(() => { retrying = false; flush(); });
      }
    }

    function send(type, a = 0, b = 0, c = 0) {
      const last = waiting[waiting.length - 1];
      if (type === EVENT.MOVE && last && last.type === EVENT.MOVE) {
        last.a = a;
        last.b = b;
      } else {
        waiting.push({ type, a, b, c });
      }
      if (waiting.length > kept) shed();
      flush();
    }

    return { send, flush, waiting: () => waiting.length };
  }

  Object.assign(exports, { RING, EVENT, inputSender, KMOD, keyCode, modifierBits, typedCharacter, leftToBrowser, integerScale, shownSize, screenPoint });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.MorvelInput = {}));
