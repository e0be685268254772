#!/bin/sh
# deb_lintian.sh FOLDER: Debian's own checker accepts the package that
# deb_test.sh left in FOLDER/out: `lintian --fail-on error,warning` says
# nothing and succeeds.  Exits 77 (skipped) without lintian or without the
# package (when deb_test.sh was skipped).
set -u
command -v lintian >/dev/null 2>&1 || { echo "lintian is not installed: skipped"; exit 77; }
set -- "$1"/out/zarvit_*.deb
[ -f "$1" ] || { echo "no package was built: skipped"; exit 77; }
# lintian warns on standard error when it runs as root, as a CI container does.
root=
[ "$(id -u)" = 0 ] && root=--allow-root
out=$(lintian $root --fail-on error,warning "$1" 2>&1)
status=$?
echo "lintian --fail-on error,warning $1: status $status"
[ -n "$out" ] && echo "$out"
[ $status = 0 ] && [ -z "$out" ]
