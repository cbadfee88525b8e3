#!/usr/bin/env node
// Packs drive C: for the browser machine into one file the worker unpacks into memory:
//   node tools/web-pack.js OUT LINUX_DRIVE WEB_DRIVE
// The files are those of a Linux build's drive (the registry, fonts, pointers, icons, picture),
// each program replaced by its side module from the web build's drive of the same path. A Linux
// program image without a side module is left out (the browser could not run it) and named.
// The pack is records of: u32 path length, the path (relative, '/'-separated), u32 size, the
// bytes; little-endian, to the end of the file, in path order.
'use strict';
const fs = require('fs');
const path = require('path');

const LIMIT = 0xffffffff;

function filesUnder(root) {
  const found = [];
  const walk = (dir, rel) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      const name = rel ? `${rel}/${entry.name}` : entry.name;
      if (entry.isDirectory()) walk(full, name);
      else if (entry.isFile()) found.push(name);
    }
  };
  walk(root, '');
  return found;
}

function isLinuxImage(file) {
  const fd = fs.openSync(file, 'r');
  try {
    const head = Buffer.alloc(4);
    return fs.readSync(fd, head, 0, 4, 0) === 4 && head.equals(Buffer.from([0x7f, 0x45, 0x4c, 0x46]));
  } finally {
    fs.closeSync(fd);
  }
}

function main(argv) {
  if (argv.length !== 3) {
    console.error('usage: node tools/web-pack.js OUT LINUX_DRIVE WEB_DRIVE');
    return 2;
  }
  const [out, linuxDrive, webDrive] = argv;
  for (const dir of [linuxDrive, webDrive]) {
    if (!fs.existsSync(dir) || !fs.statSync(dir).isDirectory()) {
      console.error(`web-pack: ${dir} is no folder (build the Linux and the web drive first)`);
      return 1;
    }
  }
  const sources = new Map();
  for (const name of filesUnder(linuxDrive)) sources.set(name, path.join(linuxDrive, name));
  const programs = filesUnder(webDrive);
  for (const name of programs) sources.set(name, path.join(webDrive, name));
  const webNames = new Set(programs);
  const parts = [];
  let total = 0;
  let count = 0;
  for (const name of [...sources.keys()].sort()) {
    const file = sources.get(name);
    if (!webNames.has(name) && isLinuxImage(file)) {
      console.error(`web-pack: ${name} is a Linux program with no side module; left out`);
      continue;
    }
    const bytes = fs.readFileSync(file);
    const nameBytes = Buffer.from(name, 'utf8');
    if (bytes.length > LIMIT || nameBytes.length > 4096) {
      console.error(`web-pack: ${name} is too large for the pack`);
      return 1;
    }
    const head = Buffer.alloc(4);
    head.writeUInt32LE(nameBytes.length);
    const size = Buffer.alloc(4);
    size.writeUInt32LE(bytes.length);
    parts.push(head, nameBytes, size, bytes);
    total += bytes.length;
    ++count;
  }
  if (!programs.length) {
    console.error(`web-pack: ${webDrive} holds no programs`);
    return 1;
  }
  fs.mkdirSync(path.dirname(out), { recursive: true });
  const temporary = `${out}.part`;
  fs.writeFileSync(temporary, Buffer.concat(parts));
  fs.renameSync(temporary, out);
  console.log(`web-pack: ${count} files, ${total} bytes, ${programs.length} programs -> ${out}`);
  return 0;
}

process.exitCode = main(process.argv.slice(2));
