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

// Reads a step lets pass after it in the headless run: enough for every program to see it.
const SETTLE_READS = 20;

// The headless script of the story; `shot` names the file beside it.
function headlessScript(story = STORY) {
  const lines = [];
  for (const step of story) {
    if (step.move) lines.push(`move ${step.move[0]} ${step.move[1]}`, `wait ${SETTLE_READS}`);
    else if (step.click) lines.push(`click ${step.click[0]} ${step.click[1]}`, `wait ${SETTLE_READS}`);
    else if (step.key) lines.push(`key ${step.key}`, `wait ${SETTLE_READS}`);
    else if (step.down) lines.push('down', `wait ${SETTLE_READS}`);
    else if (step.up) lines.push('up', `wait ${step.wait || SETTLE_READS}`);
    else if (step.shot) lines.push(`shot ${step.shot}.png`);
    else if (step.wait) lines.push(`wait ${step.wait}`);
    else if (step.viewport) continue;
    else throw new Error(`a step of the story that means nothing: ${JSON.stringify(step)}`);
  }
  return lines.join('\n') + '\n';
}

// The rectangles left out of a step's pictures.
function masksOf(step) {
  return step.panel ? [CLOCK, step.panel] : [CLOCK];
}

module.exports = { STORY, CLOCK, headlessScript, masksOf };
