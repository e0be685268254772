// The page: the editor, the console and the trace, around a worker that
// runs the program in the module (runner.js).  The page keeps a module of
// its own for what it shows before a run: the name rule on the start path,
// and the programs' messages.
(() => {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const OUT_CAP = 256 << 10;  // output bytes shown; the rest is counted
  const TRACE_MAX = 2000;     // lines shown in the trace
  // A larger file is not shown in the editor, which would take seconds to
  // lay it out; it runs and saves as opened, read a block at a time.
  const EDITOR_MAX = 2 << 20;

  const ui = {
    interp: document.querySelectorAll('input[name=interp]'),
    startpath: $('startpath'), probe: $('probe'),
    zarvitStart: $('zarvit-start'), melloxStart: $('mellox-start'),
    example: $('example'), about: $('about'),
    filename: $('filename'), program: $('program'),
    open: $('open'), openfile: $('openfile'), save: $('save'), share: $('share'),
    linkLine: $('link-line'), link: $('link'),
    run: $('run'), step: $('step'), stop: $('stop'),
    screen: $('screen'), typing: $('typing'), typed: $('typed'), enter: $('enter'), eof: $('eof'),
    status: $('status'), trace: $('trace'), traceBody: $('trace-rows'),
    traceNote: $('trace-note'),
  };

  const moduleBytes = BYTES.fromBinary(atob(PLAYGROUND_DATA.module));
  const compiled = WebAssembly.compile(moduleBytes);
  const workerURL = URL.createObjectURL(
    new Blob([`(${playgroundWorker.toString()})();`], { type: 'text/javascript' }));

  // The page's own instance: its messages go to the status line.
  let local = null, localMessage = '';
  const localReady = compiled.then((m) => WebAssembly.instantiate(m, {
    env: {
      host_read: () => 0,
      host_write(fd, p, n) {
        if (fd === 2) localMessage += BYTES.binary(new Uint8Array(local.memory.buffer, p, n >>> 0));
        return n;
      },
      host_line() {},
    },
  })).then((instance) => {
    local = instance.exports;
    if (local._initialize) local._initialize();
  });

  const cString = (p) => {
    const mem = new Uint8Array(local.memory.buffer);
    return mem.subarray(p, mem.indexOf(0, p));
  };

  function mellox() {
    return document.querySelector('input[name=interp]:checked').value === 'mellox';
  }

  function pathBytes() {
    return BYTES.bytes(ui.startpath.value).subarray(0, 1023);
  }

  // Names the program file as the program would, and says what quipner
  // would say of the start path, or zarvit's message when it would refuse
  // the name.
  function nameFile() {
    const path = pathBytes();
    const buf = new Uint8Array(local.memory.buffer, local.web_path(), path.length + 1);
    buf.set(path);
    buf[path.length] = 0;
    localMessage = '';
    const refused = local.web_name(mellox() ? 1 : 0) !== 0;
    ui.filename.textContent = BYTES.show(cString(local.web_file()));
    if (!mellox()) {
      ui.probe.textContent = refused ? localMessage.trim()
        : `${ui.startpath.value} is now: ${BYTES.show(cString(local.web_appname()))} - OK?`;
      ui.probe.classList.toggle('refused', refused);
    }
  }

  function showInterp() {
    const m = mellox();
    ui.zarvitStart.hidden = m;
    ui.melloxStart.hidden = !m;
    ui.trace.classList.toggle('zarvit', !m);
    nameFile();
  }

  // The editor holds the bytes' characters (bytes.js); the bytes are made
  // again only when the text has changed.  A file too large for it is kept
  // as opened instead.
  let bytesCache = null, largeFile = null;
  function programBytes() {
    if (!bytesCache) bytesCache = BYTES.bytes(ui.program.value);
    return bytesCache;
  }
  function programBlob() {
    return largeFile || new Blob([programBytes()]);
  }
  function keepLarge(file) {
    largeFile = file;
    ui.program.value = '';
    ui.program.readOnly = !!file;
    ui.program.placeholder = file
      ? `${file.name} (${file.size} bytes) is too large to show here: Run runs it and Save saves it as opened. Choose an example or open another file to edit again.`
      : '';
  }
  function setProgram(bytes) {
    keepLarge(null);
    ui.program.value = BYTES.show(bytes);
    bytesCache = bytes;
  }
  ui.program.addEventListener('input', () => {
    bytesCache = null;
    // A tab pasted as itself shows as its picture, as the others do.
    if (ui.program.value.includes('\t')) {
      const at = ui.program.selectionStart;
      ui.program.value = ui.program.value.replaceAll('\t', '␉');
      ui.program.setSelectionRange(at, at);
    }
  });

  for (const b of document.querySelectorAll('.insert button')) {
    b.addEventListener('click', () => {
      const c = BYTES.show(Uint8Array.of(Number(b.dataset.byte)));
      ui.program.focus();
      ui.program.setRangeText(c, ui.program.selectionStart, ui.program.selectionEnd, 'end');
      bytesCache = null;
      ownProgram();
    });
  }

  function setStatus(text, isError) {
    ui.status.textContent = text;
    ui.status.classList.toggle('err', !!isError);
  }

  // Examples: the shipped ones and one for each trap.
  const examples = PLAYGROUND_DATA.examples;
  for (const e of examples) ui.example.add(new Option(e.title, e.id));
  ui.example.add(new Option('(your own program)', ''));
  function loadExample(id) {
    const e = examples.find((x) => x.id === id);
    if (!e) return;
    ui.example.value = id;
    for (const r of ui.interp) r.checked = r.value === e.interp;
    if (e.path) ui.startpath.value = e.path;
    setProgram(BYTES.fromBinary(atob(e.program)));
    ui.about.textContent = e.about + (e.typed ? ` Try typing: ${e.typed.trim()}` : '');
    showInterp();
  }
  ui.example.addEventListener('change', () => loadExample(ui.example.value));
  function ownProgram() {
    ui.example.value = '';
    ui.about.textContent = '';
  }
  ui.program.addEventListener('input', ownProgram);

  for (const r of ui.interp) r.addEventListener('change', showInterp);
  ui.startpath.addEventListener('input', nameFile);

  // Files: opened and saved byte for byte.
  ui.open.addEventListener('click', () => ui.openfile.click());
  ui.openfile.addEventListener('change', async () => {
    const f = ui.openfile.files[0];
    ui.openfile.value = '';
    if (!f) return;
    // A file named NAME.txt is what zarvit runs when started as NAME.EXE.
    const m = /^(.*)\.txt$/i.exec(f.name);
    if (!mellox() && m) {
      const dir = ui.startpath.value.replace(/[^\\/]*$/, '');
      ui.startpath.value = `${dir}${m[1].toUpperCase()}.EXE`;
      nameFile();
    }
    if (f.size > EDITOR_MAX) keepLarge(f);
    else setProgram(new Uint8Array(await f.arrayBuffer()));
    ownProgram();
    setStatus(`Opened ${f.name} (${f.size} bytes).`);
  });
  ui.save.addEventListener('click', () => {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(programBlob());
    a.download = mellox() ? 'TEST.TXT' : ui.filename.textContent;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  });

  // The share link holds the interpreter, the start path and the program
  // in the fragment, which never reaches a server.
  const b64url = (bytes) => btoa(BYTES.binary(bytes)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  const unb64url = (s) => BYTES.fromBinary(atob(s.replace(/-/g, '+').replace(/_/g, '/')));
  ui.share.addEventListener('click', async () => {
    if (largeFile) {
      setStatus('The program is too large for a link: save it instead.', true);
      return;
    }
    const q = new URLSearchParams({ i: mellox() ? 'mellox' : 'zarvit', s: ui.startpath.value, p: b64url(programBytes()) });
    // Chromium takes no address of more than 2 MB.
    if (q.toString().length > 2000000 - location.href.length) {
      setStatus('The program is too large for a link: save it instead.', true);
      return;
    }
    history.replaceState(null, '', `#${q}`);
    ui.link.value = location.href;
    ui.linkLine.hidden = false;
    try {
      await navigator.clipboard.writeText(location.href);
      setStatus('The link is copied.');
    } catch {
      ui.link.select();
      setStatus('The link is in the box below the editor.');
    }
  });
  function restore() {
    const q = new URLSearchParams(location.hash.slice(1));
    if (!q.has('p')) return false;
    for (const r of ui.interp) r.checked = r.value === (q.get('i') === 'mellox' ? 'mellox' : 'zarvit');
    if (q.has('s')) ui.startpath.value = q.get('s');
    try {
      setProgram(unb64url(q.get('p')));
    } catch {
      setStatus('The link holds no program that can be read.', true);
    }
    ownProgram();
    showInterp();
    return true;
  }
  window.addEventListener('hashchange', restore);

  // The console and the trace of a run.
  let worker = null, spare = null, state = 'idle';
  let out = new Uint8Array(64 * 1024), outLen = 0, outTotal = 0;
  let traceRows = 0, lastRow = null, waits = 0, busy = 0;

  function newWorker() {
    const w = new Worker(workerURL);
    w.onerror = (e) => {
      if (w === worker) finish(`The page's runner failed: ${e.message}`, true);
    };
    return w;
  }

  // The console and the trace change at most once a frame, so that a run
  // that writes fast costs the page one layout a frame.  The console's text
  // goes into blocks of whole lines, of which only the last grows, so that
  // appending lays out only the end.
  const screenQueue = [], rowQueue = [];
  let tail = null, tailSize = 0, tailEnded = false, scheduled = false;

  function schedule() {
    if (!scheduled) {
      scheduled = true;
      requestAnimationFrame(render);
    }
  }

  function render() {
    scheduled = false;
    if (screenQueue.length) {
      for (const [text, cls] of screenQueue) {
        if (!tail || (tailEnded && tailSize > 16384)) {
          tail = document.createElement('div');
          ui.screen.append(tail);
          tailSize = 0;
        }
        if (cls) {
          const span = document.createElement('span');
          span.className = cls;
          span.textContent = text;
          tail.append(span);
        } else {
          tail.append(text);
        }
        tailSize += text.length;
        tailEnded = text.endsWith('\n');
      }
      screenQueue.length = 0;
      ui.screen.scrollTop = ui.screen.scrollHeight;
    }
    if (rowQueue.length) {
      const rows = document.createDocumentFragment();
      for (const l of rowQueue) rows.append(traceRow(l));
      rowQueue.length = 0;
      ui.traceBody.append(rows);
    }
  }

  function screenText(text, cls) {
    screenQueue.push([text, cls]);
    schedule();
  }

  function clearScreen() {
    screenQueue.length = rowQueue.length = 0;
    ui.screen.textContent = '';
    ui.traceBody.textContent = '';
    tail = null;
  }

  function keepOutput(chunk) {
    if (outLen + chunk.length > out.length) {
      const more = new Uint8Array(Math.max(2 * out.length, outLen + chunk.length));
      more.set(out.subarray(0, outLen));
      out = more;
    }
    out.set(chunk, outLen);
    outLen += chunk.length;
    screenText(BYTES.screen(chunk));
  }

  function cell(row, bytes, cls) {
    const c = document.createElement('span');
    c.setAttribute('role', 'cell');
    if (cls) c.className = cls;
    if (bytes === null) c.classList.add('none');
    else if (bytes.length === 0) c.classList.add('empty');
    else c.textContent = BYTES.trace(bytes);
    row.append(c);
    return c;
  }

  function traceLine(l) {
    rowQueue.push(l);
    traceRows += 1;
    schedule();
  }

  function traceRow(l) {
    const row = document.createElement('div');
    row.className = 'row';
    row.setAttribute('role', 'row');
    cell(row, null).textContent = l.number;
    row.firstChild.classList.remove('none');
    const text = cell(row, l.text);
    if (l.length > l.text.length) text.append(` … (${l.length} bytes)`);
    const ops = cell(row, null);
    if (l.ops.length) {
      ops.classList.remove('none');
      ops.textContent = [...l.ops].map((b) => String.fromCharCode(b)).join(' ');
    }
    // Nothing printed is a dash, like nothing read; an empty buffer says so.
    const printed = cell(row, l.outto > l.outfrom
      ? out.subarray(Math.min(l.outfrom, outLen), Math.min(l.outto, outLen)) : null);
    if (l.outto > outLen) printed.append(' …');
    const words = BYTES.binary(l.words).split(' ').slice(0, -1).map((w) => BYTES.trace(BYTES.fromBinary(w)));
    const read = cell(row, null);
    if (words.length) {
      read.classList.remove('none');
      read.textContent = words.join(', ');
    }
    cell(row, l.b1);
    cell(row, l.b2);
    cell(row, l.staged, 'staged');
    if (lastRow) lastRow.classList.remove('current');
    lastRow = row;
    return row;
  }

  function setRunning(on) {
    ui.stop.disabled = !on;
    ui.typed.disabled = ui.enter.disabled = ui.eof.disabled = !on;
  }

  function finish(message, isError) {
    if (worker) worker.terminate();
    worker = null;
    state = 'idle';
    setRunning(false);
    ui.screen.classList.remove('waiting');
    if (message) setStatus(message, isError);
    render();
  }

  function onMessage(m) {
    if (m.file) return;
    if (m.out) for (const chunk of m.out) keepOutput(chunk);
    outTotal = m.outTotal;
    if (m.err) {
      screenText(BYTES.show(BYTES.fromBinary(m.err)), 'err');
    }
    // Each traced line's texts follow one another in m.traced.
    let at = 0;
    const next = (n) => m.traced.subarray(at, (at += n));
    for (const [number, length, outfrom, outto, hasStaged, ...n] of m.lines) {
      traceLine({
        number, length, outfrom, outto, text: next(n[0]), ops: next(n[1]), words: next(n[2]),
        b1: next(n[3]), b2: next(n[4]), staged: hasStaged ? next(n[5]) : (next(n[5]), null),
      });
    }
    if (m.state === 'waiting') waits += 1;
    state = m.state;
    // Before a wait, a pause or the end, everything written is shown.
    if (state !== 'running') render();
    ui.screen.classList.toggle('waiting', state === 'waiting');
    if (state === 'waiting') {
      setStatus(`${runProg} is waiting for a typed line.`);
      if (document.activeElement !== ui.program) ui.typed.focus();
    } else if (state === 'paused') {
      if (lastRow) {
        lastRow.classList.add('current');
        lastRow.scrollIntoView({ block: 'nearest' });
      }
      setStatus(`Paused after line ${traceRows}: Step runs the next line, Run runs on.`);
    } else if (state === 'running') {
      setStatus(`${runProg} is running…`);
    } else if (state === 'done') {
      busy = m.busy;
      if (lastRow) lastRow.classList.add('current');
      let note = '';
      if (outTotal > outLen) {
        note = `Output past ${OUT_CAP >> 10} KiB is not shown: ${outTotal} bytes in all.`;
        screenText(`\n[${note}]`, 'note');
      }
      ui.traceNote.textContent = m.count > TRACE_MAX
        ? `The first ${TRACE_MAX} of ${m.count} lines are shown.` : '';
      const how = m.err ? m.err.trim() : `${runProg} ended with exit status ${m.status}.`;
      finish(`${how} ${note}`.trim(), m.status !== 0);
    }
  }

  let runProg = 'zarvit';
  function start(mode) {
    if (worker) worker.terminate();
    worker = spare || newWorker();
    spare = newWorker();
    runProg = mellox() ? 'mellox' : 'zarvit';
    clearScreen();
    ui.traceNote.textContent = '';
    ui.screen.classList.remove('waiting');
    outLen = outTotal = traceRows = waits = 0;
    lastRow = null;
    const w = worker;
    w.onmessage = (e) => {
      if (w === worker) onMessage(e.data);
    };
    state = 'starting';
    setRunning(true);
    setStatus(`${runProg} is running…`);
    compiled.then((module) => w.postMessage({
      start: {
        module, mellox: mellox(), path: pathBytes(), program: programBlob(),
        traceMax: TRACE_MAX, outCap: OUT_CAP, mode,
      },
    }));
  }

  ui.run.addEventListener('click', () => {
    if (worker && state === 'paused') worker.postMessage({ go: 1 });
    else start('run');
  });
  ui.step.addEventListener('click', () => {
    if (worker && state === 'paused') worker.postMessage({ step: 1 });
    else start('step');
  });
  ui.stop.addEventListener('click', () => {
    if (!worker) return;
    screenText('\n[stopped]', 'note');
    finish(`${runProg} was stopped.`);
  });

  // Typed lines go to the program as a console hands them over: whole,
  // with their line end, once Enter is pressed.
  function typeLine(text, lineEnd) {
    if (!worker) return;
    const bytes = BYTES.bytes(text + (lineEnd ? '\n' : ''));
    screenText(BYTES.screen(bytes), 'echo');
    worker.postMessage({ type: bytes });
  }
  function endInput() {
    if (!worker) return;
    if (ui.typed.value) typeLine(ui.typed.value, false);
    ui.typed.value = '';
    screenText('[end of input]\n', 'note');
    worker.postMessage({ endinput: 1 });
    ui.typed.disabled = ui.enter.disabled = ui.eof.disabled = true;
  }
  ui.typing.addEventListener('submit', (e) => {
    e.preventDefault();
    typeLine(ui.typed.value, true);
    ui.typed.value = '';
  });
  ui.eof.addEventListener('click', endInput);
  ui.typed.addEventListener('keydown', (e) => {
    if (e.ctrlKey && (e.key === 'd' || e.key === 'D')) {
      e.preventDefault();
      endInput();
    }
  });
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
      e.preventDefault();
      ui.run.click();
    } else if (e.key === 'Escape' && worker) {
      ui.stop.click();
    }
  });

  // For the page's tests: the output as bytes (one character a byte), the
  // run's state and how often it waited for a line.
  window.playground = {
    output: () => BYTES.binary(out.subarray(0, outLen)),
    outputTotal: () => outTotal,
    state: () => state,
    waits: () => waits,
    // How long the last run spent in the module, in milliseconds.
    busy: () => busy,
    program: () => BYTES.binary(programBytes()),
    large: () => !!largeFile,
  };

  localReady.then(() => {
    spare = newWorker();
    if (!restore()) loadExample('hello');
    document.body.dataset.ready = '1';
  });
})();
