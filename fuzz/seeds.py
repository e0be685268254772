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
    (b'1abc\n\n2\n', b''),
    (b'1abc\nx\n2\n', b''),
    (b'1' + x300 + b'\n2\n', b''),
    (b'1a\x00b\n2\n', b''),
    (b'1ab\n\x1a2\n', b''),
    (b'1a\n6789x0 2\n', b''),
    (b'1a\n2', b''),
    (b'1a1b\n2\n', b''),
    (b'1Name? \n2\n32\n32\n', b'ann bob\n'),
]
# Header (see loop_fuzz.h): program read size, typed read size and line
# flag, output limit, write size.  Whole blocks, then small reads and a
# short output.
# Then both reads failing at their end.
headers = [bytes([0, 0, 0, 0]), bytes([7, 1, 0, 3]), bytes([1, 5, 40, 0]),
           bytes([0x85, 3, 0, 0x82])]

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


def loop_inputs(cases):
    return [h + program + b'\x1a\x1a' + typed for program, typed in cases for h in headers]


write('fuzz_zarvit', loop_inputs(zarvit))
write('fuzz_mellox', loop_inputs(mellox))
write('fuzz_appname', appname)
write('fuzz_dospath', [bytes([cap & 0xff, cap >> 8]) + dos + b'\x00' + drive
                       for dos, drive, cap in dospath])
