#!/bin/sh
# Installs the build folder BUILD below the fresh folder SCRATCH with
# `cmake --install --prefix`, as the README says, and checks the result.
set -u
cmake=$1 build=$2 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch/work" || exit 1
"$cmake" --install "$build" --prefix "$scratch/usr/local" >"$scratch/install.log" 2>&1 \
    || { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }
sh "$here/check_install.sh" "$scratch/usr/local" "$scratch/work"
