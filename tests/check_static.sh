#!/bin/sh
# check_static.sh CXX PROGRAM...: the programs are linked statically unless
# this compiler cannot link anything statically.  Exits 77 without readelf.
set -u
cxx=$1; shift
command -v readelf >/dev/null 2>&1 || exit 77
dynamic=""
for p in "$@"; do
  readelf -l "$p" | grep -q INTERP && dynamic="$dynamic $p"
done
[ -z "$dynamic" ] && exit 0
dir=$(mktemp -d "${TMPDIR:-/tmp}/check-static.XXXXXX")
trap 'rm -rf "$dir"' EXIT
echo 'int main() { return 0; }' > "$dir/t.cpp"
if "$cxx" -static "$dir/t.cpp" -o "$dir/t" 2>/dev/null; then
  echo "linked dynamically although static linking works here:$dynamic" >&2
  exit 1
fi
exit 0
