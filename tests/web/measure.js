'use strict';
// The figures: CPU time of processes from /proc, and the sizes of the site's files.
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');

const TICKS_PER_SECOND = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;

// { pid: { ppid, name, ticks } } of every process that can be read now.
function processes() {
  const all = {};
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try { stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8'); } catch { continue; } // gone meanwhile
    // The name is in parentheses and may hold spaces; the fields after it are plain.
    const close = stat.lastIndexOf(')');
    const name = stat.slice(stat.indexOf('(') + 1, close);
    const fields = stat.slice(close + 2).split(' ');
    all[entry] = { ppid: fields[1], name, ticks: Number(fields[11]) + Number(fields[12]) };
  }
  return all;
}

// The pids below `root` (not itself) in a table of processes().
function descendants(table, root) {
  const found = new Set();
  let grew = true;
  while (grew) {
    grew = false;
    for (const [pid, p] of Object.entries(table)) {
      if (!found.has(pid) && (p.ppid === String(root) || found.has(p.ppid))) { found.add(pid); grew = true; }
    }
  }
  return found;
}

// The CPU that `pickPids()` take over `seconds`, as a percentage of one core: each process's
// user and system time at the end less that at the start (a process new meanwhile counts whole).
// { total, each: { pid: percent } }.
async function cpuPercent(pickPids, seconds) {
  const before = processes();
  const startPids = pickPids(before);
  const start = process.hrtime.bigint();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = processes();
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  const each = {};
  let total = 0;
  for (const pid of pickPids(after)) {
    const ticks = after[pid].ticks - (startPids.has(pid) ? before[pid].ticks : 0);
    each[pid] = (100 * ticks) / TICKS_PER_SECOND / elapsed;
    total += each[pid];
  }
  return { total, each };
}

// What a chromium process is for, from its command line: renderer, gpu-process, utility, ...
function chromiumKind(pid) {
  try {
    // Chromium writes its processes' titles over their arguments, with spaces between.
    const type = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--type=([\w-]+)/);
    return type ? type[1] : 'browser';
  } catch {
    return 'gone';
  }
}

// [{ name, bytes, gzipped }] of every file under `dir`, by name.
function fileSizes(dir) {
  const files = [];
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const full = path.join(d, e.name);
      if (e.isDirectory()) walk(full);
      else {
        const data = fs.readFileSync(full);
        files.push({ name: path.relative(dir, full), bytes: data.length, gzipped: zlib.gzipSync(data, { level: 9 }).length });
      }
    }
  };
  walk(dir);
  return files.sort((a, b) => a.name.localeCompare(b.name));
}

module.exports = { processes, descendants, cpuPercent, chromiumKind, fileSizes };
