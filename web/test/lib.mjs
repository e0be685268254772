// What the browser tests share: the browser, the page, and driving it as a
// user would (files opened through the file chooser, lines typed into the
// console's typing line).  run.sh sets WEB_PAGE (the built page's folder)
// and WEB_NODE_MODULES (where playwright-core is).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export const pageDir = process.env.WEB_PAGE;
export const pageURL = pathToFileURL(path.join(pageDir, 'index.html')).href;
const pw = await import(pathToFileURL(path.join(process.env.WEB_NODE_MODULES, 'playwright-core', 'index.mjs')).href);

// Exit status 77: CTest reports the test as skipped, with this reason.
// Under CI, which installs everything the tests need, it is a failure.
export function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(process.env.CI === 'true' ? 1 : 77);
}

// A program on PATH, or the full path a variable names.
export function findProgram(setting, names) {
  if (process.env[setting]) return process.env[setting];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const n of names) {
      const p = path.join(dir, n);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch { /* not here */ }
    }
  }
  return null;
}

// The closed network here refuses every connection a browser makes by
// itself; these flags keep it from trying.
const quiet = ['--disable-background-networking', '--disable-component-update', '--no-first-run',
  '--disable-sync', '--disable-default-apps', '--disable-gpu'];

// Chromium, or Firefox when WEB_BROWSER=firefox: Firefox as it comes (not
// a build patched for Playwright), driven over WebDriver BiDi.
export const browserName = process.env.WEB_BROWSER || 'chromium';

export async function launchBrowser() {
  if (browserName === 'firefox') {
    const exe = findProgram('FIREFOX', ['firefox-esr', 'firefox']);
    if (!exe) skip('no Firefox found (Debian: apt-get install firefox-esr; or set FIREFOX to its path)');
    return pw.firefox.launch({ channel: 'moz-firefox', executablePath: exe, timeout: 60000 });
  }
  const exe = findProgram('CHROMIUM', ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']);
  if (!exe) skip('no Chromium found (Debian: apt-get install chromium; or set CHROMIUM to its path)');
  return pw.chromium.launch({ executablePath: exe, args: quiet });
}

export const playwright = pw;

// The page, loaded from its file and ready.  Errors in the page fail the
// test that meets them.
export async function openPage(browser, { url = pageURL, viewport, acceptDownloads = false } = {}) {
  const context = await browser.newContext({ viewport: viewport || { width: 1280, height: 900 }, acceptDownloads });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]');
  page.errors = errors;
  return page;
}

export const binary = (buf) => Buffer.from(buf).toString('latin1');
export const bytesOf = (s) => Buffer.from(s, 'latin1');

// Picks files (paths, or {name, mimeType, buffer}) in the chooser that the
// Open button opens.  Over WebDriver BiDi, Firefox lets Playwright see its
// chooser only once a page: there the files are set on the button's file
// input itself, which is what the chooser sets.
export async function chooseFiles(page, files) {
  if (browserName === 'firefox') {
    await page.setInputFiles('#openfile', files);
    return;
  }
  const chooser = page.waitForEvent('filechooser');
  await page.click('#open');
  await (await chooser).setFiles(files);
}

// Opens bytes as the file name through the page's file chooser.
export async function openFile(page, name, bytes) {
  await page.evaluate(() => { document.getElementById('status').textContent = ''; });
  await chooseFiles(page, { name, mimeType: 'text/plain', buffer: Buffer.from(bytes) });
  await page.waitForFunction((n) => document.getElementById('status').textContent.includes(n), name);
}

export async function chooseInterp(page, interp) {
  await page.check(`input[name=interp][value=${interp}]`);
}

export const state = (page) => page.evaluate(() => playground.state());
export const output = async (page) => bytesOf(await page.evaluate(() => playground.output()));

export async function waitState(page, ...states) {
  await page.waitForFunction((s) => s.includes(playground.state()), states, { timeout: 20000 });
}

// Types the bytes as lines (each ended with Enter); a last piece without a
// line end is sent by ending the input, as is the end itself when asked.
// Once the run has ended, what is left is not typed: a program's standard
// input may hold more than it reads.  In the page, as one step, so that
// nothing runs between the lines.
function typeInPage([lines, last, end]) {
  const typed = document.getElementById('typed');
  const show = (s) => BYTES.show(Uint8Array.from(s, (c) => c.charCodeAt(0)));
  for (const l of lines) {
    if (typed.disabled) return;
    typed.value = show(l);
    document.getElementById('typing').requestSubmit();
  }
  if ((last || end) && !typed.disabled) {
    typed.value = show(last);
    document.getElementById('eof').click();
  }
}

function typing(bytes, end) {
  const lines = binary(bytes).split('\n');
  const last = lines.pop();
  return [lines, last, end];
}

export async function typeBytes(page, bytes, { end = true } = {}) {
  await page.evaluate(typeInPage, typing(bytes, end));
}

// Runs the program in the editor with the typed bytes, input then ended;
// returns the output's bytes and the status line.  Run is clicked, the
// lines typed and the end awaited in the page, in one step.
export async function runTyped(page, typed) {
  const [out, status] = await page.evaluate(([type, args]) => new Promise((resolve, reject) => {
    document.getElementById('run').click();
    new Function(`return ${type}`)()(args);
    const t = Date.now();
    const check = () => {
      if (playground.state() === 'idle') resolve([playground.output(), document.getElementById('status').textContent]);
      else if (Date.now() - t > 20000) reject(new Error(`still ${playground.state()} after 20 s`));
      else setTimeout(check, 2);
    };
    check();
  }), [typeInPage.toString(), typing(typed, true)]);
  return { out: bytesOf(out), status };
}

// The native program's run of the same program file, with the typed bytes
// on its standard input.
export function runNative(interp, program, typed) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-native-'));
  try {
    let r;
    if (interp === 'zarvit') {
      fs.writeFileSync(path.join(dir, 'CASE.txt'), program);
      r = spawnSync(process.env.ZARVIT_EXE, [], { argv0: 'CASE', cwd: dir, input: typed, maxBuffer: 1 << 28 });
    } else {
      const bin = path.join(dir, 'BORLANDC', 'BIN');
      fs.mkdirSync(bin, { recursive: true });
      fs.writeFileSync(path.join(bin, 'TEST.TXT'), program);
      r = spawnSync(process.env.MELLOX_EXE, [], { cwd: dir, input: typed, maxBuffer: 1 << 28,
        env: { ...process.env, MELLOX_DRIVE_C: dir } });
    }
    return { out: r.stdout, err: r.stderr.toString(), status: r.status };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
