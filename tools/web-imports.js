#!/usr/bin/env node
// What the browser machine must export for its programs: every function and data symbol the
// side modules import, as emcc link flags (a response file):
//   node tools/web-imports.js OUT MODULE.wasm...
// The machine is linked with only these (and its own) symbols exported, so the page carries no
// library code no program calls; a module that needs something new makes the machine relink.
'use strict';
const fs = require('fs');

// Given to every module by the loader itself, never by the machine's exports.
const LOADER = new Set(['memory', '__indirect_function_table', '__stack_pointer', '__memory_base', '__table_base']);

function main(argv) {
  if (argv.length < 2) {
    console.error('usage: node tools/web-imports.js OUT MODULE.wasm...');
    return 2;
  }
  const [out, ...modules] = argv;
  const names = new Set();
  for (const file of modules) {
    let module;
    try {
      module = new WebAssembly.Module(fs.readFileSync(file));
    } catch (e) {
      console.error(`web-imports: ${file} is no wasm module: ${e.message}`);
      return 1;
    }
    for (const entry of WebAssembly.Module.imports(module)) {
      if (LOADER.has(entry.name)) continue;
      if (entry.module === 'env' || entry.module === 'GOT.func' || entry.module === 'GOT.mem') names.add(entry.name);
    }
  }
  const list = [...names].sort().map((n) => `'_${n}'`);
  const temporary = `${out}.part`;
  fs.writeFileSync(temporary, `-sEXPORTED_FUNCTIONS=[${["'_main'", ...list].join(',')}]\n`);
  fs.renameSync(temporary, out);
  return 0;
}

process.exitCode = main(process.argv.slice(2));
