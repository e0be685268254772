#!/bin/sh
# Builds the Debian package of the build folder BUILD with cpack, as the
# README says, into the fresh folder SCRATCH; checks its control fields and
# contents, then unpacks it and checks the installed tree with
# check_install.sh.  Exits 77 (skipped) without dpkg-deb and dpkg-shlibdeps.
set -u
cpack=$1 build=$2 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
for tool in dpkg-deb dpkg-shlibdeps; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
fail=0
bad() { echo "FAIL: $*"; fail=1; }

(cd "$build" && "$cpack" -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
set -- "$scratch"/out/zarvit_*.deb
[ $# = 1 ] && [ -f "$1" ] || { echo "FAIL: no single zarvit_*.deb in $scratch/out"; exit 1; }
deb=$1
echo "package: $deb"

dpkg-deb -c "$deb" >"$scratch/contents" || bad "dpkg-deb -c"
for f in bin/zarvit bin/mellox bin/quipner \
         share/man/man1/zarvit.1 share/man/man1/mellox.1 share/man/man1/quipner.1 \
         share/doc/zarvit/examples/hello.txt \
         share/doc/zarvit/examples/drive_c/BORLANDC/BIN/TEST.TXT; do
    grep -q " \./usr/$f\$" "$scratch/contents" || bad "package lacks /usr/$f"
done
grep -q '/hello$' "$scratch/contents" && bad "package holds a hello link"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zarvit ] || bad "Package: $(field Package)"
[ -n "$(field Version)" ] || bad "no Version"
field Maintainer | grep -q '^.* <.*@.*>$' || bad "Maintainer is not 'name <address>': $(field Maintainer)"
[ -n "$(field Description)" ] || bad "no Description"
# The programs link the C library at least; dpkg-shlibdeps must have said so.
field Depends | grep -q 'libc6' || bad "Depends does not name libc6: $(field Depends)"
dpkg-deb -f "$deb" Package Version Maintainer Depends

mkdir -p "$scratch/root" "$scratch/work"
dpkg-deb -x "$deb" "$scratch/root" || bad "dpkg-deb -x"
[ $fail = 0 ] || exit 1
sh "$here/check_install.sh" "$scratch/root/usr" "$scratch/work"
