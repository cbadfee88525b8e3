'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const { dosName, recordOf, driveFiles, parcelSender, PARCEL_DATA_AT } = require('../drive.js');

test("a visitor's file takes a DOS name of its own in the folder, and no path", () => {
  const cases = [
    // the file's name, the names in the folder already, its DOS name
    ['notes.txt', [], 'NOTES.TXT'],
    ['notes for you.txt', [], 'NOTESFOR.TXT'],
    ['Report.final.docx', [], 'REPORTFI.DOC'],
    ['README', [], 'README'],
    ['../../MORVEL/MORVEL.EXE', [], 'MORVEL.EXE'],
    ['..\\..\\AUTOEXEC.BAT', [], 'AUTOEXEC.BAT'],
    ['con.txt', [], '_CON.TXT'],
    ['LPT1', [], '_LPT1'],
    ['\u00e9t\u00e9.txt', [], 'ETE.TXT'],
    ['\u65e5\u672c.txt', [], 'FILE.TXT'],
    ['.profile', [], 'PROFILE'],
    ['a*b?c<d>e|f"g:h.t*t', [], 'ABCDEFGH.TT'],
    ['notes.txt', ['NOTES.TXT'], 'NOTES~1.TXT'],
    ['notes for you.txt', ['NOTESFOR.TXT', 'NOTESF~1.TXT'], 'NOTESF~2.TXT'],
  ];
  for (const [name, taken, dos] of cases) assert.strictEqual(dosName(name, new Set(taken)), dos, name);
});

test('a change the worker reports is kept as a record, or drops one it needs no more', () => {
  const bytes = new Uint8Array([1, 2]);
  const cases = [
    [{ path: 'FILES/A.TXT', kind: 'file', bytes }, { put: { path: 'FILES/A.TXT', kind: 'file', bytes } }],
    [{ path: 'FILES', kind: 'folder', packed: false }, { put: { path: 'FILES', kind: 'folder', bytes: null } }],
    [{ path: 'MORVEL/DATA', kind: 'folder', packed: true }, { remove: 'MORVEL/DATA' }], // made again where it was
    [{ path: 'MORVEL/DATA/MORVEL.REG', kind: 'gone', packed: true }, { put: { path: 'MORVEL/DATA/MORVEL.REG', kind: 'gone', bytes: null } }],
    [{ path: 'MORVEL/QMPTR.DAT', kind: 'gone', packed: false }, { remove: 'MORVEL/QMPTR.DAT' }],
  ];
  for (const [change, record] of cases) assert.deepStrictEqual(recordOf(change), record, JSON.stringify(change));
});

test('files handed to the machine wait their turn, and one too large is refused', async () => {
  const parcels = new SharedArrayBuffer(PARCEL_DATA_AT + 8);
  const head = new Int32Array(parcels, 0, 4);
  const taken = [];
  let wakes = 0;
  // The worker's side: takes what waits, a little later each time.
  const take = () => {
    if (Atomics.load(head, 0) === 1) {
      const path = new TextDecoder().decode(new Uint8Array(parcels, 16, head[1]).slice());
      taken.push([path, [...new Uint8Array(parcels, PARCEL_DATA_AT, head[2])]]);
      Atomics.store(head, 0, 0);
    }
  };
  const sender = parcelSender(parcels, () => { ++wakes; setTimeout(take, 5); }, (fn) => setTimeout(fn, 1));
  await Promise.all([sender.hand('FILES/A.TXT', new Uint8Array([1, 2, 3])), sender.hand('FILES/B.TXT', new Uint8Array(8))]);
  assert.deepStrictEqual(taken, [['FILES/A.TXT', [1, 2, 3]], ['FILES/B.TXT', [0, 0, 0, 0, 0, 0, 0, 0]]]);
  assert.strictEqual(wakes, 2);
  await assert.rejects(sender.hand('FILES/C.TXT', new Uint8Array(9)), /larger than the 8 bytes/);
  assert.strictEqual(taken.length, 2);
  // A machine that has ended takes nothing more: the file waiting is refused, not waited for.
  let ended = false;
  const late = parcelSender(parcels, () => { ended = true; }, (fn) => setTimeout(fn, 1), () => ended);
  await assert.rejects(late.hand('FILES/D.TXT', new Uint8Array(1)), /ended before it took the file/);
});

test("the drive's archive is the pack with the kept changes over it", () => {
  const b = (n) => new Uint8Array([n]);
  const pack = [{ path: 'MORVEL/MORVEL.EXE', bytes: b(1) }, { path: 'MORVEL/DATA/MORVEL.REG', bytes: b(2) },
                { path: 'MORVEL/DATA/FONTS/SYSTEM.FNT', bytes: b(3) }, { path: 'README.TXT', bytes: b(4) }];
  const kept = [
    { path: 'MORVEL/DATA/MORVEL.REG', kind: 'file', bytes: b(9) }, // written over
    { path: 'README.TXT', kind: 'gone' },
    { path: 'MORVEL/DATA/FONTS', kind: 'gone' }, // a folder removed, and what it held
    { path: 'FILES/NOTES.TXT', kind: 'file', bytes: b(5) },
    { path: 'EMPTY', kind: 'folder' },
  ];
  const files = driveFiles(pack, kept);
  assert.deepStrictEqual([...files.keys()], ['FILES/NOTES.TXT', 'MORVEL/DATA/MORVEL.REG', 'MORVEL/MORVEL.EXE']);
  assert.deepStrictEqual([...files.get('MORVEL/DATA/MORVEL.REG')], [9]);
});
