// The share link: the program, the interpreter and the start path in the
// URL's fragment, restored when the link is opened.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import * as L from './lib.mjs';

let browser;
before(async () => { browser = await L.launchBrowser(); });
after(async () => { await browser?.close(); });

async function share(page) {
  await page.click('#share');
  await page.waitForFunction(() => !document.getElementById('link-line').hidden);
  return page.inputValue('#link');
}

test('a link to a mellox program restores it byte for byte and runs alike', async () => {
  const page = await L.openPage(browser);
  await L.chooseInterp(page, 'mellox');
  const program = Buffer.from('1caf\xe9\0!\r\n2\r\n1+/=?&#\r\n2\x1a2\n', 'latin1');
  await L.openFile(page, 'SHARE.txt', program);
  const link = await share(page);
  assert.ok(link.startsWith(`${L.pageURL}#`));
  assert.equal(new URL(link).hash, new URL(await page.url()).hash);

  const other = await L.openPage(browser, { url: link });
  assert.equal(await other.isChecked('input[value=mellox]'), true);
  assert.ok(L.bytesOf(await other.evaluate(() => playground.program())).equals(program));
  assert.equal(await other.inputValue('#example'), '');
  const { out } = await L.runTyped(other, Buffer.alloc(0));
  assert.equal(out.toString('latin1'), 'caf\xe9!\n+/=?&#\n');
  assert.ok(out.equals(L.runNative('mellox', program, Buffer.alloc(0)).out));
});

test('a link to a zarvit program keeps its start path, and a changed fragment restores too', async () => {
  const page = await L.openPage(browser);
  await page.fill('#startpath', 'D:\\MY GAMES\\GREET.COM');
  await page.fill('#program', '1Hi \n2\n3\n2\n');
  const link = await share(page);

  const other = await L.openPage(browser);
  assert.equal(await other.textContent('#filename'), 'HELLO.txt');
  await other.evaluate((h) => { location.hash = h; }, new URL(link).hash);
  await other.waitForFunction(() => document.getElementById('filename').textContent === 'GREET.txt');
  assert.equal(await other.inputValue('#startpath'), 'D:\\MY GAMES\\GREET.COM');
  assert.equal(await other.textContent('#probe'), 'D:\\MY GAMES\\GREET.COM is now: GREET - OK?');
  assert.equal(await other.inputValue('#program'), '1Hi \n2\n3\n2\n');
  const { out } = await L.runTyped(other, Buffer.from('you\n'));
  assert.equal(out.toString('latin1'), 'Hi you');
  assert.deepEqual([...page.errors, ...other.errors], []);
});

test('a program too large for an address is refused a link, and says so', async () => {
  const page = await L.openPage(browser);
  await L.openFile(page, 'WIDE.txt', Buffer.from('1abcdefg\n2\n'.repeat(150000)));
  await page.click('#share');
  assert.equal(await page.textContent('#status'), 'The program is too large for a link: save it instead.');
  assert.equal(await page.isHidden('#link-line'), true);
  assert.equal(new URL(await page.url()).hash, '');
});
