'use strict';
// The browser test: the web build's page in headless chromium, driven through a user's first
// visit by real mouse and key events, each step's screen compared pixel for pixel with a
// headless run of the same steps on the native build; then the figures of the page.
//   node browser-test.js BUILD_NATIVE BUILD_WEB
// Pictures land in $MORVEL_WEB_OUT (default: $TMPDIR/morvel-web-story-UID): headless/, browser/,
// slow/ and, for a step that differs, its difference picture beside its picture.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, spawnSync } = require('child_process');
const { chromium } = require('playwright-core');
const { readPicture, writePicture, comparePictures, describeDifference, differencePicture } = require('./pictures');
const { STORY, PHONE_STORY, CLOCK, headlessScript, masksOf } = require('./story');
const { descendants, cpuPercent, chromiumKind, fileSizes } = require('./measure');

const CHROMIUM = '/usr/bin/chromium';
const PATIENCE_MS = 30000; // any one step; boot gets twice that
const SETTLE_GAP_MS = 300; // two reads this far apart agree: the screen is settled
const PAUSE_MS = 3000; // a settled screen that is not yet the expected one may be a program loading
const IDLE_SECONDS = 10;
const SLOW_CPU = 8; // the story's page runs this many times slower than the machine can
const VIEWPORT = { width: 1600, height: 1200 }; // room for 640x480 at 2x beside the page's text
const SECOND_VISIT_BYTES = 10 * 1024;
const FIT_VIEWPORT = { width: 1920, height: 970 }; // a maximised window
const PHONE_UPRIGHT = { width: 390, height: 844 }, PHONE_SIDEWAYS = { width: 844, height: 390 };
const SIDEWAYS_HEIGHT_SHARE = 0.75;
const SITE_REQUESTS = 13; // the page, its style, its six scripts, the worker and its pack reader, the machine, its module, the drive

class Failure extends Error {}
const fail = (text) => { throw new Failure(text); };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function checkArguments(argv) {
  if (argv.length !== 2) fail('usage: node browser-test.js BUILD_NATIVE BUILD_WEB');
  const [nativeDir, webDir] = argv.map((a) => path.resolve(a));
  const need = [
    [path.join(nativeDir, 'morvel'), 'the native build\'s morvel'],
    [path.join(nativeDir, 'drive'), 'the native build\'s drive'],
    [path.join(webDir, 'site', 'index.html'), 'the web build\'s page (tools/web.sh --build-only makes it)'],
    [CHROMIUM, 'chromium (tools/setup.sh --web-test installs it)'],
  ];
  for (const [file, what] of need) if (!fs.existsSync(file)) fail(`${what} is missing: no ${file}`);
  return { morvel: need[0][0], drive: need[1][0], site: path.join(webDir, 'site') };
}

// The same steps headless on a fresh copy of the drive; the shots are the pictures to match.
function runHeadless(build, out, story = STORY, name = 'story') {
  const dir = path.join(out, 'headless');
  fs.mkdirSync(dir, { recursive: true });
  const drive = path.join(out, 'drive');
  fs.cpSync(build.drive, drive, { recursive: true });
  fs.writeFileSync(path.join(dir, `${name}.scr`), headlessScript(story));
  const run = spawnSync(build.morvel, ['--headless', '--drive', drive, '--script', `${name}.scr`],
                        { cwd: dir, timeout: 2 * PATIENCE_MS, stdio: ['ignore', 'pipe', 'pipe'] });
  fs.rmSync(drive, { recursive: true, force: true });
  if (run.error) fail(`the headless run did not end: ${run.error.message}`);
  if (run.status !== 0) fail(`the headless run ended with status ${run.status}: ${run.stderr}`);
  const pictures = {};
  for (const step of story.filter((s) => s.shot)) pictures[step.shot] = readPicture(path.join(dir, `${step.shot}.png`));
  return pictures;
}

// A comparer that always agrees would pass everything: two different pictures must differ, and
// one bit of one colour of one pixel is a difference of exactly that pixel.
function checkComparer(pictures) {
  const apart = comparePictures(pictures.desktop, pictures.menu, [CLOCK]);
  if (apart.same) fail('the comparison found the desktop and its open menu the same');
  const touched = { ...pictures.desktop, rgba: pictures.desktop.rgba.slice() };
  const [x, y] = [301, 17];
  touched.rgba[(y * touched.width + x) * 4 + 2] ^= 1;
  const one = comparePictures(touched, pictures.desktop, [CLOCK]);
  if (one.differing !== 1 || one.first[0] !== x || one.first[1] !== y) {
    fail(`one changed bit at (${x},${y}) was found as ${one.differing} differing pixels`);
  }
}

// The repository's server on a site folder, or with `plain` python's static server, which sends
// no isolation headers (as a free static host): { server, address }.
function startServer(site, plain = false) {
  const server = plain
    ? spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site],
            { stdio: ['ignore', 'pipe', 'pipe'] })
    : spawn(process.execPath, [path.join(__dirname, '..', '..', 'tools', 'web-server.js'), '--port', '0',
                               '--host', '127.0.0.1', site], { stdio: ['ignore', 'pipe', 'pipe'] });
  const address = new Promise((resolve, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Failure(`the web server named no address within 10 s: ${said}`)), 10000);
    const hear = (chunk) => {
      said += chunk;
      const m = plain ? said.match(/Serving HTTP on \S+ port (\d+)/) : said.match(/Morvel is served at (http:\/\/\S+)/);
      if (m) { clearTimeout(timer); resolve(plain ? `http://127.0.0.1:${m[1]}/` : m[1]); }
    };
    server.stdout.on('data', hear);
    server.stderr.on('data', (chunk) => { said += chunk; });
    server.on('error', (e) => { clearTimeout(timer); reject(new Failure(`the web server could not start: ${e.message}`)); });
    server.on('exit', (status) => { clearTimeout(timer); reject(new Failure(`the web server ended with status ${status}: ${said}`)); });
  });
  return { server, address };
}

// Run inside the page: waiting and comparing there spares copying each read out.
const PAGE_HELPERS = `
window.__story = (() => {
  const screen = () => window.morvel.screenPixels();
  const width = () => window.morvel.mode.width;
  const inside = (masks, x, y) => masks.some(([a, b, c, d]) => x >= a && x <= c && y >= b && y <= d);
  const same = (p, q, masks) => {
    if (!p || !q || p.length !== q.length) return false;
    const w = width();
    for (let i = 0; i < p.length; i += 4) {
      if (p[i] === q[i] && p[i + 1] === q[i + 1] && p[i + 2] === q[i + 2] && p[i + 3] === q[i + 3]) continue;
      const n = i >> 2;
      if (!inside(masks, n % w, Math.floor(n / w))) return false;
    }
    return true;
  };
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  let reference = null;
  return {
    // Whether two reads gap ms apart agree before the page's clock passes until.
    async settle(masks, gap, until) {
      let before = screen().slice();
      while (performance.now() < until) {
        await sleep(gap);
        const now = screen().slice();
        if (same(before, now, masks)) return true;
        before = now;
      }
      return false;
    },
    // Whether the screen changes within ms.
    async changes(masks, ms) {
      const before = screen().slice();
      const until = performance.now() + ms;
      while (performance.now() < until) {
        await sleep(50);
        if (!same(before, screen(), masks)) return true;
      }
      return false;
    },
    setReference(base64) {
      const text = atob(base64);
      reference = new Uint8ClampedArray(text.length);
      for (let i = 0; i < text.length; ++i) reference[i] = text.charCodeAt(i);
    },
    // The page's time since navigation when the screen first shows the reference, or null.
    async firstMatch(masks, until) {
      while (performance.now() < until) {
        if (window.morvel.mode && window.morvel.mode.graphics && same(screen(), reference, masks)) {
          return { sinceNavigation: performance.now(), at: performance.timeOrigin + performance.now() };
        }
        await sleep(10);
      }
      return null;
    },
    pixels() {
      const p = screen();
      let text = '';
      for (let i = 0; i < p.length; i += 0x8000) text += String.fromCharCode.apply(null, p.subarray(i, i + 0x8000));
      return { width: window.morvel.mode.width, height: window.morvel.mode.height, base64: btoa(text) };
    },
  };
})();`;

class BrowserStory {
  constructor(page, out, folder, expected) {
    this.page = page;
    this.out = out;
    this.folder = folder;
    this.expected = expected;
    this.lines = [];
  }

  async picture() {
    const p = await this.page.evaluate(() => window.__story.pixels());
    return { width: p.width, height: p.height, rgba: new Uint8Array(Buffer.from(p.base64, 'base64')) };
  }

  // The client position of screen pixel (x, y): its centre on the canvas at the page's scale.
  async at([x, y]) {
    const box = await this.page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, mode: window.morvel.mode.width };
    });
    this.scale = box.width / box.mode;
    return [box.left + (x + 0.5) * this.scale, box.top + (y + 0.5) * this.scale];
  }

  // A touch of one finger at a client point (the chromium protocol's own touch events, which
  // the page sees as touch pointers); `type` touchStart, touchMove or touchEnd.
  async touchAt(type, [x, y]) {
    await this.touch.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
  }

  async tap(point) {
    await this.touchAt('touchStart', point);
    await sleep(60);
    await this.touchAt('touchEnd', point);
  }

  async centreOf(selector) {
    const r = await this.page.locator(selector).boundingBox();
    if (!r) fail(`${this.folder}: ${selector} is not shown`);
    return [r.x + r.width / 2, r.y + r.height / 2];
  }

  // The step with a finger and the key strip only.
  async actByTouch(step) {
    if (step.click) {
      await this.tap(await this.at(step.click));
      await sleep(500);
    } else if (step.move) {
      this.point = await this.at(step.move);
      if (this.touching) await this.touchAt('touchMove', this.point);
      await sleep(300);
    } else if (step.down) {
      this.touching = true;
      await this.touchAt('touchStart', this.point);
      await sleep(300);
    } else if (step.up) {
      this.touching = false;
      await this.touchAt('touchEnd', this.point);
      await sleep(300);
    } else if (step.key) {
      const name = { enter: 'Enter', f10: 'F10', down: 'ArrowDown', esc: 'Escape' }[step.key] || step.key;
      await this.tap(await this.centreOf(`#keys button[data-key="${name}"]`));
      await sleep(300);
    } else if (step.type) {
      await this.tap(await this.centreOf('#type-box'));
      await this.touch.send('Input.insertText', { text: step.type });
      await sleep(300);
    } else if (step.turn) {
      await this.page.setViewportSize({ width: step.turn[0], height: step.turn[1] });
      await sleep(300);
    }
  }

  async act(step) {
    if (this.touch) return this.actByTouch(step);
    const mouse = this.page.mouse;
    if (step.move) {
      await mouse.move(...(await this.at(step.move)));
      await sleep(300);
    } else if (step.click) {
      await mouse.move(...(await this.at(step.click)));
      await sleep(300);
      await mouse.down();
      await sleep(60);
      await mouse.up();
      await sleep(500);
    } else if (step.down) {
      await mouse.down();
      await sleep(300);
    } else if (step.up) {
      await mouse.up();
      await sleep(300);
    } else if (step.viewport) {
      await this.page.setViewportSize({ width: step.viewport[0], height: step.viewport[1] });
      await sleep(300);
    } else if (step.key) {
      await this.page.keyboard.press({ enter: 'Enter', f10: 'F10', down: 'ArrowDown' }[step.key] || step.key);
      await sleep(300);
    }
  }

  // The screen once settled must be the headless run's picture of the step; a settled screen
  // that is not may still be on its way (a program's image being compiled shows nothing new
  // for a while), so it fails only once it stays so for PAUSE_MS.
  async shot(step) {
    const masks = masksOf(step), expected = this.expected[step.shot];
    const deadline = Date.now() + PATIENCE_MS;
    for (;;) {
      const settled = await this.page.evaluate(([m, gap, ms]) => window.__story.settle(m, gap, performance.now() + ms),
                                               [masks, SETTLE_GAP_MS, Math.max(0, deadline - Date.now())]);
      const got = await this.picture();
      writePicture(path.join(this.out, this.folder, `${step.shot}.png`), got);
      if (!settled) fail(`${this.folder}: '${step.shot}': the screen did not settle within ${PATIENCE_MS / 1000} s`);
      const result = comparePictures(got, expected, masks);
      if (result.same) return;
      const moving = Date.now() < deadline &&
        await this.page.evaluate(([m, ms]) => window.__story.changes(m, ms), [masks, PAUSE_MS]);
      if (!moving) {
        if (!result.problem) writePicture(path.join(this.out, this.folder, `${step.shot}.diff.png`), differencePicture(result, expected, masks));
        fail(`${this.folder}: '${step.shot}': the browser's picture is not the headless run's: ${describeDifference(result, got, expected)} ` +
             `(both kept: ${this.out}/${this.folder}/${step.shot}.png, ${this.out}/headless/${step.shot}.png, ` +
             `the difference in ${this.out}/${this.folder}/${step.shot}.diff.png)`);
      }
    }
  }
}

async function endedStatus(page) {
  return page.evaluate(() => {
    const e = window.morvel && window.morvel.ended;
    if (e === undefined || e === null || e === false) return null;
    if (typeof e === 'object' && 'status' in e) return e.status;
    return typeof e === 'number' ? e : String(e);
  });
}

// A page of the site in the browser, once it shows a graphics screen; `slowCpu` slows its
// CPU down that many times from before the navigation on.
async function openPage(browser, url, heard, slowCpu = 1) {
  const page = await browser.newPage({ viewport: VIEWPORT });
  page.on('pageerror', (e) => heard.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') heard.push(`console: ${m.text()}`); });
  await page.addInitScript({ content: PAGE_HELPERS });
  // The story is told at whole multiples: 2x, then 1x.
  await page.addInitScript(() => localStorage.setItem('morvel.scale', 'whole'));
  if (slowCpu > 1) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowCpu });
  }
  page.openedAt = Date.now();
  await page.goto(url);
  // On a plain host the page is loaded once more, under its service worker: a wait the
  // navigation cut short is taken again.
  const until = Date.now() + 2 * PATIENCE_MS;
  for (;;) {
    const shown = await page.waitForFunction(() => window.morvel && window.morvel.mode && window.morvel.mode.graphics,
                                             null, { timeout: Math.max(1, until - Date.now()), polling: 50 })
      .then(() => true, (e) => (/context was destroyed|navigat/i.test(e.message) ? false : null));
    if (shown) break;
    if (shown === null || Date.now() >= until) fail(`the page showed no graphics screen within ${2 * PATIENCE_MS / 1000} s`);
  }
  return page;
}

// The story on a page; with `figures`, also the time from the navigation's start to the
// welcome box and the CPU the browser takes on the idle desktop.
async function runStory(page, out, folder, expected, server, figures = null, steps = STORY, touch = null) {
  const story = new BrowserStory(page, out, folder, expected);
  story.touch = touch;
  const scales = new Set(); // the page's scales the steps were taken at
  for (const step of steps) {
    if (!step.shot) {
      await story.act(step);
      continue;
    }
    if (step.shot === 'welcome' && figures) {
      const w = expected.welcome;
      await page.evaluate((b) => window.__story.setReference(b),
                          Buffer.from(w.rgba.buffer, w.rgba.byteOffset, w.rgba.length).toString('base64'));
      const seen = await page.evaluate(([m, ms]) => window.__story.firstMatch(m, ms), [masksOf(step), 2 * PATIENCE_MS]);
      figures.bootMs = seen && seen.sinceNavigation;
      figures.firstBootMs = seen && seen.at - page.openedAt; // from the first navigation, loads again included
    }
    await story.shot(step);
    await story.at([0, 0]); // the scale the step was taken at
    const masks = masksOf(step).map((m) => `(${m.join(',')})`).join(' ');
    console.log(`ok: ${folder}: '${step.shot}' at ${+story.scale.toFixed(3)}x is the headless run's picture, apart from ${masks}`);
    scales.add(story.scale);
    if (step.shot === 'desktop' && figures && figures.cpu !== false) {
      const chromiumPids = (table) => new Set([...descendants(table, process.pid)].filter((pid) => pid !== String(server.pid)));
      const cpu = await cpuPercent(chromiumPids, IDLE_SECONDS);
      figures.idleCpu = cpu.total;
      figures.idleKinds = {};
      for (const [pid, percent] of Object.entries(cpu.each)) {
        const kind = chromiumKind(pid);
        figures.idleKinds[kind] = (figures.idleKinds[kind] || 0) + percent;
      }
    }
  }
  if (steps === STORY && (!scales.has(1) || !scales.has(2))) {
    fail(`the steps were taken at ${[...scales].join('x, ')}x only, not at both 2x (viewport ` +
         `${VIEWPORT.width}x${VIEWPORT.height}) and 1x (a smaller one)`);
  }
  const deadline = Date.now() + PATIENCE_MS;
  let status = null;
  while ((status = await endedStatus(page)) === null && Date.now() < deadline) await sleep(100);
  if (status === null) fail(`${folder}: the page did not report its end within ${PATIENCE_MS / 1000} s of the story's last step`);
  if (status !== 0) fail(`${folder}: the page reported its end with status ${status}`);
  const farewell = await page.evaluate(() => window.morvel.textScreen());
  if (!farewell || !farewell.includes('Thank you for using Morvel')) {
    fail(`${folder}: the page's text screen after the end holds no farewell: ${JSON.stringify(farewell)}`);
  }
  console.log(`ok: ${folder}: the shell shut down, the page shows the farewell and reported its end, status 0`);
}

// A phone, held upright and then sideways: the key strip is there before any touch, and the
// screen and the strip both fit the viewport, the screen as wide (upright) or as high (sideways)
// as the room left allows; then the phone story, by touch and the strip only.
async function runPhoneStory(browser, url, out, expected) {
  const context = await browser.newContext({ viewport: PHONE_UPRIGHT, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`phone: page error: ${e.message}`));
  await page.addInitScript({ content: PAGE_HELPERS });
  await page.goto(url);
  await page.waitForFunction(() => window.morvel.mode && window.morvel.mode.graphics, null, { timeout: 2 * PATIENCE_MS });
  for (const viewport of [PHONE_SIDEWAYS, PHONE_UPRIGHT]) {
    await page.setViewportSize(viewport);
    await sleep(SETTLE_GAP_MS);
    const r = await page.evaluate(() => {
      const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
      return { screen: rect('screen'), keys: rect('keys'), box: rect('screen-box'), shown: !document.getElementById('keys').hidden,
               width: innerWidth, height: innerHeight, scrolls: document.documentElement.scrollHeight > innerHeight };
    });
    const inside = (b) => b.left >= -0.5 && b.top >= -0.5 && b.right <= r.width + 0.5 && b.bottom <= r.height + 0.5;
    const apart = r.screen.bottom <= r.keys.top + 0.5 || r.screen.right <= r.keys.left + 0.5;
    const fills = Math.abs(r.screen.width - r.box.width) < 1 || Math.abs(r.screen.height - r.box.height) < 1;
    // Upright the screen is as wide as the phone; sideways the strip stands beside it, so that
    // it keeps most of the phone's height.
    const large = viewport === PHONE_UPRIGHT ? r.screen.width >= r.width - 1 : r.screen.height >= SIDEWAYS_HEIGHT_SHARE * r.height;
    if (!r.shown || !inside(r.screen) || !inside(r.keys) || !apart || !fills || !large || r.scrolls) {
      fail(`a phone of ${viewport.width}x${viewport.height}: ${JSON.stringify(r)}`);
    }
    console.log(`ok: phone ${viewport.width}x${viewport.height}: the screen shown ${r.screen.width.toFixed(0)}x` +
                `${r.screen.height.toFixed(0)}, the key strip ${viewport === PHONE_UPRIGHT ? 'under' : 'beside'} it, nothing to scroll`);
  }
  const touch = await context.newCDPSession(page);
  await runStory(page, out, 'phone', expected, null, null, PHONE_STORY, touch);
  await context.close();
}

// The bytes a visitor's browser receives (headers and bodies as they came, compressed) on a
// first visit and on a second one in the same profile, each until the desktop's first screen.
async function visitBytes(browser, url, site) {
  const context = await browser.newContext({ viewport: VIEWPORT });
  const page = await context.newPage();
  let visit = null;
  const pending = [];
  page.on('requestfinished', (r) => pending.push(r.sizes().then((s) => {
    visit.received += s.responseHeadersSize + Math.max(0, s.responseBodySize);
    visit.sent += s.requestHeadersSize + Math.max(0, s.requestBodySize);
    visit.requests += 1;
  })));
  const visits = [];
  for (const n of [1, 2]) {
    visit = { received: 0, sent: 0, requests: 0 };
    await page.goto(url);
    await page.waitForFunction(() => window.morvel.mode && window.morvel.mode.graphics, null, { timeout: 2 * PATIENCE_MS });
    await page.waitForLoadState('networkidle');
    await Promise.all(pending.splice(0));
    visits.push(visit);
  }
  await context.close();
  if (visits[0].requests < SITE_REQUESTS || visits[1].requests < SITE_REQUESTS) {
    fail(`the visits counted ${visits[0].requests} and ${visits[1].requests} requests, not all ${SITE_REQUESTS} of the site`);
  }
  const plainBytes = fileSizes(site).reduce((n, f) => n + f.bytes, 0);
  if (visits[0].received >= plainBytes / 2) {
    fail(`a first visit received ${visits[0].received} bytes of the site's ${plainBytes}: not compressed on the way`);
  }
  if (visits[1].received >= SECOND_VISIT_BYTES) {
    fail(`a second visit received ${visits[1].received} bytes, not under ${SECOND_VISIT_BYTES}`);
  }
  console.log(`ok: a second visit received ${visits[1].received} bytes in ${visits[1].requests} requests ` +
              `(the first ${visits[0].received} in ${visits[0].requests}); the requests themselves were ` +
              `${visits[1].sent} and ${visits[0].sent} bytes`);
  return visits;
}

// "Fit" in a maximised window: the screen as large as the screen's box allows, its aspect kept,
// the shown canvas the 1x screen at a whole multiple; the host's arrow hidden over it; the
// visitor's choice of a whole multiple kept across a reload.
async function fitFillsTheWindow(browser, url) {
  const page = await browser.newPage({ viewport: FIT_VIEWPORT });
  await page.goto(url);
  const shown = async () => {
    await page.waitForFunction(() => window.morvel.mode && window.morvel.mode.graphics && window.morvel.frames > 0,
                               null, { timeout: 2 * PATIENCE_MS });
    await sleep(SETTLE_GAP_MS);
    return page.evaluate(() => {
      const box = document.getElementById('screen-box'), canvas = document.getElementById('screen');
      const r = canvas.getBoundingClientRect();
      // Every pixel of the shown canvas is the 1x screen's pixel under it.
      const k = canvas.width / window.morvel.mode.width;
      const big = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const small = window.morvel.screenPixels();
      let wrong = 0;
      for (let y = 0; y < canvas.height; ++y) {
        for (let x = 0; x < canvas.width; ++x) {
          const i = (y * canvas.width + x) * 4, j = (Math.floor(y / k) * window.morvel.mode.width + Math.floor(x / k)) * 4;
          if (big[i] !== small[j] || big[i + 1] !== small[j + 1] || big[i + 2] !== small[j + 2]) ++wrong;
        }
      }
      return { boxWidth: box.clientWidth, boxHeight: box.clientHeight, width: r.width, height: r.height, k, wrong,
               cursor: getComputedStyle(canvas).cursor, choice: document.getElementById('scale').value };
    });
  };
  const fit = await shown();
  const s = Math.min(fit.boxWidth / 640, fit.boxHeight / 480);
  const fills = Math.abs(fit.width - 640 * s) < 1 && Math.abs(fit.height - 480 * s) < 1 &&
                (Math.abs(fit.width - fit.boxWidth) < 1 || Math.abs(fit.height - fit.boxHeight) < 1);
  if (!fills || fit.choice !== 'fit' || fit.cursor !== 'none' || fit.wrong !== 0) {
    fail(`"fit" in a ${FIT_VIEWPORT.width}x${FIT_VIEWPORT.height} viewport: ${JSON.stringify(fit)}`);
  }
  // Kept across a reload; and in a window with room for 2x, drawn at 2x with every pixel whole.
  await page.selectOption('#scale', 'whole');
  await page.setViewportSize(VIEWPORT);
  await page.reload();
  await shown();
  // The pointer moved low on the screen: a band of a few rows, not the whole screen.
  const r = await page.locator('#screen').boundingBox();
  await page.mouse.move(r.x + r.width * 0.3, r.y + r.height * 0.8);
  const whole = await shown();
  if (whole.choice !== 'whole' || whole.width !== 1280 || whole.k !== 2 || whole.wrong !== 0) {
    fail(`a whole multiple chosen and the page loaded again: ${JSON.stringify(whole)}`);
  }
  await page.close();
  console.log(`ok: "fit" shows the screen ${fit.width.toFixed(1)}x${fit.height.toFixed(1)} in a box of ` +
              `${fit.boxWidth}x${fit.boxHeight} (drawn at ${fit.k}x), no host arrow over it; a whole multiple, once ` +
              `chosen, is kept across a reload (${whole.width}x${whole.height})`);
}

// "Download drive" gives the drive as one zip archive: the site's files and the visitor's.
async function archiveHolds(page, expected, dropped) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-drive')]);
  const file = await download.path();
  const listed = spawnSync('python3', ['-c', `import json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps({i.filename: i.file_size for i in z.infolist()}))
print(json.dumps(z.read('FILES/NOTESFOR.TXT').decode()))`, file], { encoding: 'utf8' });
  if (listed.status !== 0) fail(`the drive's archive could not be read: ${listed.stderr}`);
  const [sizes, text] = listed.stdout.trim().split('\n').map((l) => JSON.parse(l));
  const wanted = { ...expected, 'MORVEL/MORVEL.EXE': null, 'MORVEL/DATA/MORVEL.REG': null };
  const missing = Object.entries(wanted).filter(([p, n]) => !(p in sizes) || (n !== null && sizes[p] !== n));
  if (missing.length || text !== dropped || download.suggestedFilename() !== 'morvel-drive-c.zip') {
    fail(`the drive's archive ${download.suggestedFilename()} lacks ${JSON.stringify(missing)} or holds ${JSON.stringify(text)}`);
  }
}

// The visitor's files put into C:\FILES, one dropped on the page and one picked, reach the
// running machine (the worker reads them back from its drive as it reports the change); they
// are in the drive again after a reload, and gone after "Reset drive".
async function driveKeepsChanges(browser, url) {
  const context = await browser.newContext({ viewport: VIEWPORT });
  const page = await context.newPage();
  page.on('dialog', (d) => d.accept());
  const graphics = () => page.waitForFunction(() => window.morvel.mode && window.morvel.mode.graphics, null,
                                              { timeout: 2 * PATIENCE_MS });
  await page.goto(url);
  await graphics();
  const dropped = 'Hello from the visitor\r\n';
  await page.evaluate((text) => {
    const files = new DataTransfer();
    files.items.add(new File([text], 'notes for you.txt'));
    document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true }));
  }, dropped);
  await page.setInputFiles('#file-picker', { name: 'con.txt', mimeType: 'text/plain', buffer: Buffer.alloc(3000, 65) });
  const expected = { 'FILES/NOTESFOR.TXT': dropped.length, 'FILES/_CON.TXT': 3000 };
  await page.waitForFunction((want) => Object.entries(want).every(([p, n]) => window.morvel.stored()[p] === n), expected,
                             { timeout: PATIENCE_MS })
    .catch(async () => fail(`the files added are not in the drive: ${JSON.stringify(await page.evaluate(() => window.morvel.stored()))}`));
  await archiveHolds(page, expected, dropped);
  await page.reload();
  await graphics();
  const kept = await page.evaluate(() => window.morvel.kept);
  if (JSON.stringify([...kept].sort()) !== JSON.stringify(Object.keys(expected).sort())) {
    fail(`after a reload the drive holds ${JSON.stringify(kept)} of the files added`);
  }
  await Promise.all([page.waitForEvent('load'), page.click('#reset-drive')]);
  await graphics();
  const after = await page.evaluate(() => ({ kept: window.morvel.kept, stored: window.morvel.stored() }));
  if (after.kept.length !== 0 || Object.keys(after.stored).length !== 0) fail(`after "Reset drive" the drive still holds ${JSON.stringify(after)}`);
  await context.close();
  console.log('ok: files dropped and picked reach the drive as C:\\FILES\\NOTESFOR.TXT and _CON.TXT, are in the ' +
              'drive\'s archive beside its own files, are kept across a reload, and are gone after "Reset drive"');
}

// A name of this computer that is not localhost: the browser must not count the page as secure.
const PLAIN_NAME = 'morvel.test';

// What a visitor is told when the page cannot start, or the drive cannot be used: the cause
// itself, and only a button that can help.
async function noticesSayTheCause(browser, site, url, out) {
  const insecure = await browser.newPage();
  await insecure.goto(url.replace('127.0.0.1', PLAIN_NAME));
  const said = await insecure.locator('#notice').innerText();
  if (!/plain http from morvel\.test/.test(said) || /tools\/web\.sh/.test(said)) {
    fail(`a page over plain http from ${PLAIN_NAME} said: ${JSON.stringify(said)}`);
  }
  await insecure.close();
  const damaged = path.join(out, 'damaged-site');
  fs.cpSync(site, damaged, { recursive: true });
  const pack = fs.readFileSync(path.join(damaged, 'drive.pack'));
  fs.writeFileSync(path.join(damaged, 'drive.pack'), pack.subarray(0, pack.length - 1));
  const { server, address } = startServer(damaged);
  try {
    const page = await browser.newPage();
    await page.goto(await address);
    await page.waitForFunction(() => window.morvel.ended, null, { timeout: PATIENCE_MS });
    const shown = await page.evaluate(() => ({
      notice: document.getElementById('ended').innerText.trim(),
      status: document.getElementById('status').textContent,
      button: !document.getElementById('restart').hidden,
    }));
    const reason = /^The drive pack drive\.pack on this site is damaged \(the record at byte \d+ \(.+\) says \d+ bytes, and \d+ follow\), so the machine was not started\.$/;
    if (!reason.test(shown.notice) || shown.status !== shown.notice || shown.button) {
      fail(`a damaged drive pack was told as ${JSON.stringify(shown)}`);
    }
    await page.close();
  } finally {
    server.kill();
  }
  console.log('ok: plain http from another name and a damaged drive pack are each told by their cause alone');
}

async function main() {
  const build = checkArguments(process.argv.slice(2));
  // The user's own: another user's run of the test can neither remove nor fill it.
  const out = process.env.MORVEL_WEB_OUT || path.join(os.tmpdir(), `morvel-web-story-${process.getuid()}`);
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(path.join(out, 'browser'), { recursive: true });
  fs.mkdirSync(path.join(out, 'slow'), { recursive: true });
  fs.mkdirSync(path.join(out, 'plain'), { recursive: true });
  fs.mkdirSync(path.join(out, 'phone'), { recursive: true });

  const expected = { ...runHeadless(build, out), ...runHeadless(build, out, PHONE_STORY, 'phone') };
  checkComparer(expected);
  console.log(`ok: the headless run made ${Object.keys(expected).length} pictures, and the comparison tells them apart`);

  const { server, address } = startServer(build.site);
  let browser = null, page = null, plain = null;
  const heard = []; // the page's own complaints, for a failure's message
  try {
    const url = await address;
    browser = await chromium.launch({ executablePath: CHROMIUM, headless: true,
                                      args: [`--host-resolver-rules=MAP ${PLAIN_NAME} 127.0.0.1`] });
    await noticesSayTheCause(browser, build.site, url, out);
    const visits = await visitBytes(browser, url, build.site);
    await fitFillsTheWindow(browser, url);
    await driveKeepsChanges(browser, url);
    await runPhoneStory(browser, url, out, expected);
    // At full speed, with the figures; then on a page slowed down as on a slow computer, where
    // the bands of the screen come faster than the page draws them, and are drawn together.
    const figures = {};
    page = await openPage(browser, url, heard);
    await runStory(page, out, 'browser', expected, server, figures);
    await page.close();
    page = await openPage(browser, url, heard, SLOW_CPU);
    await runStory(page, out, 'slow', expected, server);
    await page.close();
    // Again from a plain static server, which isolates nothing: the page isolates itself.
    plain = startServer(build.site, true);
    page = await openPage(browser, await plain.address, heard);
    const isolated = await page.evaluate(() => ({ isolated: window.crossOriginIsolated,
                                                  worker: Boolean(navigator.serviceWorker.controller) }));
    if (!isolated.isolated || !isolated.worker) fail(`the page on a plain server is not isolated by its worker: ${JSON.stringify(isolated)}`);
    const plainFigures = { cpu: false };
    await runStory(page, out, 'plain', expected, plain.server, plainFigures);
    const ms = (t) => (t === null ? `not within ${2 * PATIENCE_MS / 1000} s` : `${Math.round(t)} ms`);
    console.log(`boot in the browser (navigation start to the welcome box): ${ms(figures.bootMs)}; from a plain ` +
                `static server, a first visit: ${ms(plainFigures.firstBootMs)} from the first navigation, ` +
                `${ms(plainFigures.bootMs)} from the one under the service worker`);
    const kinds = Object.entries(figures.idleKinds).sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k} ${v.toFixed(1)}`);
    console.log(`idle CPU of the tab (every chromium process, ${IDLE_SECONDS} s of the desktop): ` +
                `${figures.idleCpu.toFixed(1)} % of one core (${kinds.join(', ')})`);
    let total = 0, totalGz = 0;
    for (const f of fileSizes(build.site)) {
      console.log(`  ${f.name.padEnd(26)} ${String(f.bytes).padStart(10)} bytes, ${String(f.gzipped).padStart(10)} gzip -9`);
      total += f.bytes; totalGz += f.gzipped;
    }
    console.log(`  ${'total'.padEnd(26)} ${String(total).padStart(10)} bytes, ${String(totalGz).padStart(10)} gzip -9`);
    console.log('browser test passed');
  } catch (e) {
    if (page) await page.screenshot({ path: path.join(out, 'page.png') }).catch(() => {});
    if (heard.length) e.message += `\nthe page said:\n  ${heard.join('\n  ')}`;
    throw e;
  } finally {
    if (browser) await browser.close();
    server.kill();
    if (plain) plain.server.kill();
  }
}

main().catch((e) => {
  console.log(`FAIL: ${e instanceof Failure ? e.message : e.stack}`);
  process.exit(1);
});
