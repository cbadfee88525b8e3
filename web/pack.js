// The drive pack (tools/web-pack.js): records of u32 path length, the path (UTF-8, relative,
// '/'-separated), u32 size, the bytes; little-endian, to the end of the file. Read by the
// machine's worker to fill the drive and by the page for the drive's download. A plain script
// for both (importScripts, a script element) and a CommonJS module for the tests.
(function (exports) {
  'use strict';

  const LONGEST_PATH = 4096;

  class PackError extends Error {}

  // Whether a path names a place inside the drive: relative, '/'-separated, no step out of it.
  function isDrivePath(path) {
    const parts = String(path).split('/');
    return path.length > 0 && path.indexOf('\0') < 0 && path.indexOf('\\') < 0 &&
           !parts.some((part) => part === '' || part === '.' || part === '..');
  }

  function checkPath(path, offset) {
    if (!isDrivePath(path)) {
      throw new PackError(`the record at byte ${offset} names the file "${path}", which is not a path inside the drive`);
    }
  }

  // The files of the pack, in order, as {path, bytes} with the bytes a view of `buffer`.
  function readPack(buffer) {
    const view = new DataView(buffer);
    const decoder = new TextDecoder('utf-8', {fatal: true});
    const files = [];
    const seen = new Map(); // path -> 'file' | 'folder'
    let at = 0;
    while (at < buffer.byteLength) {
      const start = at;
      if (buffer.byteLength - at < 4) throw new PackError(`the record at byte ${start} is cut short`);
      const pathLength = view.getUint32(at, true);
      at += 4;
      if (pathLength > LONGEST_PATH) {
        throw new PackError(`the record at byte ${start} has a path of ${pathLength} bytes, more than ${LONGEST_PATH}`);
      }
      if (buffer.byteLength - at < pathLength + 4) throw new PackError(`the record at byte ${start} is cut short`);
      let path;
      try {
        path = decoder.decode(new Uint8Array(buffer, at, pathLength));
      } catch (e) {
        throw new PackError(`the record at byte ${start} has a path that is not UTF-8`);
      }
      at += pathLength;
      checkPath(path, start);
      const size = view.getUint32(at, true);
      at += 4;
      if (buffer.byteLength - at < size) {
        throw new PackError(`the record at byte ${start} (${path}) says ${size} bytes, and ${buffer.byteLength - at} follow`);
      }
      const parts = path.split('/');
      for (let i = 1; i < parts.length; ++i) {
        const folder = parts.slice(0, i).join('/');
        if (seen.get(folder) === 'file') throw new PackError(`${path} lies inside ${folder}, which is a file`);
        seen.set(folder, 'folder');
      }
      if (seen.has(path)) {
        throw new PackError(seen.get(path) === 'file' ? `${path} comes twice` : `${path} is a file and a folder`);
      }
      seen.set(path, 'file');
      files.push({path: path, bytes: new Uint8Array(buffer, at, size)});
      at += size;
    }
    if (files.length === 0) throw new PackError('it holds no files');
    return files;
  }

  Object.assign(exports, {PackError, isDrivePath, readPack});
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.MorvelPack = {}));
