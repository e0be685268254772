#!/bin/sh
# Builds the Debian package of the build folder BUILD with `cpack -G DEB`, as
# the README says, into the fresh folder SCRATCH, and checks it.  Exits 77
# (skipped) without dpkg-deb, dpkg-shlibdeps and readelf.
set -u
cpack=$1 build=$2 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
for tool in dpkg-deb dpkg-shlibdeps readelf; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
(cd "$build" && "$cpack" -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
set -- "$scratch"/out/zarvit_*.deb
[ $# = 1 ] && [ -f "$1" ] || { echo "FAIL: no single zarvit_*.deb in $scratch/out"; exit 1; }
sh "$here/check_deb.sh" "$1" "$scratch/check"
