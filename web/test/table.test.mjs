// One of the native suites' tables of programs (tests/zarvit_test.cpp,
// tests/mellox_test.cpp, written out by web_cases) run in the page: each
// program opened through the file chooser, its input typed line by line
// and then ended, must give the table's output, byte for byte, and the
// same bytes as the native program given the same file and input.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import * as L from './lib.mjs';

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-cases-'));
const dumped = spawnSync(process.env.WEB_CASES, [dir], { stdio: 'inherit' });
assert.equal(dumped.status, 0, 'web_cases wrote the tables');

function table(interp) {
  const d = path.join(dir, interp);
  const n = fs.readdirSync(d).filter((f) => f.endsWith('.name')).length;
  return Array.from({ length: n }, (_, k) => {
    const read = (ext) => fs.readFileSync(path.join(d, `${k}.${ext}`));
    return { name: read('name').toString(), program: read('program'), typed: read('typed'), expected: read('expected') };
  });
}

let browser, page;
before(async () => {
  browser = await L.launchBrowser();
  page = await L.openPage(browser);
});
after(async () => {
  await browser?.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

const show = (b) => JSON.stringify(b.toString('latin1').slice(0, 200));

// One interpreter's table a run (WEB_TABLE), so that CTest runs both side
// by side.
for (const interp of [process.env.WEB_TABLE]) {
  const cases = table(interp);
  describe(`${interp}: ${cases.length} cases of its suite`, () => {
    test('there is a table to run', () => assert.ok(cases.length >= 30));
    for (const c of cases) {
      test(c.name, async () => {
        await L.chooseInterp(page, interp);
        await L.openFile(page, 'CASE.txt', c.program);
        const { out, status } = await L.runTyped(page, c.typed);
        assert.equal(status, `${interp} ended with exit status 0.`);
        assert.ok(out.equals(c.expected), `page: ${show(out)}\nwant: ${show(c.expected)}`);
        const native = L.runNative(interp, c.program, c.typed);
        assert.equal(native.status, 0, native.err);
        assert.ok(out.equals(native.out), `page: ${show(out)}\nnative: ${show(native.out)}`);
      });
    }
  });
}

test('no page errors', () => assert.deepEqual(page.errors, []));
