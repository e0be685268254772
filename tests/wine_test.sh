#!/usr/bin/env bash
# wine_test.sh WINE ZARVIT MELLOX QUIPNER EXAMPLES SCRATCH: the Windows
# programs as processes under Wine, started from this Linux side: their
# exact output bytes, their own Windows path, drive C of the Wine prefix
# (WINEPREFIX, which the caller sets), the messages and exit status, a
# prompt shown before a word is read from a pipe, a reader that goes away.
set -u
wine=$1 zarvit=$2 mellox=$3 quipner=$4 examples=$5 scratch=$6
[ -n "${WINEPREFIX:-}" ] || { echo "WINEPREFIX is not set"; exit 1; }
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# The Windows name of a folder of this machine: Wine's drive Z is its root.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# case WHAT CWD INPUT STATUS OUT ERR -- COMMAND...: runs COMMAND in CWD with
# INPUT on standard input and compares the exit status and both outputs,
# byte for byte.
case_() {
    local what=$1 cwd=$2 input=$3 status=$4 out=$5 err=$6
    shift 7
    printf '%s' "$out" >"$scratch/want.out"
    printf '%s' "$err" >"$scratch/want.err"
    (cd "$cwd" && printf '%s' "$input" | timeout 60 "$@" >"$scratch/got.out" 2>"$scratch/got.err")
    local got=$?
    [ "$got" = "$status" ] || bad "$what: exit status $got, expected $status"
    for s in out err; do
        cmp -s "$scratch/want.$s" "$scratch/got.$s" ||
            bad "$what: standard $s is" "$(od -An -c "$scratch/got.$s")" \
                "instead of" "$(od -An -c "$scratch/want.$s")"
    done
}

hello=$scratch/hello empty=$scratch/empty
mkdir -p "$hello" "$empty" "$WINEPREFIX/drive_c/TOOLS"
# The shipped example under a lower-case name: Windows finds HELLO.txt in
# any letter case.
cp "$examples/hello.txt" "$hello/hello.txt"
cp "$zarvit" "$hello/HELLO.EXE"
cp "$zarvit" "$empty/HELLO.EXE"
cp "$zarvit" "$WINEPREFIX/drive_c/TOOLS/HELLO.EXE"
cp "$quipner" "$WINEPREFIX/drive_c/TOOLS/A.B.EXE"
rm -rf "$WINEPREFIX/drive_c/BORLANDC"
cp -r "$examples/drive_c/BORLANDC" "$WINEPREFIX/drive_c/"

answer=$'What is your name? Hello, Ann!\n'
mellox_answer=$'What is your name? \nAnn!\n'

case_ "HELLO.EXE runs hello.txt from the current folder, every byte as written (no CR)" \
    "$hello" $'Ann\n' 0 "$answer" "" -- "$wine" HELLO.EXE
case_ "a typed CR LF is white space, not part of the word" \
    "$hello" $'Ann\r\n' 0 "$answer" "" -- "$wine" HELLO.EXE
case_ "C:\\TOOLS\\HELLO.EXE runs HELLO.txt from the current folder, not from C:\\TOOLS" \
    "$hello" $'Ann\n' 0 "$answer" "" -- "$wine" 'C:\TOOLS\HELLO.EXE'
case_ "quipner prints the Windows path it was started by" \
    "$scratch" "" 0 'C:\TOOLS\A.B.EXE is now: A - OK?' "" -- "$wine" 'C:\TOOLS\A.B.EXE'
cp "$quipner" "$scratch/PROBE.EXE"
case_ "quipner typed as a command at cmd gets the name as typed" \
    "$scratch" "" 0 'probe is now: probe - OK?' "" -- "$wine" cmd /c probe
case_ "quipner started by its build path" \
    "$scratch" "" 0 "$(winpath "$quipner") is now: quipner - OK?" "" -- "$wine" "$quipner"
case_ "a missing program file: the message and exit status 1" \
    "$empty" $'Ann\n' 1 "" $'zarvit: HELLO.txt: No such file or directory\n' -- "$wine" HELLO.EXE
case_ "mellox reads C:\\BORLANDC\\BIN\\TEST.TXT from the prefix's drive C" \
    "$scratch" $'Ann\n' 0 "$mellox_answer" "" -- env -u MELLOX_DRIVE_C "$wine" "$mellox"
case_ "MELLOX_DRIVE_C, a Windows path, stands for drive C" \
    "$scratch" $'Ann\n' 0 "$mellox_answer" "" -- \
    env MELLOX_DRIVE_C="$(winpath "$examples/drive_c")\\" "$wine" "$mellox"
case_ "MELLOX_DRIVE_C relative to the current folder" \
    "$examples" $'Ann\n' 0 "$mellox_answer" "" -- env MELLOX_DRIVE_C=drive_c "$wine" "$mellox"
case_ "mellox without its file: both paths in the message, exit status 1" \
    "$scratch" "" 1 "" \
    "mellox: C:\\BORLANDC\\BIN\\TEST.TXT ($(winpath "$empty")\\BORLANDC\\BIN\\TEST.TXT): No such file or directory"$'\n' -- \
    env MELLOX_DRIVE_C="$(winpath "$empty")" "$wine" "$mellox"

# Ctrl-Z ends typed input only at the console: from a pipe it is a byte of
# a word like any other, as on Linux.
printf '3\n2\n6\n3\n2\n6\n' >"$scratch/words.txt"
cp "$zarvit" "$scratch/WORDS.EXE"
case_ "a Ctrl-Z from a pipe is part of a word" \
    "$scratch" $'A\x1aB C\n' 0 $'A\x1aB\nC\n' "" -- "$wine" WORDS.EXE

# A write that fails is reported; a full disk is the one a test can make.
case_ "standard output on a full device: the write error" \
    "$hello" $'Ann\n' 1 "" $'zarvit: write error: No space left on device\n' -- \
    sh -c '"$0" HELLO.EXE >/dev/full' "$wine"

# The prompt is on the pipe before the program waits for the word: the
# answer is written only once the prompt has arrived.
mkfifo "$scratch/typed"
(cd "$hello" && timeout 60 "$wine" HELLO.EXE <"$scratch/typed" >"$scratch/prompt.out" 2>&1) &
pid=$!
exec 3>"$scratch/typed"
for _ in $(seq 200); do
    [ -s "$scratch/prompt.out" ] && break
    sleep 0.05
done
shown=$(cat "$scratch/prompt.out")
[ "$shown" = "What is your name? " ] || bad "before the word was typed, the output was [$shown]"
echo Ann >&3
exec 3>&-
wait $pid || bad "the prompted run failed: $?"
cmp -s "$scratch/prompt.out" <(printf '%s' "$answer") ||
    bad "prompted run: output $(od -An -c "$scratch/prompt.out")"

# A reader that goes away: the program ends at once, exit status 1, with no
# message (the user closed the reader on purpose).
for i in $(seq 20000); do printf '1line %d\n2\n6\n' "$i"; done >"$scratch/big.txt"
cp "$zarvit" "$scratch/BIG.EXE"
(cd "$scratch" && timeout 60 "$wine" BIG.EXE 2>"$scratch/big.err" | head -c 5 >"$scratch/big.out"
 echo "${PIPESTATUS[0]}" >"$scratch/big.status")
[ "$(cat "$scratch/big.status")" = 1 ] || bad "reader gone: exit status $(cat "$scratch/big.status"), expected 1"
[ ! -s "$scratch/big.err" ] || bad "reader gone: a message: $(cat "$scratch/big.err")"
[ "$(cat "$scratch/big.out")" = "line " ] || bad "reader gone: the reader got [$(cat "$scratch/big.out")]"

[ $fail = 0 ] && echo "the Windows programs under Wine: all checks passed"
exit $fail
