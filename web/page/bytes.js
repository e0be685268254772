// How the page shows the bytes of a program file, of typed lines and of the
// output.  Every byte has a character of its own, so what the editor shows
// turns back into the same bytes: control bytes as their control pictures
// (CR as ␍, NUL as ␀, Ctrl-Z as ␚, tab as ␉), the line end as a line end,
// and bytes from 0x7F up as the DOS code page 437 drew them.
const BYTES = (() => {
  const high = '⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';
  const shown = [];
  for (let b = 0; b < 0x20; ++b) shown.push(String.fromCharCode(0x2400 + b));
  shown[0x0a] = '\n';
  for (let b = 0x20; b < 0x7f; ++b) shown.push(String.fromCharCode(b));
  shown.push(...high);
  const byteOf = new Int16Array(0x10000).fill(-1);
  shown.forEach((c, b) => { byteOf[c.charCodeAt(0)] = b; });
  // A tab or carriage return pasted as itself is the byte it is.
  byteOf[0x09] = 0x09;
  byteOf[0x0d] = 0x0d;
  // In the trace, where the ends of a text matter, spaces and line ends too.
  const traced = shown.slice();
  traced[0x20] = '␣';
  traced[0x0a] = '↵';
  // On the console, a tab is a tab, as on a terminal.
  const screen = shown.slice();
  screen[0x09] = '\t';
  const utf8 = new TextEncoder();

  function map(table, bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 8192) {
      const part = [];
      const end = Math.min(bytes.length, i + 8192);
      for (let k = i; k < end; ++k) part.push(table[bytes[k]]);
      s += part.join('');
    }
    return s;
  }

  return {
    // Uint8Array to the editor's text, the trace's, the console's.
    show: (bytes) => map(shown, bytes),
    trace: (bytes) => map(traced, bytes),
    screen: (bytes) => map(screen, bytes),
    // The editor's text to bytes; a character the table lacks is written in
    // UTF-8, so nothing typed is lost.
    bytes(text) {
      let out = new Uint8Array(text.length + 16);
      let n = 0;
      for (let i = 0; i < text.length; ++i) {
        const b = byteOf[text.charCodeAt(i)];
        if (b >= 0 && n < out.length) {
          out[n++] = b;
          continue;
        }
        const cp = text.codePointAt(i);
        const u = b >= 0 ? Uint8Array.of(b) : utf8.encode(String.fromCodePoint(cp));
        if (b < 0 && cp > 0xffff) ++i;
        if (n + u.length > out.length) {
          const more = new Uint8Array(2 * out.length + u.length);
          more.set(out);
          out = more;
        }
        out.set(u, n);
        n += u.length;
      }
      return out.slice(0, n);
    },
    // A binary string (one character a byte) and back, for messages and links.
    binary(bytes) {
      let s = '';
      for (let i = 0; i < bytes.length; i += 8192)
        s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      return s;
    },
    fromBinary(s) {
      const b = new Uint8Array(s.length);
      for (let i = 0; i < s.length; ++i) b[i] = s.charCodeAt(i);
      return b;
    },
  };
})();
