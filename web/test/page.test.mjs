// The page as shipped: its size and zip, served by a plain static server,
// its examples against the native programs, its controls labelled, its
// layout on a phone; and the screenshot the README shows.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import * as L from './lib.mjs';

const build = process.env.WEB_BUILD;
const files = ['index.html', 'playground.css', 'playground.js'];

let browser;
before(async () => { browser = await L.launchBrowser(); });
after(async () => { await browser?.close(); });

test('the page is three files under 300 KiB in all, and the zip holds them', () => {
  const sizes = files.map((f) => fs.statSync(path.join(L.pageDir, f)).size);
  const total = sizes.reduce((a, b) => a + b, 0);
  console.log(`page: ${files.map((f, k) => `${f} ${sizes[k]}`).join(', ')}; ${total} bytes in all`);
  assert.ok(total < 300 * 1024, `${total} bytes`);
  assert.deepEqual(fs.readdirSync(L.pageDir).sort(), files);

  const zips = fs.readdirSync(build).filter((f) => /^zarvit-.*-web\.zip$/.test(f));
  assert.equal(zips.length, 1, zips.join());
  const top = zips[0].slice(0, -4);
  const listed = spawnSync(process.env.CMAKE_COMMAND, ['-E', 'tar', 'tf', zips[0]], { cwd: build });
  assert.equal(listed.status, 0, listed.stderr.toString());
  const entries = listed.stdout.toString().split('\n').filter((l) => l && !l.endsWith('/')).sort();
  assert.deepEqual(entries, ['LICENSE', ...files].map((f) => `${top}/${f}`).sort());
});

test('the page runs from a static server that sends no special headers', async () => {
  const types = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript' };
  const server = http.createServer((req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname) || 'index.html';
    const file = path.join(L.pageDir, name);
    if (!files.includes(name)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] });
    res.end(fs.readFileSync(file));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  try {
    const page = await L.openPage(browser, { url: `http://127.0.0.1:${server.address().port}/` });
    const { out } = await L.runTyped(page, Buffer.from('Ann\n'));
    assert.equal(out.toString('latin1'), 'What is your name? Hello, Ann!\n');
    assert.deepEqual(page.errors, []);
  } finally {
    server.close();
  }
});

test('every example gives in the page what the native program gives', async () => {
  const page = await L.openPage(browser);
  const examples = JSON.parse(fs.readFileSync(new URL('../examples/examples.json', import.meta.url)));
  assert.ok(examples.length >= 8);
  for (const e of examples) {
    await page.selectOption('#example', e.id);
    assert.ok((await page.textContent('#about')).startsWith(e.about), e.id);
    const program = fs.readFileSync(new URL(`../../${e.file}`, import.meta.url));
    assert.ok(L.bytesOf(await page.evaluate(() => playground.program())).equals(program), e.id);
    if (e.path) assert.equal(await page.inputValue('#startpath'), e.path);
    const typed = Buffer.from(e.typed);
    const { out, status } = await L.runTyped(page, typed);
    const native = L.runNative(e.interp, program, typed);
    assert.ok(out.equals(native.out), `${e.id}: ${JSON.stringify(out.toString('latin1'))}`);
    assert.equal(status, `${e.interp} ended with exit status 0.`);
  }
});

test('every control has a name, and the keyboard reaches the main ones', async () => {
  const page = await L.openPage(browser);
  const unnamed = await page.$$eval('input, select, textarea, button', (els) => els
    .filter((el) => !el.hidden && el.type !== 'file')
    .filter((el) => !(el.labels?.length || el.getAttribute('aria-label') || el.textContent.trim()))
    .map((el) => el.outerHTML));
  assert.deepEqual(unnamed, []);
  const reached = new Set();
  for (let k = 0; k < 40; ++k) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => document.activeElement.id));
  }
  for (const id of ['startpath', 'example', 'open', 'save', 'share', 'program', 'run', 'step', 'screen'])
    assert.ok(reached.has(id), `Tab never reaches #${id}`);
});

test('on a phone the page fits its width; the screenshot', async () => {
  const phone = await L.openPage(browser, { viewport: { width: 390, height: 844 } });
  assert.ok(await phone.evaluate(() => document.documentElement.scrollWidth <= innerWidth));
  const box = await phone.locator('#screen').boundingBox();
  assert.ok(box.width > 300 && box.x + box.width <= 390, JSON.stringify(box));
  await L.runTyped(phone, Buffer.from('Ann\n'));
  assert.ok(await phone.evaluate(() => document.documentElement.scrollWidth <= innerWidth));

  // The README's picture: hello.txt run with a name typed.
  const page = await L.openPage(browser, { viewport: { width: 1200, height: 900 } });
  await page.click('#run');
  await L.waitState(page, 'waiting');
  await page.keyboard.type('Ann');
  await page.keyboard.press('Enter');
  await L.waitState(page, 'idle');
  const shot = path.join(build, '..', 'playground.png');
  await page.screenshot({ path: shot, fullPage: true });
  console.log(`screenshot: ${shot}`);
  assert.ok(fs.statSync(shot).size > 10000);
});
