#!/bin/sh
# deb_lintian.sh FOLDER [COMPILER_ID]: Debian's own checker accepts the package that
# deb_test.sh left in FOLDER/out: `lintian -I --fail-on error,warning` fails
# on nothing and names no hardening tag (a program built without Debian's
# hardening flags), and the one override is the one the package means;
# other informational tags are shown.  Exits 77 (skipped)
# without lintian or without the package (when deb_test.sh was skipped).
# With Clang (COMPILER_ID as CMake names it) as the package's compiler, the
# fortify tag is expected: glibc fortifies snprintf and its kin only
# for GCC (their wrappers need __va_arg_pack), so those programs import no
# fortified function.  Debian builds its packages with GCC, as the README's
# package command does by default.
set -u
compiler=${2:-GNU}
command -v lintian >/dev/null 2>&1 || { echo "lintian is not installed: skipped"; exit 77; }
set -- "$1"/out/zarvit_*.deb
[ -f "$1" ] || { echo "no package was built: skipped"; exit 77; }
# lintian warns on standard error when it runs as root, as a CI container does.
root=
[ "$(id -u)" = 0 ] && root=--allow-root
out=$(lintian $root -I --fail-on error,warning "$1" 2>&1)
status=$?
echo "lintian -I --fail-on error,warning $1: status $status"
[ -n "$out" ] && echo "$out"
[ $status = 0 ] || exit 1
tags=$(echo "$out" | grep ' hardening-')
[ "$compiler" = Clang ] && tags=$(echo "$tags" | grep -v ' hardening-no-fortify-functions ')
if [ -n "$tags" ]; then
    echo "FAIL: hardening tags"
    exit 1
fi
# The package's one override is quipner's fortify tag, which lintian gives
# a program that has no call to fortify; zarvit and mellox need none.
over=$(lintian $root -I --show-overrides "$1" 2>&1 | grep '^O: ')
echo "$over"
[ "$over" = "O: zarvit: hardening-no-fortify-functions [usr/bin/quipner]" ] ||
    { echo "FAIL: overrides other than quipner's fortify tag"; exit 1; }
echo "$out" | grep -q '^[EW]: ' && { echo "FAIL: errors or warnings"; exit 1; }
exit 0
