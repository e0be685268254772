#!/bin/sh
# deb_test.sh CMAKE CPACK SOURCE CXX SCRATCH: builds the Debian package of
# SOURCE as the README says (a build of its own, linked dynamically and
# hardened, then
# `cpack -G DEB`) in the fresh folder SCRATCH, and checks it.  The package
# is left as SCRATCH/out/zarvit_*.deb for the lintian check.  Exits 77
# (skipped) without dpkg-deb, dpkg-shlibdeps, file or readelf.
set -u
cmake=$1 cpack=$2 src=$3 cxx=$4 scratch=$5
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch" || exit 1
# CPack's DEB generator finds the programs with file(1) before it asks
# dpkg-shlibdeps for their libraries.
for tool in dpkg-deb dpkg-shlibdeps file readelf; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
mkdir -p "$scratch" || exit 1
b=$scratch/build
{ "$cmake" -S "$src" -B "$b" -DCMAKE_BUILD_TYPE=Release -DZARVIT_STATIC=OFF -DZARVIT_HARDENING=ON \
      -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER="$cxx" \
  && "$cmake" --build "$b" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" \
  && (cd "$b" && "$cpack" -G DEB -B "$scratch/out"); } >"$scratch/build.log" 2>&1 \
    || { cat "$scratch/build.log"; echo "FAIL: building the package"; exit 1; }
set -- "$scratch"/out/zarvit_*.deb
[ $# = 1 ] && [ -f "$1" ] || { echo "FAIL: no single zarvit_*.deb in $scratch/out"; exit 1; }
sh "$here/check_deb.sh" "$1" "$scratch/check" "$src/LICENSE"
