'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const { startProblem, isolationComing, endNotice } = require('../start.js');

test('the page says the real reason it cannot start', () => {
  const fine = { protocol: 'https:', host: 'example.org', secure: true, isolated: true, shared: true, workers: true, wasm: true };
  const cases = [
    // what differs from a page that starts, what the first line must say
    [{}, null],
    [{ protocol: 'http:', host: 'localhost:8080' }, null],
    [{ wasm: false }, /needs Web Workers and WebAssembly/],
    [{ protocol: 'file:', secure: false, isolated: false, shared: false }, /file opened directly/],
    [{ protocol: 'http:', host: '192.168.1.20:8080', secure: false, isolated: false, shared: false },
     /plain http from 192\.168\.1\.20:8080.*secure page/],
    [{ isolated: false, shared: false }, /this server sends no isolation headers/],
    [{ shared: false }, /this server sends no isolation headers/],
  ];
  for (const [differs, says] of cases) {
    const lines = startProblem({ ...fine, ...differs });
    if (says === null) assert.strictEqual(lines, null, JSON.stringify(differs));
    else assert.match(lines[0], says, JSON.stringify(differs));
  }
  const insecure = startProblem({ ...fine, protocol: 'http:', host: '10.0.0.2', secure: false, isolated: false, shared: false });
  assert.doesNotMatch(insecure.join(' '), /tools\/web\.sh/, 'a visitor who served it right is not told to serve it');
});

test('on a host without the headers the page waits for its service worker once, then says why not', () => {
  const plain = { protocol: 'https:', host: 'example.org', secure: true, isolated: false, shared: false, workers: true,
                  wasm: true, serviceWorkers: true };
  const cases = [
    // what differs from a plain https host, whether the page waits
    [{}, true],
    [{ waited: true }, false],
    [{ isolated: true, shared: true }, false], // isolated already
    [{ serviceWorkers: false }, false],
    [{ protocol: 'http:', host: '10.0.0.2', secure: false }, false], // no service worker without a secure context
    [{ wasm: false }, false],
  ];
  for (const [differs, waits] of cases) assert.strictEqual(isolationComing({ ...plain, ...differs }), waits, JSON.stringify(differs));
  assert.match(startProblem({ ...plain, waited: true })[1], /could not isolate itself with its service worker/);
  assert.match(startProblem({ ...plain, serviceWorkers: false })[1], /no service worker/);
});

test('an end says one thing, and offers only what can help', () => {
  const cases = [
    // the worker's end, the last message, headline, detail, button
    [{ status: 0 }, '', 'Morvel has shut down.', '', 'restart'],
    [{ status: -1, reason: 'The drive pack drive.pack on this site is damaged (it holds no files).' }, 'anything',
     'The drive pack drive.pack on this site is damaged (it holds no files).', '', null],
    [{ status: -1, reason: 'The drive could not be loaded: Failed to fetch.', retry: true }, '',
     'The drive could not be loaded: Failed to fetch.', '', 'retry'],
    [{ status: -1, reason: 'The machine stopped: Aborted(boom).', retry: true }, '', 'The machine stopped: Aborted(boom).', '', 'retry'],
    [{ status: 3 }, 'morvel: no graphics driver  ', 'Morvel stopped with status 3.', 'Its last message: morvel: no graphics driver',
     'restart'],
    [{ status: 3 }, '', 'Morvel stopped with status 3.', '', 'restart'],
  ];
  for (const [ended, last, headline, detail, action] of cases) {
    assert.deepStrictEqual(endNotice(ended, last), { headline, detail, action }, JSON.stringify(ended));
  }
  // With changes kept in the browser, a machine that stopped names "Reset drive" too; one that
  // shut down, or could not load its drive at all, does not.
  const kept = (ended, last = '') => endNotice(ended, last, true).detail;
  assert.match(kept({ status: 3 }, 'no driver'), /^Its last message: no driver If it stops again, "Reset drive"/);
  assert.match(kept({ status: -1, reason: 'The machine stopped: Aborted(boom).', retry: true }), /"Reset drive"/);
  assert.strictEqual(kept({ status: 0 }), '');
  assert.strictEqual(kept({ status: -1, reason: 'The drive pack drive.pack on this site is damaged (x).' }), '');
});
