// The page around the machine: it starts the machine's worker, draws the screen it sends, hands
// it the pointer, the touches and the keys through the shared input ring, keeps the drive's
// changes in the browser's storage, hands over the visitor's files, and shows its messages.
(function () {
  'use strict';

  const { RING, EVENT, inputSender, keyCode, modifierBits, typedCharacter, leftToBrowser, shownSize, screenPoint } =
    globalThis.MorvelInput;
  const Text = globalThis.MorvelText;
  const { startProblem, isolationComing, endNotice } = globalThis.MorvelStart;
  const Drive = globalThis.MorvelDrive;

  const DEFAULT_SPEED = 6000, SLOWEST = 60, FASTEST = 10000000;
  const LOG_LINES_KEPT = 1000;
  const RETRY_MS = 10;
  const ISOLATION_PATIENCE_MS = 8000; // for the service worker to isolate the page and load it again
  const SHOT_COUNTER = 'morvel.nextScreenshot';
  const SCALE_CHOICE = 'morvel.scale';
  const DRIVE_ARCHIVE = 'morvel-drive-c.zip';
  const SCALES = ['fit', 'whole'];
  const TEXT_LINE_HEIGHT = 1.2; // of the font size

  const $ = (id) => document.getElementById(id);
  const box = $('screen-box'), canvas = $('screen'), textScreen = $('text-screen');
  const statusLine = $('status'), logBox = $('log'), notice = $('notice');

  // The page's state; the browser test reads it (and the two screens) as window.morvel.
  const state = {
    mode: null, ready: false, ended: null, frames: 0,
    screenPixels() {
      if (!state.mode || !state.mode.graphics) return null;
      return context.getImageData(0, 0, source.width, source.height).data;
    },
    textScreen() { return lastText ? Text.lines(lastText.cells).join('\n') : null; },
  };
  window.morvel = state;

  function setStatus(text) { statusLine.textContent = text; }

  let lastMessage = '';

  function log(text, error = false) {
    lastMessage = text;
    const atEnd = logBox.scrollTop + logBox.clientHeight >= logBox.scrollHeight - 4;
    const line = document.createElement('div');
    line.textContent = text;
    if (error) {
      line.className = 'error';
      $('messages').open = true;
    }
    logBox.append(line);
    while (logBox.childElementCount > LOG_LINES_KEPT) logBox.firstElementChild.remove();
    if (atEnd) logBox.scrollTop = logBox.scrollHeight;
  }

  // ---- The screen

  // The screen at 1x, never shown: the bands are copied in, then drawn onto the shown canvas at
  // a whole multiple without smoothing, which the browser scales the rest of the way.
  const source = document.createElement('canvas');
  const context = source.getContext('2d', { alpha: false });
  const shown = canvas.getContext('2d', { alpha: false });
  let image = null; // the whole screen at 1x
  let backing = 1;
  let scaleChoice = 'fit';
  try {
    if (SCALES.includes(localStorage.getItem(SCALE_CHOICE))) scaleChoice = localStorage.getItem(SCALE_CHOICE);
  } catch { /* no storage: the choice lasts as long as the page */ }
  let dirtyTop = Infinity, dirtyBottom = 0, drawPending = false;
  let lastText = null;
  let charWidthPerPx = 0;
  textScreen.style.lineHeight = String(TEXT_LINE_HEIGHT);

  function layout() {
    const width = box.clientWidth, height = box.clientHeight;
    if (state.mode && state.mode.graphics) {
      const size = shownSize(scaleChoice, width, height, source.width, source.height, window.devicePixelRatio || 1);
      canvas.style.width = `${size.width}px`;
      canvas.style.height = `${size.height}px`;
      canvas.style.imageRendering = size.crisp ? 'pixelated' : 'auto';
      if (size.backing !== backing || canvas.width !== source.width * size.backing) {
        backing = size.backing;
        canvas.width = source.width * backing;
        canvas.height = source.height * backing;
        drawShown(0, source.height);
      }
    } else if (!textScreen.hidden) {
      if (!charWidthPerPx) charWidthPerPx = measureCharacter();
      const size = Math.floor(Math.min(width / (Text.COLUMNS * charWidthPerPx), height / (Text.ROWS * TEXT_LINE_HEIGHT)));
      textScreen.style.fontSize = `${Math.max(size, 6)}px`;
    }
  }

  // A character's width for each pixel of font size in the text screen's font.
  function measureCharacter() {
    const probe = document.createElement('span');
    probe.style.fontSize = '100px';
    probe.textContent = '\u2588'.repeat(10);
    textScreen.append(probe);
    const w = probe.getBoundingClientRect().width / 1000;
    probe.remove();
    return w > 0 ? w : 0.6;
  }

  function showMode(m) {
    const graphics = Boolean(m.graphics);
    const width = Number(m.width), height = Number(m.height);
    if (graphics && !(Number.isInteger(width) && Number.isInteger(height) && width > 0 && height > 0)) {
      log(`The machine asked for a screen of ${m.width}x${m.height}, which the page cannot show.`, true);
      return;
    }
    if (!state.ready) setStatus('Morvel is running.');
    state.mode = { graphics, width, height };
    state.ready = true;
    canvas.hidden = !graphics;
    textScreen.hidden = graphics;
    if (graphics) {
      source.width = width;
      source.height = height;
      canvas.width = width * backing;
      canvas.height = height * backing;
      image = context.createImageData(width, height);
      for (let i = 3; i < image.data.length; i += 4) image.data[i] = 255;
      context.putImageData(image, 0, 0);
      drawShown(0, height);
      dirtyTop = Infinity;
      dirtyBottom = 0;
    } else {
      image = null;
      if (lastText) drawText(lastText);
    }
    layout();
  }

  function takeFrame(m) {
    const { width, height, top, rows } = m;
    const rgba = m.rgba instanceof ArrayBuffer ? m.rgba : null;
    const fits = image && width === image.width && height === image.height && Number.isInteger(top) &&
                 Number.isInteger(rows) && top >= 0 && rows > 0 && top + rows <= height && rgba &&
                 rgba.byteLength === width * rows * 4;
    if (!fits) {
      console.warn(`morvel: a frame band (${width}x${height}, rows ${top}+${rows}) that does not fit the screen was dropped`);
      return;
    }
    image.data.set(new Uint8ClampedArray(rgba), top * width * 4);
    dirtyTop = Math.min(dirtyTop, top);
    dirtyBottom = Math.max(dirtyBottom, top + rows);
    state.frames += 1;
    if (!drawPending) {
      drawPending = true;
      requestAnimationFrame(drawBands);
    }
  }

  // The bands that came since the last animation frame, drawn as one.
  function drawBands() {
    drawPending = false;
    if (!image || dirtyTop >= dirtyBottom) return;
    context.putImageData(image, 0, 0, 0, dirtyTop, image.width, dirtyBottom - dirtyTop);
    drawShown(dirtyTop, dirtyBottom);
    dirtyTop = Infinity;
    dirtyBottom = 0;
  }

  // Rows top .. bottom-1 of the 1x screen onto the shown canvas.
  function drawShown(top, bottom) {
    if (bottom <= top) return;
    shown.imageSmoothingEnabled = false;
    shown.drawImage(source, 0, top, source.width, bottom - top, 0, top * backing, source.width * backing, (bottom - top) * backing);
  }

  function chooseScale(how) {
    if (!SCALES.includes(how)) return;
    scaleChoice = how;
    try {
      localStorage.setItem(SCALE_CHOICE, how);
    } catch { /* kept for this page only */ }
    layout();
  }

  function drawText(t) {
    const rows = Text.rows(t.cells);
    const lines = [];
    rows.forEach((runs, r) => {
      const line = document.createElement('div');
      let column = 0;
      for (const run of runs) {
        const end = column + run.text.length;
        if (r === t.cursorY && t.cursorX >= column && t.cursorX < end) {
          const at = t.cursorX - column;
          line.append(span(run.attribute, run.text.slice(0, at)), span(run.attribute, run.text[at], 'cursor'),
                      span(run.attribute, run.text.slice(at + 1)));
        } else {
          line.append(span(run.attribute, run.text));
        }
        column = end;
      }
      lines.push(line);
    });
    textScreen.replaceChildren(...lines);
  }

  function span(attribute, text, extra) {
    const s = document.createElement('span');
    const c = Text.colours(attribute);
    s.textContent = text;
    s.style.color = c.foreground;
    s.style.background = c.background;
    if (c.blink || extra) s.className = [c.blink ? 'blink' : '', extra || ''].join(' ').trim();
    return s;
  }

  function takeText(m) {
    const cells = m.cells instanceof Uint16Array ? m.cells : null;
    if (!cells || cells.length < Text.COLUMNS * Text.ROWS) {
      console.warn('morvel: a text screen of the wrong size was dropped');
      return;
    }
    lastText = { cells, cursorX: m.cursorX, cursorY: m.cursorY };
    if (!state.ready) setStatus('Morvel is running.');
    state.ready = true;
    if (!state.mode) {
      state.mode = { graphics: false, width: Text.COLUMNS, height: Text.ROWS };
      canvas.hidden = true;
      textScreen.hidden = false;
      layout();
    }
    if (!state.mode.graphics) drawText(lastText);
  }

  const scaleBox = $('scale');
  scaleBox.value = scaleChoice;
  scaleBox.addEventListener('change', () => {
    chooseScale(scaleBox.value);
    scaleBox.blur(); // the keys are the shell's again
  });
  new ResizeObserver(layout).observe(box);
  window.addEventListener('resize', layout);

  // ---- The machine's own keys

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    if (!box.requestFullscreen) {
      setStatus('This browser cannot show the screen fullscreen.');
      return;
    }
    box.requestFullscreen().catch(() => setStatus('The browser refused fullscreen; the Fullscreen button asks it again.'));
  }

  function nextShotName() {
    let n = 1;
    try {
      n = Math.max(1, parseInt(localStorage.getItem(SHOT_COUNTER), 10) || 1);
      localStorage.setItem(SHOT_COUNTER, String(n + 1));
    } catch {
      n = nextShotName.inMemory = (nextShotName.inMemory || 0) + 1;
    }
    return `morvel-${String(n).padStart(3, '0')}.png`;
  }

  function screenshot() {
    if (!state.mode || !state.mode.graphics) {
      setStatus('No screenshot: the screen is in text mode.');
      return;
    }
    drawBands();
    const name = nextShotName();
    source.toBlob((blob) => {
      if (!blob) {
        setStatus('The browser could not make the screenshot.');
        return;
      }
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      setStatus(`Screenshot saved as ${name} (in the browser's downloads).`);
    }, 'image/png');
  }

  const buttons = [['fullscreen', toggleFullscreen], ['screenshot', screenshot], ['restart', () => location.reload()],
                   ['add-files', () => $('file-picker').click()], ['reset-drive', () => resetDrive()],
                   ['download-drive', () => downloadDrive()]];
  for (const [id, action] of buttons) {
    const button = $(id);
    // The buttons keep no focus: Enter and Space belong to the shell.
    button.addEventListener('mousedown', (e) => e.preventDefault());
    button.addEventListener('click', () => { button.blur(); action(); });
  }

  // ---- Starting the machine

  function cannotStart(why) {
    notice.replaceChildren();
    for (const text of why) {
      const p = document.createElement('p');
      p.textContent = text;
      notice.append(p);
    }
    notice.hidden = false;
    setStatus(why[0]);
  }

  function speedOf(search) {
    const given = new URLSearchParams(search).get('speed');
    if (given === null) return DEFAULT_SPEED;
    const n = Number(given);
    if (Number.isInteger(n) && n >= SLOWEST && n <= FASTEST) return n;
    log(`The speed ${given} is not a number from ${SLOWEST} to ${FASTEST}; ${DEFAULT_SPEED} is used.`, true);
    return DEFAULT_SPEED;
  }

  let worker = null;

  // One thing said: why the machine ended, and the one button that can help, if any.
  function end(ended) {
    if (state.ended) return;
    state.ended = { status: ended.status, reason: ended.reason };
    releaseButtons();
    const says = endNotice(ended, lastMessage, keptAtStart > 0);
    $('ended-headline').textContent = says.headline;
    $('ended-detail').textContent = says.detail;
    $('ended-detail').hidden = !says.detail;
    const button = $('restart');
    button.hidden = !says.action;
    button.textContent = says.action === 'retry' ? 'Try again' : 'Start again';
    $('ended').hidden = false;
    if (ended.status !== 0) $('messages').open = true;
    setStatus(says.headline);
  }

  function start(waited = false) {
    const where = {
      protocol: location.protocol, host: location.host, secure: window.isSecureContext,
      isolated: window.crossOriginIsolated, shared: typeof SharedArrayBuffer !== 'undefined',
      workers: typeof Worker !== 'undefined', wasm: typeof WebAssembly !== 'undefined',
      serviceWorkers: Boolean(navigator.serviceWorker), waited,
    };
    if (isolationComing(where)) {
      setStatus('Preparing the page for the machine (once, on this host)...');
      setTimeout(() => start(true), ISOLATION_PATIENCE_MS);
      return;
    }
    const problem = startProblem(where);
    if (problem) {
      cannotStart(problem);
      return;
    }
    startMachine().catch((e) => {
      log(`The drive kept in this browser could not be read: ${e.message || e}`, true);
      end({ status: -1, reason: 'The drive kept in this browser could not be read.', retry: true });
    });
  }

  async function startMachine() {
    setStatus('Reading the drive kept in this browser...');
    store = await Drive.openStore();
    const kept = await store.all();
    keptAtStart = kept.length;
    for (const k of kept) if (k.kind === 'file') stored.set(k.path, k.bytes ? k.bytes.length : 0);
    const input = new SharedArrayBuffer((4 + 4 * RING) * Int32Array.BYTES_PER_ELEMENT);
    const ring = new Int32Array(input);
    sender = inputSender(ring, (fn) => setTimeout(fn, RETRY_MS));
    const parcels = new SharedArrayBuffer(Drive.PARCEL_DATA_AT + Drive.LARGEST_FILE);
    parcel = Drive.parcelSender(parcels, () => { Atomics.add(ring, 0, 1); Atomics.notify(ring, 0); },
                                (fn) => setTimeout(fn, RETRY_MS), () => Boolean(state.ended));
    worker = new Worker('worker.js');
    worker.onmessage = (e) => hear(e.data || {});
    worker.onerror = (e) => {
      e.preventDefault();
      const why = `The machine's worker failed: ${e.message || 'worker.js could not be loaded'}.`;
      log(why, true);
      end({ status: -1, reason: why, retry: true });
    };
    worker.postMessage({ type: 'start', input, parcels, kept, speed: speedOf(location.search) });
    setStatus('Starting the machine...');
  }

  // ---- Drive C: kept in the browser, the visitor's files put into it, and its reset.

  let store = null, parcel = null, keptAtStart = 0;
  const stored = new Map(); // path -> size of each file kept, for the visitor's names and the test
  state.stored = () => Object.fromEntries(stored);

  function keep(change) {
    if (typeof change.path !== 'string' || !store) return;
    const r = Drive.recordOf(change);
    if (r.put && r.put.kind === 'file') stored.set(r.put.path, r.put.bytes ? r.put.bytes.length : 0);
    else stored.delete(change.path);
    (r.put ? store.put(r.put) : store.remove(r.remove))
      .catch((e) => setStatus(`The drive's change to ${change.path} could not be kept in this browser: ${e.message || e}`));
  }

  async function addFiles(files) {
    if (!parcel || state.ended) {
      setStatus('Files can be added while Morvel runs.');
      return;
    }
    // Files of the visitor's own are worth asking the browser not to clear when it runs short.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    const taken = new Set([...stored.keys()].filter((p) => p.startsWith(`${Drive.FOLDER}/`)).map((p) => p.slice(Drive.FOLDER.length + 1)));
    for (const file of files) {
      if (file.size > Drive.LARGEST_FILE) {
        setStatus(`${file.name} was not added: a file may have ${Drive.LARGEST_FILE / 1048576} MB at most.`);
        continue;
      }
      const name = Drive.dosName(file.name, taken);
      taken.add(name);
      try {
        await parcel.hand(`${Drive.FOLDER}/${name}`, new Uint8Array(await file.arrayBuffer()));
      } catch (e) {
        setStatus(`${file.name} was not added: ${e.message || e}`);
      }
    }
  }

  async function resetDrive() {
    if (!confirm('Reset drive C: to the site\'s own? Everything kept in this browser since (the files you added, ' +
                 'what the programs wrote) is lost, and Morvel starts again.')) return;
    if (worker) worker.terminate();
    state.ended = state.ended || { status: 0 };
    try {
      await (store || await Drive.openStore()).clear();
    } catch (e) {
      setStatus(`The drive kept in this browser could not be reset: ${e.message || e}`);
      return;
    }
    location.reload();
  }

  // A script of the site, loaded the first time it is needed.
  function script(name) {
    return new Promise((resolve, reject) => {
      const element = document.createElement('script');
      element.src = name;
      element.onload = resolve;
      element.onerror = () => reject(new Error(`${name} could not be loaded`));
      document.head.append(element);
    });
  }

  // The drive as the machine has it, as one zip archive among the browser's downloads: the
  // site's pack (from the browser's cache, as a rule) with the changes kept over it.
  async function downloadDrive() {
    try {
      setStatus('Packing drive C:...');
      if (!globalThis.fflate) await script('fflate.js');
      if (!globalThis.MorvelPack) await script('pack.js');
      const response = await fetch('drive.pack');
      if (!response.ok) throw new Error(`drive.pack answered ${response.status}`);
      const files = Drive.driveFiles(globalThis.MorvelPack.readPack(await response.arrayBuffer()), store ? await store.all() : []);
      const archive = globalThis.fflate.zipSync(Object.fromEntries(files), { level: 6 });
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([archive], { type: 'application/zip' }));
      link.download = DRIVE_ARCHIVE;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      setStatus(`Drive C: (${files.size} files) saved as ${DRIVE_ARCHIVE} (in the browser's downloads).`);
    } catch (e) {
      setStatus(`Drive C: could not be packed: ${e.message || e}`);
    }
  }

  const picker = $('file-picker');
  picker.addEventListener('change', () => {
    addFiles([...picker.files]);
    picker.value = '';
  });
  document.addEventListener('dragover', (e) => {
    if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault();
  });
  document.addEventListener('drop', (e) => {
    if (!e.dataTransfer || !e.dataTransfer.files.length) return;
    e.preventDefault();
    addFiles([...e.dataTransfer.files]);
  });

  function hear(m) {
    switch (m.type) {
    case 'status': setStatus(String(m.text)); break;
    case 'mode': showMode(m); break;
    case 'frame': takeFrame(m); break;
    case 'text': takeText(m); break;
    case 'log': log(String(m.text)); break;
    case 'hostkey':
      if (m.key === 'fullscreen') toggleFullscreen();
      else if (m.key === 'screenshot') screenshot();
      break;
    case 'drive-change': keep(m); break;
    case 'drive-kept': state.kept = Array.isArray(m.paths) ? m.paths.map(String) : []; break;
    case 'parcel-taken':
      setStatus(`${String(m.path).split('/').pop()} (${m.size} bytes) is in C:\\${Drive.FOLDER}` +
                (store && store.lasting ? ', kept in this browser.' : '; this browser keeps nothing after the page.'));
      break;
    case 'parcel-refused': setStatus(`The file was not added: ${String(m.reason)}`); break;
    case 'ended': end({ status: m.status, reason: m.reason ? String(m.reason) : '', retry: Boolean(m.retry) }); break;
    default: break;
    }
  }

  // ---- Input to the machine

  let sender = null;

  function send(type, a = 0, b = 0, c = 0) {
    if (sender && !state.ended) sender.send(type, a, b, c);
  }

  const held = { left: false, right: false };
  let lastPoint = null;

  function pointerTo(e) {
    if (!state.mode || !state.mode.graphics) return;
    const p = screenPoint(e.clientX, e.clientY, canvas.getBoundingClientRect(), source.width, source.height);
    if (lastPoint && lastPoint.x === p.x && lastPoint.y === p.y) return;
    lastPoint = p;
    send(EVENT.MOVE, p.x, p.y);
  }

  // Buttons from the event's button mask: a second button pressed or let go during a drag
  // comes as a move.
  function buttonsFrom(e) {
    if (!state.mode || !state.mode.graphics) return;
    for (const [name, bit, index] of [['left', 1, 0], ['right', 2, 1]]) {
      const down = (e.buttons & bit) !== 0;
      if (down !== held[name]) {
        held[name] = down;
        send(EVENT.BUTTON, index, down ? 1 : 0);
      }
    }
  }

  function releaseButtons() {
    if (!held.left && !held.right) return;
    held.left = held.right = false;
    send(EVENT.FOCUS_LOST);
  }

  const onScreen = (e) => !e.target.closest('.notice');

  box.addEventListener('pointerdown', (e) => {
    if (!onScreen(e)) return;
    pointerTo(e);
    buttonsFrom(e);
    if (held.left || held.right) box.setPointerCapture(e.pointerId);
  });
  box.addEventListener('pointermove', (e) => {
    pointerTo(e);
    buttonsFrom(e);
  });
  box.addEventListener('pointerup', (e) => {
    pointerTo(e);
    buttonsFrom(e);
  });
  box.addEventListener('pointercancel', releaseButtons);
  box.addEventListener('lostpointercapture', releaseButtons);
  box.addEventListener('pointerleave', releaseButtons);
  box.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('blur', () => {
    releaseButtons();
    heldModifiers.clear();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) releaseButtons();
  });

  const MODIFIER_CODES = new Set(['ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight', 'AltLeft', 'AltRight']);
  const heldModifiers = new Set();

  window.addEventListener('keydown', (e) => {
    if (MODIFIER_CODES.has(e.code)) heldModifiers.add(e.code);
    if (!sender || state.ended || leftToBrowser(e) || e.isComposing) return;
    const fields = { key: e.key, code: e.code, shiftKey: e.shiftKey, ctrlKey: e.ctrlKey, altKey: e.altKey,
                     altGraph: e.getModifierState && e.getModifierState('AltGraph') };
    const code = keyCode(fields);
    if (code === null) return;
    e.preventDefault();
    send(EVENT.KEY, code, modifierBits(fields, heldModifiers), e.repeat ? 1 : 0);
    const typed = typedCharacter(fields);
    if (typed !== null) send(EVENT.TEXT, typed);
  });
  window.addEventListener('keyup', (e) => heldModifiers.delete(e.code));

  // ---- The key strip, for a touch screen: shown where the pointer is coarse, or at the first
  // touch. Its keys are sent as a keyboard's would be; the type box takes what a phone's own
  // keyboard types (which names no key: its keydown says "Unidentified") as keys and text.

  const keys = $('keys'), typeBox = $('type-box');
  function showKeys() {
    if (!keys.hidden) return;
    keys.hidden = false;
    layout();
  }
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) showKeys();
  box.addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') showKeys(); }, true);

  for (const button of keys.querySelectorAll('button[data-key]')) {
    const name = button.dataset.key;
    // The strip keeps no focus, so that the type box keeps it and a phone's keyboard stays.
    button.addEventListener('pointerdown', (e) => e.preventDefault());
    button.addEventListener('click', () => {
      const code = keyCode({ key: name, code: name });
      if (code !== null) send(EVENT.KEY, code, 0, 0);
    });
  }
  typeBox.addEventListener('input', () => {
    for (const ch of typeBox.value) {
      const code = keyCode({ key: ch, code: '' });
      if (code !== null) send(EVENT.KEY, code, 0, 0);
      send(EVENT.TEXT, ch.codePointAt(0));
    }
    typeBox.value = '';
  });

  start();
})();
