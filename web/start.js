// Whether the page can start the machine here, and what it says when it cannot or when the
// machine has ended: pure functions of what the browser reports. A plain script for the page
// (globalThis.MorvelStart) and a CommonJS module for the tests.
(function (exports) {
  'use strict';

  // Why the machine cannot start in a page of these properties, as lines to show, or null.
  // `where`: { protocol, host, secure (isSecureContext), isolated (crossOriginIsolated),
  // shared (SharedArrayBuffer exists), workers, wasm, serviceWorkers (the page may have one,
  // which isolates it on a host without the headers), waited (for that worker, in vain) }.
  function startProblem(where) {
    if (!where.workers || !where.wasm) {
      return ['Morvel cannot start in this browser: it needs Web Workers and WebAssembly.'];
    }
    if (where.protocol === 'file:') {
      return ['Morvel cannot start from a file opened directly: its machine is loaded from a web server.',
              'Serve the folder with tools/web.sh, or put it on any static web host, and open its address.'];
    }
    if (!where.secure) {
      return [`Morvel cannot start here: this page came over plain http from ${where.host}, and a browser ` +
                'lets only a secure page (https, or http from this computer itself) use the shared memory ' +
                'the machine waits on.',
              'Open the page over https, or as http://localhost on the computer that serves it.'];
    }
    if (!where.isolated || !where.shared) {
      const lines = ['Morvel cannot start here: its machine waits for input on shared memory, which the browser grants ' +
                       'only to a cross-origin isolated page, and this server sends no isolation headers ' +
                       '(Cross-Origin-Opener-Policy: same-origin, Cross-Origin-Embedder-Policy: require-corp).'];
      lines.push(where.serviceWorkers
        ? 'The page could not isolate itself with its service worker either (a private window may refuse it). ' +
            'Try a normal window, or serve the site from a host that sends those two headers.'
        : 'This browser lets the page no service worker, which would isolate it: serve the site with tools/web.sh, ' +
            'or from a host that sends those two headers.');
      return lines;
    }
    return null;
  }

  // Whether the page is about to be isolated by its service worker and loaded again: then it
  // waits a while before it says it cannot start.
  function isolationComing(where) {
    return Boolean(where.secure && where.serviceWorkers && (!where.isolated || !where.shared) && !where.waited &&
                   where.workers && where.wasm && where.protocol !== 'file:');
  }

  // What the page shows once the machine has ended: { headline, detail, action }, where action
  // names the button that can help ('restart' or 'retry') or is null. `ended` is the worker's
  // { status, reason }: a reason when the machine could not be started or stopped by a fault;
  // `lastMessage` the machine's last line, which says why it left with a status other than 0;
  // `keptChanges`, whether the drive holds changes kept in the browser, which a machine that
  // stopped may have stumbled on: then "Reset drive" is named as what can help too.
  function endNotice(ended, lastMessage = '', keptChanges = false) {
    const reset = keptChanges && ended.status !== 0
      ? 'If it stops again, "Reset drive" gives back the site\'s own drive, without the changes kept in this browser.' : '';
    if (ended.reason) {
      return { headline: ended.reason, detail: ended.retry ? reset : '', action: ended.retry ? 'retry' : null };
    }
    if (ended.status === 0) return { headline: 'Morvel has shut down.', detail: '', action: 'restart' };
    const why = String(lastMessage || '').trim();
    return { headline: `Morvel stopped with status ${ended.status}.`,
             detail: [why ? `Its last message: ${why}` : '', reset].filter(Boolean).join(' '), action: 'restart' };
  }

  Object.assign(exports, { startProblem, isolationComing, endNotice });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.MorvelStart = {}));
