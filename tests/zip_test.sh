#!/usr/bin/env bash
# zip_test.sh CPACK BUILD SCRATCH WINE: makes the Windows zip of the build
# folder BUILD with `cpack -G ZIP`, as the README says, into the fresh folder
# SCRATCH, checks what it holds, unpacks it and runs the examples under Wine
# (WINEPREFIX set by the caller) as the README tells a Windows user to.
set -u
cpack=$1 build=$2 scratch=$3 wine=$4
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
fail=0
bad() { echo "FAIL: $*"; fail=1; }

(cd "$build" && "$cpack" -G ZIP -B "$scratch/out") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; echo "FAIL: cpack -G ZIP"; exit 1; }
zips=("$scratch"/out/zarvit-*-win64.zip)
[ ${#zips[@]} = 1 ] && [ -f "${zips[0]}" ] || { echo "FAIL: no single zarvit-*-win64.zip in $scratch/out"; exit 1; }
zip=${zips[0]}
top=$(basename "$zip" .zip)
echo "package: $zip"

mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip") || { echo "FAIL: the zip does not unpack"; exit 1; }
dir=$scratch/unpacked/$top
want=(zarvit.exe mellox.exe quipner.exe README.md LICENSE examples/hello.txt
      examples/drive_c/BORLANDC/BIN/TEST.TXT)
for f in "${want[@]}"; do
    [ -f "$dir/$f" ] || bad "the zip lacks $top/$f"
done
(cd "$scratch/unpacked" && find . -type f | sort)
[ $fail = 0 ] || exit 1

expect() { # what, expected bytes, file
    cmp -s <(printf '%s' "$2") "$3" || bad "$1: got $(od -An -c "$3")"
}

# The README's way: the unpacked folder on PATH, zarvit copied as HELLO.EXE,
# `hello` typed in the folder that holds hello.txt.
cp "$dir/zarvit.exe" "$dir/HELLO.EXE"
winroot="Z:${dir//\//\\}"
(cd "$dir/examples" && echo Ann | WINEPATH="$winroot" timeout 60 "$wine" cmd /c hello >"$scratch/hello.out")
expect "hello from the zip" $'What is your name? Hello, Ann!\n' "$scratch/hello.out"
(cd "$dir/examples" && echo Ann | MELLOX_DRIVE_C=drive_c timeout 60 "$wine" ../mellox.exe >"$scratch/mellox.out")
expect "mellox from the zip" $'What is your name? \nAnn!\n' "$scratch/mellox.out"

[ $fail = 0 ] && echo "the Windows zip: all checks passed"
exit $fail
