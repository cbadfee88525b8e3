'use strict';
// Pictures as RGBA: read from PNG files (an indexed PNG comes out in its palette's colours),
// written as PNG, and compared pixel for pixel apart from masked rectangles.
const fs = require('fs');
const { PNG } = require('pngjs');

// { width, height, rgba: Uint8Array } of a PNG file, any colour type.
function readPicture(file) {
  const png = PNG.sync.read(fs.readFileSync(file));
  return { width: png.width, height: png.height, rgba: new Uint8Array(png.data.buffer, png.data.byteOffset, png.data.length) };
}

function writePicture(file, picture) {
  const png = new PNG({ width: picture.width, height: picture.height });
  Buffer.from(picture.rgba.buffer, picture.rgba.byteOffset, picture.rgba.length).copy(png.data);
  fs.writeFileSync(file, PNG.sync.write(png));
}

// A mask is [x1, y1, x2, y2], both corners inside it.
function masked(masks, x, y) {
  return masks.some(([x1, y1, x2, y2]) => x >= x1 && x <= x2 && y >= y1 && y <= y2);
}

// { same, differing, box: [x1, y1, x2, y2] | null, first: [x, y] | null, marks, problem }.
// Every channel counts: one bit of one colour is a difference.
function comparePictures(got, expected, masks = []) {
  if (got.width !== expected.width || got.height !== expected.height) {
    return { same: false, differing: 0, box: null, first: null, marks: null,
             problem: `${got.width}x${got.height} against ${expected.width}x${expected.height}` };
  }
  const { width, height } = got;
  const marks = new Uint8Array(width * height);
  let differing = 0, first = null;
  let x1 = width, y1 = height, x2 = -1, y2 = -1;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      if (got.rgba[i] === expected.rgba[i] && got.rgba[i + 1] === expected.rgba[i + 1] &&
          got.rgba[i + 2] === expected.rgba[i + 2] && got.rgba[i + 3] === expected.rgba[i + 3]) continue;
      if (masked(masks, x, y)) continue;
      if (differing++ === 0) first = [x, y];
      marks[y * width + x] = 1;
      x1 = Math.min(x1, x); y1 = Math.min(y1, y); x2 = Math.max(x2, x); y2 = Math.max(y2, y);
    }
  }
  return { same: differing === 0, differing, box: differing ? [x1, y1, x2, y2] : null, first, marks, problem: null };
}

function colourAt(picture, [x, y]) {
  const i = (y * picture.width + x) * 4;
  return '#' + [0, 1, 2, 3].map((c) => picture.rgba[i + c].toString(16).padStart(2, '0')).join('');
}

// One line saying where two pictures differ.
function describeDifference(result, got, expected) {
  if (result.problem) return `the pictures' sizes differ: ${result.problem}`;
  const [x1, y1, x2, y2] = result.box;
  const n = result.differing;
  return `${n} ${n === 1 ? 'pixel differs' : 'pixels differ'} within (${x1},${y1})-(${x2},${y2}), the first at ` +
         `(${result.first.join(',')}): ${colourAt(got, result.first)} in the browser, ` +
         `${colourAt(expected, result.first)} headless`;
}

// The differing pixels white, the masked ones dark blue, the rest a dim copy of the expected.
function differencePicture(result, expected, masks) {
  const { width, height } = expected;
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const p = y * width + x, i = p * 4;
      let colour;
      if (result.marks && result.marks[p]) colour = [255, 255, 255];
      else if (masked(masks, x, y)) colour = [0, 0, 96];
      else colour = [0, 1, 2].map((c) => expected.rgba[i + c] >> 2);
      rgba.set([...colour, 255], i);
    }
  }
  return { width, height, rgba };
}

module.exports = { readPicture, writePicture, comparePictures, describeDifference, differencePicture };
