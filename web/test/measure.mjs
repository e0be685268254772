// The page's size and speed, measured (not a test: it prints figures).
//   sh web/test/run.sh BUILD/web-check measure.mjs
// with ZARVIT_EXE and MELLOX_EXE the native programs and BENCH_DIR a folder
// of bench/run's workloads (bench/run --size 1M --keep).  Prints the page's
// download, the time from loading it to hello's first output, and each
// workload's run in the page against the native program's.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import * as L from './lib.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const runs = Number(process.env.RUNS || 9);

const files = fs.readdirSync(L.pageDir);
const raw = files.map((f) => fs.readFileSync(path.join(L.pageDir, f)));
const size = raw.reduce((a, b) => a + b.length, 0);
const gz = raw.reduce((a, b) => a + zlib.gzipSync(b, { level: 9 }).length, 0);
console.log(`download: ${files.map((f, k) => `${f} ${raw[k].length}`).join(', ')}: ${size} bytes (${(size / 1024).toFixed(1)} KiB), ${gz} gzipped`);

const browser = await L.launchBrowser();

// Load to first output: the page is loaded afresh, Run is clicked by the
// page itself the moment it is ready, and the first output's arrival on
// the console is timed from the start of the navigation.
const firsts = [], readies = [];
for (let k = 0; k < runs; ++k) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.addInitScript(() => {
    new MutationObserver((_, obs) => {
      if (document.body?.dataset.ready === '1' && !window.clicked) {
        window.clicked = true;
        window.readyAt = performance.now();
        document.getElementById('run').click();
        new MutationObserver((__, o2) => {
          if (document.getElementById('screen').textContent) {
            window.firstAt = performance.now();
            o2.disconnect();
          }
        }).observe(document.getElementById('screen'), { childList: true, subtree: true, characterData: true });
        obs.disconnect();
      }
    }).observe(document, { attributes: true, subtree: true, childList: true });
  });
  await page.goto(L.pageURL);
  await page.waitForFunction(() => window.firstAt);
  const [ready, first] = await page.evaluate(() => [window.readyAt, window.firstAt]);
  readies.push(ready);
  firsts.push(first);
  await context.close();
}
console.log(`load to ready: median ${median(readies).toFixed(0)} ms; load to hello's first output: median ${median(firsts).toFixed(0)} ms, all ${firsts.map((t) => t.toFixed(0)).join(' ')}`);

// A workload in the page: opened, then Run to the end, timed in the page
// from the click to the end of the run, the output shown and the trace
// drawn; against the native program, started the same number of times.
const page = await L.openPage(browser);
const bench = process.env.BENCH_DIR;
for (const [interp, name] of [['zarvit', 'mixed'], ['zarvit', 'long'], ['zarvit', 'print'], ['mellox', 'mixed']]) {
  const program = fs.readFileSync(path.join(bench, `${name}.txt`));
  await L.chooseInterp(page, interp);
  await L.openFile(page, `${name}.txt`, program);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const inPage = [], busy = [];
  for (let k = 0; k < runs; ++k) {
    inPage.push(await page.evaluate(() => new Promise((resolve) => {
      const t = performance.now();
      document.getElementById('run').click();
      document.getElementById('eof').click();
      const check = () => {
        if (playground.state() === 'idle') requestAnimationFrame(() => resolve(performance.now() - t));
        else setTimeout(check, 1);
      };
      check();
    })));
    busy.push(await page.evaluate(() => playground.busy()));
  }
  // The native program on the same file, started afresh each time.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'web-measure-'));
  const bin = path.join(dir, 'BORLANDC', 'BIN');
  fs.mkdirSync(bin, { recursive: true });
  fs.writeFileSync(path.join(dir, 'CASE.txt'), program);
  fs.writeFileSync(path.join(bin, 'TEST.TXT'), program);
  const native = [];
  for (let k = 0; k < runs; ++k) {
    const t = process.hrtime.bigint();
    const r = interp === 'zarvit'
      ? spawnSync(process.env.ZARVIT_EXE, [], { argv0: 'CASE', cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] })
      : spawnSync(process.env.MELLOX_EXE, [], { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'], env: { ...process.env, MELLOX_DRIVE_C: dir } });
    native.push(Number(process.hrtime.bigint() - t) / 1e6);
    if (r.status !== 0) throw new Error(`${interp} failed`);
  }
  fs.rmSync(dir, { recursive: true, force: true });
  const ms = (xs) => `median ${median(xs).toFixed(1)} ms`;
  console.log(`${interp} ${name}.txt (${program.length} bytes): page, Run to shown: ${ms(inPage)}; in the module: ${ms(busy)}; native program, start to end: ${ms(native)}`);
}
await browser.close();
