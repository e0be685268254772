#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/ from the examples and the
cases of the in-process test tables.  Run it again after changing them."""
import hashlib
import os
import shutil

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)


def example(rel):
    with open(os.path.join(root, 'examples', rel), 'rb') as f:
        return f.read()


x300 = b'x' * 300

# (program, typed) pairs: the shipped examples and the table fixtures.
zarvit = [
    (example('hello.txt'), b'Ann\n'),
    (b'', b''),
    (b'1ab\n1cd\n2\n', b''),
    (b'1 x\n2\n', b''),
    (b'1\n2\n', b''),
    (b'12\n2\n', b''),
    (b'1Hello\n2\n6\n', b''),
    (b'1a\n2\n2\n6\n6\n', b''),
    (b'1100% %s%d%n\n2\n', b''),
    (b'1abc\n4\n2\n5\n2\n', b''),
    (b'1abc\n4\n1def\n5\n2\n', b''),
    (b'1a\n4\n1b\n4\n5\n2\n', b''),
    (b'1a\n01b\n71b\n81b\n91b\nx1b\n 1b\n.1b\n\n\n2\n', b''),
    (b'1a\n2 1b 2\n6 2\n2\n', b''),
    (b'3\n2\n3\n2\n', b'alpha beta\n'),
    (b'3\n2\n', b' \t\r\v\f\n  word  \n'),
    (b'1old\n3\n2\n1after\n2\n', b''),
    (b'3\n2\n', b'last'),
    (b'3\n2\n3\n2\n', b'a\x00b c\n'),
    (b'1ab\r\n2\r\n6\r\n', b''),
    (b'1a\rb\r\r\n\r2\n', b''),
    (b'1ab\n2\n1cd\x1aef\n2\n', b''),
    (b'\x1a1a\n2\n', b''),
    (b'\x001x\n1d\n2\n', b''),
    (b'1a\x00b\n2\n', b''),
    (b'1a\n2', b''),
    (b'1' + x300 + b'\n2\n', b''),
    (b'1' + x300[:200] + b'\n1' + x300[:100] + b'\n2\n', b''),
    (b'1' + x300 + b'\n1abc\n2\n1d\n2\n', b''),
    (b'1' + b'\x00' * 10 + x300 + b'\n2\n', b''),
    (b'3\n2\n6\n3\n2\n', x300 + b' next\n'),
    # Byte-order marks: UTF-8's skipped, UTF-16's and UTF-32's refused.
    (b'\xef\xbb\xbf1Hi\r\n2\r\n', b''),
    (b'\xff\xfe1\x00H\x00\n\x002\x00', b''),
    (b'\x00\x00\xfe\xff\x00\x00\x001', b''),
]
mellox = [
    (example('drive_c/BORLANDC/BIN/TEST.TXT'), b'Ann\n'),
    (b'1Hello\n2\n', b''),
    (b'1abc\n1def\n2\n', b''),
    (b'1abc\n4\n52\n', b''),
    (b'1abc\n42\n', b''),
    (b'1abc\n4\n5\n2\n', b''),
    (b'1Hello\r\n2\r\n', b''),
    (b'1x\n1a2b\n2\n', b''),
    (b'32\n', b'word\n'),
    (b'3\n2\n', b'word\n'),
    (b'32\n32\n', b' \t\r\v\f\nword\fnext\n'),
    (b'32\n32\n', b'a\x00b c\n'),
    (b'32\n32\n', x300 + b' next\n'),
    (b'1a\x00b\n2\n1cd\n2\n1e\x00f\n2\n1g\n2\n', b''),
    (b'1abc\n\n2\n', b''),
    (b'1abc\nx\n2\n', b''),
    (b'1' + x300 + b'\n2\n', b''),
    (b'1a\x00b\n2\n', b''),
    (b'1ab\n\x1a2\n', b''),
    (b'1a\n6789x0 2\n', b''),
    (b'1a\n2', b''),
    (b'1a1b\n2\n', b''),
    (b'1Name? \n2\n32\n32\n', b'ann bob\n'),
    (b'\xef\xbb\xbf1Hi\n2\n', b''),
    (b'\xfe\xff\x001\x00\n', b''),
]
def le(v, n):
    return v.to_bytes(n, 'little')


def header(pread=(0, 0), pend=0, pk=0, tread=0, tflags=0, tk=0, writes=(0, 0), out=0, ok=0):
    """The 22 header bytes of loop_fuzz.h, field by field."""
    return (le(pread[0], 2) + le(pread[1], 2) + bytes([pend]) + le(pk, 3) + le(tread, 2) +
            bytes([tflags]) + le(tk, 3) + le(writes[0], 2) + le(writes[1], 2) + bytes([out]) +
            le(ok, 3))


# Whole blocks; small reads and writes, a line per typed read; output
# failing (ENOSPC) at byte 40; both reads failing (EIO) at their end; both
# reads ending early with data after the end; output failing once (EBADF)
# past the first block, then clearing; a write taking nothing at the block
# edge; a program read failing (EACCES) in the middle, and the typed input
# failing (EBADF) after two bytes.
headers = [
    header(),
    header(pread=(7, 1), tread=1, tflags=1, writes=(3, 5)),
    header(pread=(1, 0), tread=5, out=2 | 1 << 2, ok=40),
    header(pread=(5, 0), pend=0x10, tread=3, tflags=0x20, writes=(2, 0)),
    header(pend=1, pk=9, tflags=1 | 1 << 1, tk=4),
    header(pread=(65535, 1), writes=(4096, 65535), out=3 | 2 << 2, ok=70000),
    header(out=1, ok=65536),
    header(pread=(300, 0), pend=2 | 3 << 2, pk=12, tflags=2 << 1 | 2 << 3, tk=2),
]


def escaped(b):
    return b.replace(b'\xff', b'\xff\xff')


def repeat(part, n):
    """part written once and then repeated n more times."""
    return b'\xff[' + escaped(part) + b'\xff]' + le(n, 2)


def pad(offset, fill):
    """Pads to offset of a 64 KiB block."""
    return b'\xffp' + le(offset, 2) + fill


def edges(newline):
    """Programs for both loops that put the DOS text cleaning and the output
    block at their edges: a carriage return at every offset of a whole
    block; a Ctrl-Z at offsets spread over a block, past its first 4 KiB
    too; output that fills the 64 KiB output block exactly and goes on,
    zarvit's with line ends (its opcode 6) after each print."""
    out = [
        (b'\r' + pad(0, b'\r') + b'1a\n2\n', b''),
        (b'1a' + pad(0, b'\r') + b'\n2\n', b''),
    ]
    for at in (63, 64, 4095, 4096, 8191, 30001, 65472, 65534):
        out.append((b'1ab\n2\n#' + pad(at, b'\n') + b'\x1a1cd\n2\n', b''))
    # 254 characters and 2 line ends a round (zarvit), or 253 and the staged
    # line end (mellox): 256 or 254 bytes of output.
    if newline:
        rounds, line = 256, b'1' + b'x' * 254 + b'\n2\n6\n6\n'
    else:
        rounds, line = 258, b'1' + b'x' * 253 + b'\n2\n'
    full = repeat(line, rounds - 1) + (b'' if newline else b'1abc\n2\n')
    out.append((full + b'1tail\n2\n' + full + b'1end\n2\n', b''))
    return out


# Programs of real block sizes in a few bytes each: output filling the
# output block several times; lines crossing block edges, a CR LF and a
# Ctrl-Z right at an edge; a line of 200 000 bytes; many words typed.
zarvit_big = [
    (repeat(b'1' + b'x' * 200 + b'\n2\n', 399), b''),
    (b'#' + pad(65534, b'y') + b'\n1ab\r\n2\r\n6\n' + pad(65530, b'\n') + b'1edge\r\n2\n', b''),
    (b'1a\n' + pad(65535, b'\n') + b'2\x1a2\n', b''),
    (b'1a\n' + pad(40000, b'\n') + b'\x1a2\n', b''),
    (b'1a\n' + pad(5000, b'\r') + b'\r2\n' + pad(65535, b'\n') + b'\r6\n2\n', b''),
    (b'1' + repeat(b'yyyy', 50000) + b'\n2\n', b''),
    (repeat(b'3\n2\n6\n', 20000), repeat(b'word ', 30000)),
    (repeat(b'1' + b'\x00' * 60 + b'ab\n', 3000) + b'2\n', b''),
] + edges(True) + [
    # An opcode line from the last byte of a block on, its print the one
    # that overflows the output block (which a failing sink then refuses).
    (repeat(b'1' + b'x' * 200 + b'\n2\n', 326) + b'1' + b'x' * 200 + b'\n' + pad(65535, b'\n') +
     b'2x\n6\n', b''),
]
mellox_big = [
    (repeat(b'1' + b'x' * 200 + b'\n2\n', 399), b''),
    (b'#' + pad(65534, b'y') + b'\n1ab\r\n2\r\n' + pad(65530, b'a') + b'1edge\r\n2\n', b''),
    (b'1a\n' + pad(65535, b'z') + b'2\x1a2\n', b''),
    (b'1a\n' + pad(40000, b'\n') + b'\x1a2\n', b''),
    (b'1a\n' + pad(5000, b'\r') + b'\r2\n' + pad(65535, b'\n') + b'\r1b\n2\n', b''),
    (b'1' + repeat(b'yyyy', 50000) + b'\n2\n', b''),
    (repeat(b'32\n', 20000), repeat(b'word ', 30000)),
] + edges(False)

appname = [
    b'C:\\TOOLS\\ZARVIT.EXE', b'ZARVIT.EXE', b'C:\\TOOLS\\A.B.EXE', b'C:\\TOOLS.OLD\\ZARVIT',
    b'C:\\TOOLS\\.HIDDEN.EXE', b'C:\\TOOLS\\', b'', b'C:ZARVIT.EXE', b'C:/tools/zarvit.exe',
    b'/usr/bin/zarvit', b'./hello', b'/usr/bin/', b'dir.d/sub\\x.y.z', b'/opt/.hidden',
    b'/opt/a%s%n.exe', b'/d/' + b'n' * 300 + b'.exe', b'/d/' + b'n' * 250 + b'.exe',
]

# (dos path, drive, output size)
dospath = [
    (b'C:\\BORLANDC\\BIN\\TEST.TXT', b'/', 64),
    (b'C:\\BORLANDC\\BIN\\TEST.TXT', b'/srv/c', 64),
    (b'C:\\A', b'/srv/c//', 64),
    (b'C:\\A', b'rel', 64),
    (b'c:\\A', b'd', 64),
    (b'C:A', b'/', 64),
    (b'\\A', b'/', 64),
    (b'', b'/', 64),
    (b'C:\\A', b'', 64),
    (b'C:\\' + b'a' * 70, b'/d', 64),
    (b'C:\\LONGNAME', b'/d', 8),
    (b'C:\\BORLANDC\\BIN\\TEST.TXT', b'/', 4095),
    # The result fills the output exactly on the root drive: it fits.
    (b'C:\\' + b'a' * 42, b'/', 44),
]


def write(target, inputs):
    d = os.path.join(here, 'corpus', target)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    for data in inputs:
        name = hashlib.sha1(data).hexdigest()[:16]
        with open(os.path.join(d, name), 'wb') as f:
            f.write(data)


def loop_inputs(cases, big):
    plain = [escaped(program) + b'\xff|' + escaped(typed) for program, typed in cases]
    written = [program + b'\xff|' + typed for program, typed in big]
    return [h + body for body in plain + written for h in headers]


write('fuzz_zarvit', loop_inputs(zarvit, zarvit_big))
write('fuzz_mellox', loop_inputs(mellox, mellox_big))
write('fuzz_appname', appname)
write('fuzz_dospath', [bytes([cap & 0xff, cap >> 8]) + dos + b'\x00' + drive
                       for dos, drive, cap in dospath])
