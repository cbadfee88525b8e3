// The worker's side of the page display (host/display/WebDisplay.cpp): the messages to the page and
// the shared input ring the page fills (Module.morvelInput, set by web/worker.js before main).
mergeInto(LibraryManager.library, {
  // The ring as an Int32Array, or null (said once) when the page gave none that fits.
  $morvelWebRing: function() {
    if (Module.morvelRing !== undefined) return Module.morvelRing;
    const input = Module.morvelInput;
    const ints = 4 + 4 * 512;
    const bytes = ints * 4;
    if (typeof SharedArrayBuffer !== 'undefined' && input instanceof SharedArrayBuffer && input.byteLength >= bytes) {
      Module.morvelRing = new Int32Array(input, 0, ints);
    } else {
      Module.morvelRing = null;
      err('morvel: the page gave no input ring of ' + bytes + ' bytes; the machine gets no pointer and no keys');
    }
    return Module.morvelRing;
  },
  morvel_web_post_mode__sig: 'viii',
  morvel_web_post_mode: function(graphics, width, height) {
    postMessage({type: 'mode', graphics: graphics !== 0, width: width, height: height});
  },

  morvel_web_post_frame__sig: 'viiiii',
  morvel_web_post_frame: function(width, height, top, rows, rgba) {
    const pixels = HEAPU8.slice(rgba, rgba + width * rows * 4);
    postMessage({type: 'frame', width: width, height: height, top: top, rows: rows, rgba: pixels.buffer},
                [pixels.buffer]);
  },

  morvel_web_post_text__sig: 'viii',
  morvel_web_post_text: function(cells, cursorX, cursorY) {
    const first = cells >> 1;
    const text = HEAPU16.slice(first, first + 80 * 25);
    postMessage({type: 'text', cells: text, cursorX: cursorX, cursorY: cursorY}, [text.buffer]);
  },

  morvel_web_post_hostkey__sig: 'vi',
  morvel_web_post_hostkey: function(key) {
    const names = {1: 'fullscreen', 2: 'screenshot'};
    if (names[key]) postMessage({type: 'hostkey', key: names[key]});
  },

  // Once: the worker posts the end too when the module exits, whichever comes first.
  morvel_web_post_ended__sig: 'vi',
  morvel_web_post_ended: function(status) {
    if (Module.morvelEnded) return;
    Module.morvelEnded = true;
    postMessage({type: 'ended', status: status});
  },

  morvel_web_ring_load__deps: ['$morvelWebRing'],
  morvel_web_ring_load__sig: 'ii',
  morvel_web_ring_load: function(index) {
    const ring = morvelWebRing();
    return ring && index >= 0 && index < ring.length ? Atomics.load(ring, index) : 0;
  },

  morvel_web_ring_store__deps: ['$morvelWebRing'],
  morvel_web_ring_store__sig: 'vii',
  morvel_web_ring_store: function(index, value) {
    const ring = morvelWebRing();
    if (ring && index >= 0 && index < ring.length) Atomics.store(ring, index, value);
  },

  // Without a ring nothing can wake the machine: it sleeps the whole time, on a counter of its own.
  // After each wait the worker may write what the page handed over into the drive
  // (Module.morvelBetweenWaits, web/worker.js): the machine is between two of its calls then.
  morvel_web_ring_wait__deps: ['$morvelWebRing'],
  morvel_web_ring_wait__sig: 'vii',
  morvel_web_ring_wait: function(wake, milliseconds) {
    let ring = morvelWebRing();
    if (!ring) {
      if (typeof SharedArrayBuffer === 'undefined') return;
      if (!Module.morvelSleeper) Module.morvelSleeper = new Int32Array(new SharedArrayBuffer(4));
      ring = Module.morvelSleeper;
      wake = 0;
    }
    Atomics.wait(ring, 0, wake, Math.max(0, milliseconds));
    if (Module.morvelBetweenWaits) Module.morvelBetweenWaits();
  },
});
