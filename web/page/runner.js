// The worker that runs one program in the module.  The page starts it from
// this function's own text, as a worker from a blob (which a page opened
// from a file may start, where a worker from a file is refused), and
// talks to it by messages:
//   to it:   {start: {module, mellox, path, program (a blob), traceMax, outCap, mode}},
//            {go}, {step}, {type: bytes}, {endinput}
//   from it: {file}, then {state, out, outTotal, lines, traced, err}, at the end
//            with {status, count, busy}
// Stop is the page ending the worker: whatever the program is doing, it
// ends at once.
function playgroundWorker() {
  'use strict';
  const STEPPING = 0, WAITING = 1, FINISHED = 2;
  const ALL = 0xffffffff;
  // A call runs at most this much of the program; after this long the
  // worker sends what it has and looks at its messages.
  const SLICE_BYTES = 256 * 1024;
  const SLICE_MS = 20;

  const PIECE = 4 << 20;
  let ex = null, program = null, programAt = 0, piece = new Uint8Array(0), pieceAt = 0;
  const reader = new FileReaderSync();
  let mode = 'run', waiting = false, finished = false;
  let typed = [], endAfterTyped = false;
  let out = [], outTotal = 0, outCap = 0, lines = [], err = '';
  let busy = 0;   // milliseconds spent in the module
  let traced = new Uint8Array(64 * 1024), tracedLen = 0;

  const view = (p, n) => new Uint8Array(ex.memory.buffer, p, n >>> 0);
  const copy = (p, n) => view(p, n).slice();
  const imports = {
    env: {
      // The program file is fd 3, the only one read here: a blob, read a
      // block at a time, so that a file of any size runs as opened.
      host_read(fd, p, n) {
        if (fd !== 3) return 0;
        if (pieceAt === piece.length) {
          // A read of the blob costs about as much for a block as for a
          // piece of many.
          const end = Math.min(program.size, programAt + PIECE);
          piece = new Uint8Array(reader.readAsArrayBuffer(program.slice(programAt, end)));
          programAt = end;
          pieceAt = 0;
        }
        const k = Math.min(n >>> 0, piece.length - pieceAt);
        view(p, k).set(piece.subarray(pieceAt, pieceAt + k));
        pieceAt += k;
        return k;
      },
      // Output past outCap is counted, not kept.
      host_write(fd, p, n) {
        n >>>= 0;
        if (fd === 1) {
          if (outTotal < outCap) out.push(copy(p, Math.min(n, outCap - outTotal)));
          outTotal += n;
        } else if (fd === 2) {
          err += String.fromCharCode.apply(null, view(p, n));
        }
        return n;
      },
      // A traced line: its numbers, and its texts' lengths, the texts
      // themselves in one buffer a message, which costs a copy of a few
      // numbers a line and not six arrays.
      host_line(number, text, shown, length, ops, nops, outfrom, outto, words, nwords,
                b1, len1, b2, len2, staged, nstaged) {
        const parts = [[text, shown], [ops, nops], [words, nwords], [b1, len1], [b2, len2], [staged, nstaged]];
        for (const [p, n] of parts) {
          if (traced.length < tracedLen + (n >>> 0)) {
            const more = new Uint8Array(2 * traced.length + (n >>> 0));
            more.set(traced.subarray(0, tracedLen));
            traced = more;
          }
          traced.set(view(p, n), tracedLen);
          tracedLen += n >>> 0;
        }
        lines.push([number >>> 0, length >>> 0, outfrom >>> 0, outto >>> 0, staged ? 1 : 0,
          ...parts.map(([, n]) => n >>> 0)]);
      },
    },
  };

  function send(state) {
    const m = { state, outTotal, lines, traced: traced.slice(0, tracedLen), err };
    if (out.length) m.out = out;
    if (state === 'done') {
      m.status = ex.web_status();
      m.count = ex.web_lines() >>> 0;
      m.busy = busy;
    }
    postMessage(m);
    out = [];
    lines = [];
    tracedLen = 0;
    err = '';
  }

  // Hands typed lines to the module as far as its queue takes them.
  function handTyped() {
    const inbox = ex.web_inbox();
    while (typed.length) {
      view(inbox, typed[0].length).set(typed[0]);
      if (!ex.web_type(typed[0].length)) break;
      typed.shift();
    }
    if (endAfterTyped && !typed.length) ex.web_endinput();
  }

  const tick = new MessageChannel();
  tick.port1.onmessage = () => pump();

  function pump() {
    if (finished || waiting || !ex) return;
    const t0 = performance.now();
    for (;;) {
      handTyped();
      const step = mode === 'step';
      const t = performance.now();
      const r = ex.web_step(step ? 1 : ALL, step ? ALL : SLICE_BYTES);
      busy += performance.now() - t;
      if (r === FINISHED) {
        finished = true;
        send('done');
        return;
      }
      if (r === WAITING) {
        waiting = true;
        send('waiting');
        return;
      }
      if (step) {
        send('paused');
        return;
      }
      if (performance.now() - t0 > SLICE_MS) {
        send('running');
        // A message to itself comes back at once, where a timer may wait.
        tick.port2.postMessage(0);
        return;
      }
    }
  }

  function resume() {
    if (waiting) {
      waiting = false;
      pump();
    }
  }

  onmessage = async (e) => {
    const m = e.data;
    if (m.start) {
      const s = m.start;
      const instance = await WebAssembly.instantiate(s.module, imports);
      ex = instance.exports;
      if (ex._initialize) ex._initialize();
      program = s.program;
      outCap = s.outCap;
      mode = s.mode;
      const path = view(ex.web_path(), s.path.length + 1);
      path.set(s.path);
      path[s.path.length] = 0;
      const r = ex.web_start(s.mellox ? 1 : 0, s.traceMax);
      const file = ex.web_file();
      const end = new Uint8Array(ex.memory.buffer, file).indexOf(0);
      postMessage({ file: copy(file, end) });
      if (r === FINISHED) {
        finished = true;
        send('done');
      } else {
        pump();
      }
    } else if (m.go || m.step) {
      mode = m.go ? 'run' : 'step';
      pump();
    } else if (m.type) {
      typed.push(m.type);
      resume();
    } else if (m.endinput) {
      endAfterTyped = true;
      resume();
    }
  };
}
