// Program files through the page byte for byte: opened, shown with their
// CR, NUL, Ctrl-Z and tabs visible, run as the programs run them, saved
// unchanged; a file too large for the editor runs and saves as opened.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import * as L from './lib.mjs';

let browser;
before(async () => { browser = await L.launchBrowser(); });
after(async () => { await browser?.close(); });

// What Save saves: the download itself; in Firefox, whose downloads
// Playwright does not see over WebDriver BiDi, the blob the page hands it.
async function save(page) {
  if (L.browserName === 'firefox') {
    const [name, bytes] = await page.evaluate(() => new Promise((resolve) => {
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = async function () {
        HTMLAnchorElement.prototype.click = click;
        const b = new Uint8Array(await (await fetch(this.href)).arrayBuffer());
        resolve([this.download, Array.from(b, (c) => String.fromCharCode(c)).join('')]);
      };
      document.getElementById('save').click();
    }));
    return { name, bytes: L.bytesOf(bytes) };
  }
  const download = page.waitForEvent('download');
  await page.click('#save');
  const d = await download;
  return { name: d.suggestedFilename(), bytes: fs.readFileSync(await d.path()) };
}

// CR LF line ends, a NUL inside a recording, a tab, bytes from 0x80 up,
// and a Ctrl-Z that ends the program before its last lines.
const file = Buffer.concat([
  Buffer.from('1a\0b\tc\r\n2\r\n6\r\n'),
  Buffer.from([0x80, 0xe9, 0xfe, 0xff, 0x7f, 0x0a]),
  Buffer.from('1\x82\xe9x\r\n2\r\n\x1a1after\r\n2\r\n', 'latin1'),
]);

test('a file with CR LF, NUL, Ctrl-Z, a tab and bytes from 0x80 up survives open, run and save', async () => {
  const page = await L.openPage(browser, { acceptDownloads: true });
  await L.openFile(page, 'bytes.txt', file);
  // Opening NAME.txt makes zarvit's start path NAME.EXE, so that it runs
  // the file under the name it was opened by.
  assert.equal(await page.inputValue('#startpath'), 'C:\\GAMES\\BYTES.EXE');
  assert.equal(await page.textContent('#filename'), 'BYTES.txt');
  assert.equal(await page.inputValue('#program'),
    '1a␀b␉c␍\n2␍\n6␍\nÇΘ■\u00a0⌂\n1éΘx␍\n2␍\n␚1after␍\n2␍\n');
  const { out } = await L.runTyped(page, Buffer.alloc(0));
  const native = L.runNative('zarvit', file, Buffer.alloc(0));
  assert.equal(out.toString('latin1'), 'ab\tc\n\x82\xe9x');
  assert.ok(out.equals(native.out));
  const saved = await save(page);
  assert.equal(saved.name, 'BYTES.txt');
  assert.ok(saved.bytes.equals(file), JSON.stringify(saved.bytes.toString('latin1')));
  assert.deepEqual(page.errors, []);
});

test('bytes typed into the editor, and inserted by its buttons, are saved as those bytes', async () => {
  const page = await L.openPage(browser, { acceptDownloads: true });
  await page.fill('#program', '');
  await page.focus('#program');
  await page.keyboard.type('1ab');
  await page.click('.insert button[data-byte="0"]');
  await page.keyboard.type('c');
  await page.click('.insert button[data-byte="13"]');
  await page.keyboard.press('Enter');
  await page.keyboard.type('2');
  await page.click('.insert button[data-byte="9"]');
  await page.click('.insert button[data-byte="26"]');
  // A character that no byte shows as is kept in UTF-8.
  await page.keyboard.type('€');
  assert.equal(await page.inputValue('#example'), '');
  const saved = await save(page);
  assert.ok(saved.bytes.equals(Buffer.from('1ab\0c\r\n2\t\x1a\xe2\x82\xac', 'latin1')),
    JSON.stringify(saved.bytes.toString('latin1')));
  const { out } = await L.runTyped(page, Buffer.alloc(0));
  assert.equal(out.toString('latin1'), 'abc');
});

test('a file too large for the editor runs and saves as opened', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-large-'));
  try {
    const page = await L.openPage(browser, { acceptDownloads: true });
    await L.chooseInterp(page, 'mellox');
    const chunk = '1abc\r\n2\r\n' + '#'.repeat(500) + '\r\n';
    const big = Buffer.from(chunk.repeat(Math.ceil((3 << 20) / chunk.length)) + '1end\x00\r\n2\r\n');
    const f = path.join(dir, 'BIG.TXT');
    fs.writeFileSync(f, big);
    await L.chooseFiles(page, f);
    await page.waitForFunction(() => playground.large());
    assert.equal(await page.inputValue('#program'), '');
    assert.equal(await page.getAttribute('#program', 'readonly'), '');
    assert.match(await page.getAttribute('#program', 'placeholder'), /BIG\.TXT \(\d+ bytes\) is too large to show here/);
    await page.click('#run');
    await L.waitState(page, 'idle');
    const native = L.runNative('mellox', big, Buffer.alloc(0));
    assert.equal(await page.evaluate(() => playground.outputTotal()), native.out.length);
    // The page keeps its first 256 KiB.
    assert.ok((await L.output(page)).equals(native.out.subarray(0, 256 << 10)));
    const saved = await save(page);
    assert.ok(saved.bytes.equals(big));
    // An example makes the editor the editor again.
    await page.selectOption('#example', 'hello');
    assert.equal(await page.evaluate(() => playground.large()), false);
    assert.equal(await page.getAttribute('#program', 'readonly'), null);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// The byte-order marks as the programs take them: a UTF-8 mark skipped, a
// UTF-16 file refused with the programs' own message, nothing run.
test('a UTF-8 mark is skipped and a UTF-16 file refused, as the programs do', async () => {
  const page = await L.openPage(browser);
  const utf8 = Buffer.from('\xef\xbb\xbf1Hi\r\n2\r\n', 'latin1');
  await L.openFile(page, 'marked.txt', utf8);
  const marked = await L.runTyped(page, Buffer.alloc(0));
  assert.equal(marked.out.toString('latin1'), 'Hi');
  assert.ok(marked.out.equals(L.runNative('zarvit', utf8, Buffer.alloc(0)).out));

  const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from('1Hi\r\n2\r\n', 'utf16le')]);
  await L.openFile(page, 'wide.txt', utf16);
  const wide = await L.runTyped(page, Buffer.alloc(0));
  const native = L.runNative('zarvit', utf16, Buffer.alloc(0));
  assert.equal(wide.out.length, 0);
  assert.equal(native.status, 1);
  // The reason is the native one; the page names the file without a folder.
  const reason = native.err.trim().split(': ').slice(-1)[0];
  assert.match(reason, /UTF-16LE/);
  assert.equal(wide.status, `zarvit: WIDE.txt: ${reason}`);
  assert.deepEqual(page.errors, []);
});
