#!/usr/bin/env bash
# zip_test.sh CPACK BUILD SCRATCH WINE CMAKE VERSION SOURCE: makes the
# Windows zip of the build folder BUILD with `cpack -G ZIP`, as
# docs/building.md says, into the fresh folder SCRATCH, checks what it
# holds (its text files Windows text files), unpacks it and runs the
# examples under Wine (WINEPREFIX set by the caller) as docs/windows.md
# tells a Windows user to; then the winget and Scoop manifests written
# beside it, with the checks of SOURCE/tests/check_manifests.cmake.
set -u
cpack=$1 build=$2 scratch=$3 wine=$4 cmake=$5 version=$6 src=$7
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
texts=(README.txt LICENSE.txt CHANGELOG.txt doc/zarvit.1.txt doc/mellox.1.txt doc/quipner.1.txt)
want=(zarvit.exe mellox.exe quipner.exe "${texts[@]}" examples/hello.txt
      examples/drive_c/BORLANDC/BIN/TEST.TXT)
for f in "${want[@]}"; do
    [ -f "$dir/$f" ] || bad "the zip lacks $top/$f"
done
(cd "$scratch/unpacked" && find . -type f | sort)
[ $fail = 0 ] || exit 1
# The text files are Windows text files: every line ends with CR LF.
for f in "${texts[@]}"; do
    lf=$(tr -cd '\n' <"$dir/$f" | wc -c)
    crlf=$(grep -c $'\r$' "$dir/$f")
    [ "$lf" -gt 3 ] && [ "$crlf" = "$lf" ] || bad "$f: $crlf of its $lf lines end with CR LF"
done
grep -q "^zarvit $version for Windows"$'\r$' "$dir/README.txt" || bad "README.txt does not name version $version"
grep -q "zarvit $version" "$dir/doc/zarvit.1.txt" || bad "doc/zarvit.1.txt does not name version $version"
grep -q $'\b' "$dir/doc/zarvit.1.txt" && bad "doc/zarvit.1.txt holds backspaces (overstruck text)"
grep -q $'\e' "$dir/doc/zarvit.1.txt" && bad "doc/zarvit.1.txt holds escape sequences"
# A text file at the top named after a program would be the one zarvit.exe
# runs there.
for p in zarvit mellox quipner; do
    [ ! -e "$dir/$p.txt" ] || bad "the zip's top holds $p.txt, which $p.exe there would run"
done
[ ! -e "$dir/README.md" ] && [ ! -e "$dir/LICENSE" ] || bad "the zip still holds README.md or LICENSE"

expect() { # what, expected bytes, file
    cmp -s <(printf '%s' "$2") "$3" || bad "$1: got $(od -An -c "$3")"
}

# docs/windows.md's way: the unpacked folder on PATH, zarvit copied as HELLO.EXE,
# `hello` typed in the folder that holds hello.txt.
cp "$dir/zarvit.exe" "$dir/HELLO.EXE"
winroot="Z:${dir//\//\\}"
(cd "$dir/examples" && echo Ann | WINEPATH="$winroot" timeout 60 "$wine" cmd /c hello >"$scratch/hello.out")
expect "hello from the zip" $'What is your name? Hello, Ann!\n' "$scratch/hello.out"
(cd "$dir/examples" && echo Ann | MELLOX_DRIVE_C=drive_c timeout 60 "$wine" ../mellox.exe >"$scratch/mellox.out")
expect "mellox from the zip" $'What is your name? \nAnn!\n' "$scratch/mellox.out"

# The manifests beside the zip; and their check does see a zip of other bytes.
"$cmake" -DZIP="$zip" -DVERSION="$version" -DUNPACKED="$scratch/unpacked" \
    -P "$src/tests/check_manifests.cmake" || bad "the manifests"
mkdir -p "$scratch/other"
cp "$scratch/out/zarvit.json" "$scratch/other/" && cp -r "$scratch/out/zarvit-$version-winget" "$scratch/other/"
{ cat "$zip"; printf x; } >"$scratch/other/$(basename "$zip")"
if "$cmake" -DZIP="$scratch/other/$(basename "$zip")" -DVERSION="$version" -DUNPACKED="$scratch/unpacked" \
    -P "$src/tests/check_manifests.cmake" >"$scratch/other.log" 2>&1; then
    bad "the manifests' check took the hash of another zip"
fi

[ $fail = 0 ] && echo "the Windows zip: all checks passed"
exit $fail
