// The view of what each line did: after a run and step by step, each line
// with the characters that acted, what it printed and read, and the
// buffers after it, spaces and line ends visible.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import * as L from './lib.mjs';

let browser;
before(async () => { browser = await L.launchBrowser(); });
after(async () => { await browser?.close(); });

// Each row's cells as shown: #, line, acted, printed, read, buffer1,
// buffer2, staged; an empty buffer shows nothing (its "empty" is drawn by
// the style sheet) and a column with nothing in it a dash.
async function rows(page) {
  return page.$$eval('#trace-rows [role=row]', (rows) => rows.map((row) =>
    [...row.querySelectorAll('[role=cell]')].map((c) => (c.classList.contains('none') ? '—' : c.textContent))));
}

test('zarvit: each line with what acted, printed and read, and both buffers after it', async () => {
  const page = await L.openPage(browser);
  await L.openFile(page, 'TRACE.txt', Buffer.from('1ab\n4\n1c d\n3\n5\n2\n#x2'));
  await L.runTyped(page, Buffer.from('w\n'));
  assert.equal(await page.isVisible('#trace .head .staged'), false);
  const r = (await rows(page)).map((c) => c.slice(0, 7));
  assert.deepEqual(r, [
    ['1', '1ab↵', '1', '—', '—', 'ab', ''],
    ['2', '4↵', '4', '—', '—', '', 'ab'],
    ['3', '1c␣d↵', '1', '—', '—', 'c␣d', 'ab'],
    ['4', '3↵', '3', '—', 'w', 'w', 'ab'],
    ['5', '5↵', '5', '—', '—', 'ab', ''],
    ['6', '2↵', '2', 'ab', '—', '', ''],
    ['7', '#x2', '—', '—', '—', '', ''],
  ]);
});

test('mellox: every character that acted, the staged line, and buffer1 after its line end', async () => {
  const page = await L.openPage(browser);
  await L.chooseInterp(page, 'mellox');
  await L.openFile(page, 'TRACE.txt', Buffer.from('1ab\n4\n1Type 3\n52\n'));
  await L.runTyped(page, Buffer.from('w v\n'));
  assert.equal(await page.isVisible('#trace .head .staged'), true);
  assert.deepEqual(await rows(page), [
    ['1', '1ab↵', '1', '—', '—', 'ab↵', '', 'ab'],
    ['2', '4↵', '4', '—', '—', '', 'ab↵', ''],
    ['3', '1Type␣3↵', '1 3', '—', 'w', 'Type␣3↵', 'ab↵', 'Type␣3'],
    ['4', '52↵', '5 2', 'ab↵', '—', '', '', ''],
  ]);
});

test('Step runs one line at a time, Run runs on from there', async () => {
  const page = await L.openPage(browser);
  await page.click('#step');
  await L.waitState(page, 'paused');
  assert.equal((await rows(page)).length, 1);
  assert.equal(await page.textContent('#status'), 'Paused after line 1: Step runs the next line, Run runs on.');
  for (let n = 2; n <= 4; ++n) {
    await page.click('#step');
    await page.waitForFunction((k) => document.querySelectorAll('#trace-rows [role=row]').length === k, n);
  }
  assert.equal(await page.$$eval('#trace-rows .current', (t) => t.map((row) => row.firstChild.textContent)).then((c) => c.join()), '4');
  // Line 4 printed the prompt; the 3 of line 5 waits for the name.
  assert.equal((await L.output(page)).toString('latin1'), 'What is your name? ');
  await page.click('#step');
  await L.waitState(page, 'waiting');
  await page.fill('#typed', 'Ann');
  await page.press('#typed', 'Enter');
  await L.waitState(page, 'paused');
  assert.equal((await rows(page)).length, 5);
  await page.click('#run');
  await L.waitState(page, 'idle');
  const r = await rows(page);
  assert.equal(r.length, 13);
  assert.deepEqual(r[9].slice(1, 6), ['2↵', '2', 'Ann', '—', '']);
  assert.equal((await L.output(page)).toString('latin1'), 'What is your name? Hello, Ann!\n');
});

test('a long program shows its first 2000 lines and says how many it ran', async () => {
  const page = await L.openPage(browser);
  await L.openFile(page, 'LONG.txt', Buffer.from('1x\n2\n'.repeat(1250)));
  await L.runTyped(page, Buffer.alloc(0));
  assert.equal(await page.$$eval('#trace-rows [role=row]', (t) => t.length), 2000);
  assert.equal(await page.textContent('#trace-note'), 'The first 2000 of 2500 lines are shown.');
  assert.equal((await L.output(page)).toString('latin1'), 'x'.repeat(1250));
});
