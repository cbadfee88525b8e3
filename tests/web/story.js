'use strict';
// A user's first visit, written once: the browser test gives it to the page as real input
// events, and the headless run of the native build reads it as a script. Coordinates are
// screen pixels of the 640x480 desktop.

// The task bar's clock, left of "Shut down": host time in the browser, virtual time headless.
const CLOCK = [519, 455, 562, 476];

// The Information window's page comes to light a column at a time, in the browser at the pace
// of host time, headless at the pace of the script's reads: how far the light has come when a
// picture is taken is the host's speed. Its panel is left out of the pictures taken while it
// shows, and only of those.
const STORY = [
  { move: [600, 300] },
  { wait: 50 },
  { shot: 'welcome' },
  { key: 'enter' },
  { shot: 'desktop' },
  { click: [35, 465] }, // "Programs" on the task bar
  { shot: 'menu' },
  { click: [30, 385] }, // "Information", the menu's third entry
  { wait: 200 },
  { shot: 'information', panel: [149, 94, 488, 308] },
  // The browser's window made smaller: the page shows the screen at 1x from here on (2x before).
  { viewport: [900, 700] },
  // The window stands centred at (144, 64); its title bar is grabbed 100, 11 from the corner
  // and let go 50, 30 further, where the close box then is at (523..535, 102..113).
  { move: [244, 75] },
  { down: true },
  { move: [270, 90] },
  { move: [294, 105] },
  { up: true, wait: 200 },
  { shot: 'moved', panel: [199, 124, 538, 338] },
  { click: [529, 107] }, // its close box
  { wait: 200 },
  { shot: 'closed' },
  // Keys without a character: the menu opened by F10, its light moved by Down.
  { key: 'f10' },
  { key: 'down' },
  { shot: 'menu-keys' },
  { click: [600, 300] }, // the empty desktop closes the menu
  { click: [600, 466] }, // "Shut down"
  { shot: 'question' },
  { key: 'enter' }, // and yes to the question that asks first
];

// A visitor on a phone, with taps, a press-and-drag and the page's key strip only: the
// welcome box closed by a letter typed in the strip's box, the menu, the Check Box Demo's
// first box ticked, its window dragged by the title bar and closed, the menu by F10 and Down
// from the strip, and the shutdown question answered by the strip's Enter. In the browser a
// `click` is a tap, `down`, `move` and `up` one touch pressed at the last point, moved and
// lifted, `key` the strip's key, and `turn` the phone turned (the viewport's new size).
const PHONE_STORY = [
  { wait: 50 },
  { shot: 'phone-welcome' },
  { type: 'q' },
  { shot: 'phone-desktop' },
  { click: [35, 465] }, // "Programs"
  { shot: 'phone-menu' },
  { click: [30, 420] }, // "Check Box Demo"
  { wait: 200 },
  { shot: 'phone-checkboxes' },
  { click: [245, 195] }, // the first box
  { shot: 'phone-ticked' },
  { turn: [844, 390] }, // the phone held sideways from here on
  // The window stands at (220, 140); its title bar is pressed at (300, 152) and let go 50, 48
  // further, where the close box then is at (453, 200).
  { move: [300, 152] },
  { down: true },
  { move: [325, 176] },
  { shot: 'phone-dragging' }, // the finger still down: the window follows it
  { move: [350, 200] },
  { up: true, wait: 200 },
  { shot: 'phone-dragged' },
  { click: [453, 200] },
  { wait: 200 },
  { key: 'f10' },
  { key: 'down' },
  { shot: 'phone-menu-keys' },
  { click: [600, 300] },
  { click: [600, 466] }, // "Shut down"
  { shot: 'phone-question' },
  { key: 'enter' },
];

// Reads a step lets pass after it in the headless run: enough for every program to see it.
const SETTLE_READS = 20;

// The headless script of the story; `shot` names the file beside it.
function headlessScript(story = STORY) {
  const lines = [];
  for (const step of story) {
    if (step.move) lines.push(`move ${step.move[0]} ${step.move[1]}`, `wait ${SETTLE_READS}`);
    else if (step.click) lines.push(`click ${step.click[0]} ${step.click[1]}`, `wait ${SETTLE_READS}`);
    else if (step.key) lines.push(`key ${step.key}`, `wait ${SETTLE_READS}`);
    else if (step.type) lines.push(`type ${step.type}`, `wait ${SETTLE_READS}`);
    else if (step.down) lines.push('down', `wait ${SETTLE_READS}`);
    else if (step.up) lines.push('up', `wait ${step.wait || SETTLE_READS}`);
    else if (step.shot) lines.push(`shot ${step.shot}.png`);
    else if (step.wait) lines.push(`wait ${step.wait}`);
    else if (step.viewport || step.turn) continue;
    else throw new Error(`a step of the story that means nothing: ${JSON.stringify(step)}`);
  }
  return lines.join('\n') + '\n';
}

// The rectangles left out of a step's pictures.
function masksOf(step) {
  return step.panel ? [CLOCK, step.panel] : [CLOCK];
}

module.exports = { STORY, PHONE_STORY, CLOCK, headlessScript, masksOf };
