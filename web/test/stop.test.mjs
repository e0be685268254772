// A long run goes on off the page's main thread, and Stop ends it at once.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import * as L from './lib.mjs';

let browser, dir;
before(async () => {
  browser = await L.launchBrowser();
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-stop-'));
});
after(async () => {
  await browser?.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

test('Stop ends a run of many seconds within a second, and the page stays free meanwhile', async () => {
  const page = await L.openPage(browser);
  await L.chooseInterp(page, 'mellox');
  // 256 MiB of 3s, with the input ended: each reads a word and finds none,
  // the slowest thing a byte can make mellox do; run to its end it takes
  // about 15 seconds on the machine this was written on.
  const f = path.join(dir, 'SLOW.TXT');
  const block = Buffer.alloc(16 << 20, '3');
  const fd = fs.openSync(f, 'w');
  for (let k = 0; k < 16; ++k) fs.writeSync(fd, block);
  fs.closeSync(fd);
  await L.chooseFiles(page, f);
  await page.waitForFunction(() => playground.large());

  await page.click('#run');
  await page.click('#eof');
  await page.waitForTimeout(1500);
  assert.equal(await L.state(page), 'running');
  // The page answers and takes typing while the program runs.
  const t0 = Date.now();
  await L.chooseInterp(page, 'zarvit');
  await page.fill('#startpath', 'C:\\STILL\\HERE.EXE');
  assert.equal(await page.textContent('#probe'), 'C:\\STILL\\HERE.EXE is now: HERE - OK?');
  assert.ok(Date.now() - t0 < 1000, `the page took ${Date.now() - t0} ms to answer`);
  assert.equal(await L.state(page), 'running');
  await L.chooseInterp(page, 'mellox');

  const stopped = await page.evaluate(() => new Promise((resolve) => {
    const t = performance.now();
    document.getElementById('stop').click();
    const check = () => (playground.state() === 'idle' ? resolve(performance.now() - t) : setTimeout(check, 1));
    check();
  }));
  assert.ok(stopped < 1000, `stopped after ${stopped} ms`);
  assert.equal(await page.textContent('#status'), 'mellox was stopped.');
  assert.equal(await page.isDisabled('#stop'), true);
  // Nothing comes from the ended run any more.
  const screen = await page.textContent('#screen');
  await page.waitForTimeout(500);
  assert.equal(await page.textContent('#screen'), screen);
  assert.match(screen, /\[stopped\]$/);

  // And the next run starts at once.
  await page.selectOption('#example', 'test');
  const { out } = await L.runTyped(page, Buffer.from('Ann\n'));
  assert.equal(out.toString('latin1'), 'What is your name? \nAnn!\n');
  assert.deepEqual(page.errors, []);
});

test('Escape stops a run that waits for a line', async () => {
  const page = await L.openPage(browser);
  await page.click('#run');
  await L.waitState(page, 'waiting');
  await page.keyboard.press('Escape');
  assert.equal(await L.state(page), 'idle');
  assert.equal(await page.textContent('#status'), 'zarvit was stopped.');
  // Ctrl+Enter runs it again.
  await page.focus('#program');
  await page.keyboard.press('Control+Enter');
  await L.waitState(page, 'waiting');
});
