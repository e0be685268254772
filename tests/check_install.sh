#!/bin/sh
# Checks an installed tree below the prefix PREFIX (a cmake --install
# --prefix, a DESTDIR's usr/local, an unpacked package's usr): the files are
# where a user looks for them, and the installed programs run the installed
# examples.  SCRATCH is an empty folder to work in.  LAYOUT is "deb" for
# the package's tree, whose manual pages are compressed and whose license
# is its copyright file; otherwise the tree is the one `cmake --install`
# makes.  The programs of a cross build start through the command in
# EMULATOR (words split at spaces).
set -u
prefix=$1 scratch=$2 layout=${3:-install}
emu=${EMULATOR:-}
fail=0
bad() { echo "FAIL: $*"; fail=1; }

page=1 license=LICENSE
[ "$layout" = deb ] && page=1.gz license=copyright
for p in zarvit mellox quipner; do
    [ -f "$prefix/bin/$p" ] && [ -x "$prefix/bin/$p" ] || bad "no program bin/$p"
    [ -f "$prefix/share/man/man1/$p.$page" ] || bad "no manual page share/man/man1/$p.$page"
done
[ -f "$prefix/share/doc/zarvit/$license" ] || bad "no license share/doc/zarvit/$license"
# The build tree's hello link is for running the example in place only.
[ -e "$prefix/bin/hello" ] || [ -L "$prefix/bin/hello" ] && bad "bin/hello is installed"
ex=$prefix/share/doc/zarvit/examples
[ -f "$ex/hello.txt" ] || bad "no example share/doc/zarvit/examples/hello.txt"
[ -f "$ex/drive_c/BORLANDC/BIN/TEST.TXT" ] || bad "no example share/doc/zarvit/examples/drive_c/BORLANDC/BIN/TEST.TXT"
[ $fail = 0 ] || exit 1

expect() { # what, expected, actual
    [ "$2" = "$3" ] || bad "$1: expected [$2], got [$3]"
}

# Run as docs/language.md says: a link named hello, started in the examples folder.
ln -s "$prefix/bin/zarvit" "$scratch/hello"
out=$(cd "$ex" && echo Ann | timeout 10 $emu "$scratch/hello")
expect "installed zarvit as hello" "What is your name? Hello, Ann!" "$out"

out=$(echo Ann | MELLOX_DRIVE_C="$ex/drive_c" timeout 10 $emu "$prefix/bin/mellox")
expect "installed mellox" "What is your name? 
Ann!" "$out"

out=$(timeout 10 $emu "$prefix/bin/quipner")
expect "installed quipner" "$prefix/bin/quipner is now: quipner - OK?" "$out"

if command -v man >/dev/null 2>&1; then
    for p in zarvit mellox quipner; do
        w=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$p.$page" 2>&1 >/dev/null) || bad "man -l $p.$page failed: $w"
        [ -z "$w" ] || bad "installed $p.$page: $w"
    done
fi

[ $fail = 0 ] && echo "installed tree below $prefix: all checks passed"
exit $fail
