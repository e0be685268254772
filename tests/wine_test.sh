#!/usr/bin/env bash
# wine_test.sh WINE ZARVIT MELLOX QUIPNER EXAMPLES SCRATCH NOSTD: the Windows
# programs as processes under Wine, started from this Linux side: their
# exact output bytes, their own Windows path, drive C of the Wine prefix
# (WINEPREFIX, which the caller sets), the messages and exit status, a
# prompt shown before a word is read from a pipe, a reader that goes away,
# and (through NOSTD, a Windows parent) a standard stream not given at all.
set -u
wine=$1 zarvit=$2 mellox=$3 quipner=$4 examples=$5 scratch=$6 nostd=$7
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
# A program file beside it, which is never the one run.
printf '1beside the program\n2\n' >"$WINEPREFIX/drive_c/TOOLS/HELLO.txt"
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
case_ "a missing program file: the message names the folder, exit status 1" \
    "$empty" $'Ann\n' 1 "" "zarvit: $(winpath "$empty")\\HELLO.txt: No such file or directory"$'\n' -- \
    "$wine" HELLO.EXE
case_ "the program file is never the one beside the program" \
    "$empty" $'Ann\n' 1 "" "zarvit: $(winpath "$empty")\\HELLO.txt: No such file or directory"$'\n' -- \
    "$wine" 'C:\TOOLS\HELLO.EXE'
cp "$zarvit" "$empty/zarvit.exe"
case_ "zarvit under its own name: the message adds how a program gets a name" \
    "$empty" "" 1 "" \
    "zarvit: $(winpath "$empty")\\zarvit.txt: No such file or directory (to run NAME.txt, start a link or copy of zarvit named NAME; see the manual)"$'\n' -- \
    "$wine" zarvit.exe --help
rm "$empty/zarvit.exe"
case_ "mellox reads C:\\BORLANDC\\BIN\\TEST.TXT from the prefix's drive C" \
    "$scratch" $'Ann\n' 0 "$mellox_answer" "" -- env -u MELLOX_DRIVE_C "$wine" "$mellox"
case_ "MELLOX_DRIVE_C, a Windows path, stands for drive C" \
    "$scratch" $'Ann\n' 0 "$mellox_answer" "" -- \
    env MELLOX_DRIVE_C="$(winpath "$examples/drive_c")\\" "$wine" "$mellox"
case_ "MELLOX_DRIVE_C written with forward slashes" \
    "$scratch" $'Ann\n' 0 "$mellox_answer" "" -- \
    env MELLOX_DRIVE_C="Z:$examples/drive_c/" "$wine" "$mellox"
case_ "MELLOX_DRIVE_C relative to the current folder" \
    "$examples" $'Ann\n' 0 "$mellox_answer" "" -- env MELLOX_DRIVE_C=drive_c "$wine" "$mellox"
case_ "mellox without its file on a relative drive: the full path in the message" \
    "$scratch" "" 1 "" \
    "mellox: C:\\BORLANDC\\BIN\\TEST.TXT ($(winpath "$scratch")\\empty\\BORLANDC\\BIN\\TEST.TXT): No such file or directory"$'\n' -- \
    env MELLOX_DRIVE_C=empty "$wine" "$mellox"
longdrive=$(printf 'd%.0s' $(seq 300))
case_ "a drive path past Windows' 260 characters: refused, the whole path named" \
    "$scratch" "" 1 "" \
    "mellox: C:\\BORLANDC\\BIN\\TEST.TXT (C:\\$longdrive\\BORLANDC\\BIN\\TEST.TXT): File name too long"$'\n' -- \
    env MELLOX_DRIVE_C="C:\\$longdrive" "$wine" "$mellox"

# A byte-order mark at the start of the program file: UTF-8's is skipped,
# a UTF-16 file (what PowerShell 5.1's > writes) is refused, nothing run.
bom=$scratch/bom
mkdir -p "$bom/c/BORLANDC/BIN"
cp "$zarvit" "$bom/HI.EXE"
printf '\xef\xbb\xbf1Hi\r\n2\r\n6\r\n' >"$bom/HI.txt"
case_ "zarvit skips a UTF-8 byte-order mark" "$bom" "" 0 $'Hi\n' "" -- "$wine" HI.EXE
printf '\xff\xfe1\x00H\x00i\x00\r\x00\n\x002\x00' >"$bom/HI.txt"
case_ "zarvit refuses a UTF-16 file" "$bom" "" 1 "" \
    "zarvit: $(winpath "$bom")\\HI.txt: encoded in UTF-16LE; save it as UTF-8 or ANSI"$'\n' -- "$wine" HI.EXE
printf '\xef\xbb\xbf1Hi\r\n2\r\n' >"$bom/c/BORLANDC/BIN/TEST.TXT"
case_ "mellox skips a UTF-8 byte-order mark" "$bom" "" 0 $'Hi\n' "" -- env MELLOX_DRIVE_C=c "$wine" "$mellox"
printf '\xfe\xff\x001\x00H' >"$bom/c/BORLANDC/BIN/TEST.TXT"
case_ "mellox refuses a UTF-16 file" "$bom" "" 1 "" \
    "mellox: C:\\BORLANDC\\BIN\\TEST.TXT ($(winpath "$bom")\\c\\BORLANDC\\BIN\\TEST.TXT): encoded in UTF-16BE; save it as UTF-8 or ANSI"$'\n' -- \
    env MELLOX_DRIVE_C=c "$wine" "$mellox"
case_ "mellox without its file: both paths in the message, exit status 1" \
    "$scratch" "" 1 "" \
    "mellox: C:\\BORLANDC\\BIN\\TEST.TXT ($(winpath "$empty")\\BORLANDC\\BIN\\TEST.TXT): No such file or directory"$'\n' -- \
    env MELLOX_DRIVE_C="$(winpath "$empty")" "$wine" "$mellox"
# The real drive C without the folder (the next run copies it back).
rm -rf "$WINEPREFIX/drive_c/BORLANDC"
case_ "mellox without the real C:\\BORLANDC\\BIN\\TEST.TXT: the same path twice" \
    "$scratch" "" 1 "" \
    'mellox: C:\BORLANDC\BIN\TEST.TXT (C:\BORLANDC\BIN\TEST.TXT): No such file or directory'$'\n' -- \
    env -u MELLOX_DRIVE_C "$wine" "$mellox"

# A program file whose full path is longer than the 260 characters of the
# ANSI calls' classic limit: a current folder of nearly 200, a name of 100.
# The folder is under a short root, since a current folder itself past that
# limit is one that Wine does not start a program in.
longroot=$(mktemp -d) || exit 1
trap 'rm -rf "$longroot"' EXIT
long=$longroot/$(printf 'd%.0s' $(seq 90))/$(printf 'e%.0s' $(seq 84))
longname=$(printf 'N%.0s' $(seq 100))
mkdir -p "$long"
cp "$examples/hello.txt" "$long/$longname.txt"
cp "$zarvit" "$long/$longname.EXE"
[ $(( ${#long} + 2 + 1 + ${#longname} + 4 )) -gt 300 ] || bad "the long path is not long: $long"
case_ "a program file of a path over 300 characters" \
    "$long" $'Ann\n' 0 "$answer" "" -- "$wine" "$longname.EXE"

# Names beyond the ANSI code page: letters of three scripts that no such
# code page holds together, and an omega that a Western one would take for
# an O and so run the file of another name.  The programs see them as the
# file system has them, in UTF-8.  Wine takes the command line and the
# environment from this side in the locale's character set: UTF-8 here.
utf8=(env LC_ALL=C.UTF-8)
intl=$scratch/intl
mkdir -p "$intl/диск_c"
cp -r "$examples/drive_c/BORLANDC" "$intl/диск_c/"
printf '1the right file\n2\n6\n' >"$intl/Ωx.txt"
printf '1the file of another name\n2\n6\n' >"$intl/Ox.txt"
cp "$examples/hello.txt" "$intl/ЖΩא.txt"
cp "$zarvit" "$intl/ЖΩא.EXE"
cp "$zarvit" "$intl/Ωx.EXE"
cp "$quipner" "$intl/ЖΩא.B.EXE"
case_ "a name in three scripts runs its own program file" \
    "$intl" $'Ann\n' 0 "$answer" "" -- "${utf8[@]}" "$wine" 'ЖΩא.EXE'
case_ "a name is never turned into a near one of the code page" \
    "$intl" "" 0 $'the right file\n' "" -- "${utf8[@]}" "$wine" 'Ωx.EXE'
case_ "quipner shows such a name in UTF-8" \
    "$intl" "" 0 'ЖΩא.B.EXE is now: ЖΩא - OK?' "" -- "${utf8[@]}" "$wine" cmd /c 'ЖΩא.B.EXE'
case_ "MELLOX_DRIVE_C in a folder of such a name" \
    "$intl" $'Ann\n' 0 "$mellox_answer" "" -- "${utf8[@]}" MELLOX_DRIVE_C=диск_c "$wine" "$mellox"

# Ctrl-Z ends typed input only at the console: from a pipe it is a byte of
# a word like any other, as on Linux.
printf '3\n2\n6\n3\n2\n6\n' >"$scratch/words.txt"
cp "$zarvit" "$scratch/WORDS.EXE"
case_ "a Ctrl-Z from a pipe is part of a word" \
    "$scratch" $'A\x1aB C\n' 0 $'A\x1aB\nC\n' "" -- "$wine" WORDS.EXE

# A standard stream that a Windows parent does not give: as on Linux, input
# that cannot be read and output that cannot be written are reported after
# the run, with status 1, and a missing standard error costs nothing else.
nostd_win=$(winpath "$nostd")
case_ "zarvit without standard input" \
    "$hello" "" 1 $'What is your name? Hello, !\n' $'zarvit: standard input: Bad file descriptor\n' -- \
    "$wine" "$nostd_win" 0 HELLO.EXE
case_ "zarvit without standard output" \
    "$hello" $'Ann\n' 1 "" $'zarvit: write error: Bad file descriptor\n' -- \
    "$wine" "$nostd_win" 1 HELLO.EXE
case_ "zarvit without standard error" \
    "$hello" $'Ann\n' 0 "$answer" "" -- "$wine" "$nostd_win" 2 HELLO.EXE
case_ "quipner without standard output" \
    "$scratch" "" 1 "" $'quipner: write error: Bad file descriptor\n' -- \
    "$wine" "$nostd_win" 1 PROBE.EXE
case_ "mellox without standard input" \
    "$scratch" "" 1 'What is your name? '$'\n!\n' \
    $'mellox: standard input: Bad file descriptor\n' -- \
    env MELLOX_DRIVE_C="$(winpath "$examples/drive_c")" "$wine" "$nostd_win" 0 "$(winpath "$mellox")"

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
