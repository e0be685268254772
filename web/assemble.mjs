// Assembles the page from its sources: node assemble.mjs MODULE REPO OUTDIR.
// The module and the examples are embedded in the script, so that the page
// needs no fetch (which a page opened from a file may not make) and no
// server; the worker is started from the script's own text.
import fs from 'node:fs';
import path from 'node:path';

const [wasmFile, repo, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node assemble.mjs MODULE REPO OUTDIR');
  process.exit(2);
}
const page = path.join(repo, 'web', 'page');
const read = (f) => fs.readFileSync(path.join(page, f), 'utf8');

const examples = JSON.parse(fs.readFileSync(path.join(repo, 'web', 'examples', 'examples.json'), 'utf8'))
  .map(({ file, ...e }) => ({ ...e, name: path.basename(file),
    program: fs.readFileSync(path.join(repo, file)).toString('base64') }));
const data = `const PLAYGROUND_DATA = ${JSON.stringify({
  module: fs.readFileSync(wasmFile).toString('base64'),
  examples,
})};\n`;

fs.mkdirSync(out, { recursive: true });
fs.writeFileSync(path.join(out, 'index.html'), read('index.html'));
fs.writeFileSync(path.join(out, 'playground.css'), read('playground.css'));
fs.writeFileSync(path.join(out, 'playground.js'),
  [data, ...['bytes.js', 'runner.js', 'playground.js'].map(read)].join('\n'));
