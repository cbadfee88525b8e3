// A Web Worker's globals for web/worker.js under node's worker_threads: the page is the parent
// thread, the site a folder (workerData.site), fetch and importScripts read from it.
'use strict';
const {parentPort, workerData} = require('worker_threads');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const CHUNK = 64 * 1024;
const listeners = {error: [], unhandledrejection: []};

globalThis.self = globalThis;
self.location = {href: 'http://localhost/worker.js'};
// What node's WebAssembly takes is a real Response; the module falls back to the bytes without it.
delete WebAssembly.instantiateStreaming;
globalThis.postMessage = (message, transfer) => parentPort.postMessage(message, transfer);
self.addEventListener = (type, listener) => (listeners[type] || (listeners[type] = [])).push(listener);

function dispatch(type, fields) {
  const event = Object.assign({preventDefault() {}}, fields);
  for (const listener of listeners[type] || []) listener(event);
  if ((listeners[type] || []).length === 0) throw fields.error || fields.reason;
}
process.on('uncaughtException', (error) => dispatch('error', {error: error, message: String(error)}));
process.on('unhandledRejection', (reason) => dispatch('unhandledrejection', {reason: reason}));

globalThis.importScripts = (name) => {
  const file = path.join(workerData.site, name);
  vm.runInThisContext(fs.readFileSync(file, 'utf8'), {filename: file});
};

globalThis.fetch = async (name) => {
  const file = path.join(workerData.site, path.basename(new URL(String(name), self.location.href).pathname));
  if (!fs.existsSync(file)) return {ok: false, status: 404, statusText: 'Not Found'};
  const data = fs.readFileSync(file);
  const bytes = () => data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength);
  return {
    ok: true,
    status: 200,
    headers: {get: (header) => (header.toLowerCase() === 'content-length' ? String(data.length) : null)},
    body: {
      getReader() {
        let at = 0;
        return {
          async read() {
            if (at >= data.length) return {done: true};
            const value = new Uint8Array(data.subarray(at, at + CHUNK));
            at += CHUNK;
            return {done: false, value: value};
          },
        };
      },
    },
    arrayBuffer: async () => bytes(),
  };
};

parentPort.on('message', (data) => self.onmessage({data: data}));
vm.runInThisContext(fs.readFileSync(workerData.worker, 'utf8'), {filename: workerData.worker});
