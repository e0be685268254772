// The console as the programs' console behaves: the prompt shows before the
// program waits, a typed line feeds as many 3s as it holds words, the end
// of input, and output past the page's limit cut with a note.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import * as L from './lib.mjs';

let browser;
before(async () => { browser = await L.launchBrowser(); });
after(async () => { await browser?.close(); });

const screen = (page) => page.textContent('#screen');

// Runs the program in the editor to its first wait, where the screen must
// show shown, then types the line and lets the run end.
async function answerWait(page, shown, line) {
  await page.click('#run');
  await L.waitState(page, 'waiting');
  assert.equal(await screen(page), shown);
  await page.fill('#typed', line);
  await page.press('#typed', 'Enter');
  await L.waitState(page, 'idle');
}

test('hello.txt shows its prompt before the name is typed, then answers it', async () => {
  const page = await L.openPage(browser);
  assert.equal(await page.inputValue('#example'), 'hello');
  await page.click('#run');
  await L.waitState(page, 'waiting');
  assert.equal(await screen(page), 'What is your name? ');
  assert.match(await page.textContent('#status'), /waiting for a typed line/);
  // The typing line has the focus, as a console's cursor would be there.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typed');
  await page.keyboard.type('Ann');
  await page.keyboard.press('Enter');
  await L.waitState(page, 'idle');
  assert.equal((await L.output(page)).toString('latin1'), 'What is your name? Hello, Ann!\n');
  // The typed line is echoed where it was typed, as a terminal does.
  assert.equal(await screen(page), 'What is your name? Ann\nHello, Ann!\n');
  assert.equal(await page.textContent('#status'), 'zarvit ended with exit status 0.');
  assert.deepEqual(page.errors, []);
});

test('one typed line feeds two 3s, and the program waits once', async () => {
  const page = await L.openPage(browser);
  await page.selectOption('#example', 'names');
  await answerWait(page, 'First name? ', 'Ann Lee');
  assert.equal((await L.output(page)).toString('latin1'), 'First name? Last name? Lee, Ann\n');
  assert.equal(await page.evaluate(() => playground.waits()), 1);
});

test('a line of only spaces holds no word: the program waits on', async () => {
  const page = await L.openPage(browser);
  await page.click('#run');
  await L.waitState(page, 'waiting');
  await page.fill('#typed', '   ');
  await page.press('#typed', 'Enter');
  await page.waitForFunction(() => playground.waits() === 2);
  assert.equal(await L.state(page), 'waiting');
  await page.fill('#typed', 'Bo');
  await page.press('#typed', 'Enter');
  await L.waitState(page, 'idle');
  assert.equal((await L.output(page)).toString('latin1'), 'What is your name? Hello, Bo!\n');
});

test('the end of input: Ctrl-D hands over the unfinished line, the button ends with nothing', async () => {
  const page = await L.openPage(browser);
  await L.openFile(page, 'END.txt', Buffer.from('3\n2\n1|\n2\n3\n2\n1after\n2\n'));
  await page.click('#run');
  await L.waitState(page, 'waiting');
  await page.fill('#typed', 'last');
  await page.press('#typed', 'Control+d');
  await L.waitState(page, 'idle');
  assert.equal((await L.output(page)).toString('latin1'), 'last|after');
  assert.equal(await page.isDisabled('#typed'), true);

  await page.click('#run');
  await L.waitState(page, 'waiting');
  await page.click('#eof');
  await L.waitState(page, 'idle');
  assert.equal((await L.output(page)).toString('latin1'), '|after');
});

test('mellox: a 3 inside a recorded line waits before the prompt is printed and takes a word', async () => {
  const page = await L.openPage(browser);
  await page.selectOption('#example', 'swallow');
  assert.equal(await page.isChecked('input[value=mellox]'), true);
  await answerWait(page, '', 'one two three four');
  assert.equal(await page.evaluate(() => playground.waits()), 1);
  assert.equal((await L.output(page)).toString('latin1'), 'Type 3 words\ntwothreefour');
});

test('output past the page\'s limit is cut with a note, and counted whole', async () => {
  const page = await L.openPage(browser);
  const line = 'y'.repeat(254);
  const lines = 2000;
  await L.openFile(page, 'LOUD.txt', Buffer.from(`1${line}\n2\n6\n`.repeat(lines)));
  await page.click('#run');
  await L.waitState(page, 'idle');
  const total = lines * 255;
  assert.equal(await page.evaluate(() => playground.outputTotal()), total);
  const out = await L.output(page);
  assert.equal(out.length, 256 << 10);
  assert.equal(out.toString('latin1'), `${line}\n`.repeat(lines).slice(0, 256 << 10));
  assert.match(await screen(page), /\[Output past 256 KiB is not shown: 510000 bytes in all\.\]$/);
  assert.match(await page.textContent('#status'), /exit status 0\. Output past 256 KiB/);
});

test('the start path names the program file live, as quipner shows it', async () => {
  const page = await L.openPage(browser);
  await page.fill('#startpath', 'C:\\TOOLS\\A.B.EXE');
  assert.equal(await page.textContent('#probe'), 'C:\\TOOLS\\A.B.EXE is now: A - OK?');
  assert.equal(await page.textContent('#filename'), 'A.txt');
  await page.fill('#startpath', 'C:\\TOOLS.OLD\\zarvit');
  assert.equal(await page.textContent('#filename'), 'zarvit.txt');
  await L.chooseInterp(page, 'mellox');
  assert.equal(await page.textContent('#filename'), 'C:\\BORLANDC\\BIN\\TEST.TXT');
  assert.equal(await page.isVisible('#startpath'), false);
});

test('a name too long for the name buffer is refused as zarvit refuses it', async () => {
  const page = await L.openPage(browser);
  const name = 'N'.repeat(251);
  await page.fill('#startpath', `C:\\${name}.EXE`);
  const message = `zarvit: ${name}.txt: Filename too long`;
  assert.equal(await page.textContent('#probe'), message);
  await page.click('#run');
  await L.waitState(page, 'idle');
  assert.equal(await page.textContent('#status'), message);
  assert.equal(await screen(page), `${message}\n`);
  assert.equal((await L.output(page)).length, 0);
  // 250 characters and ".txt" fit.
  await page.fill('#startpath', `C:\\${name.slice(1)}.EXE`);
  assert.equal(await page.textContent('#filename'), `${name.slice(1)}.txt`);
});
