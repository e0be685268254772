#!/bin/sh
# Checks the Debian package DEB: its control fields and its contents, then
# unpacks it below the fresh folder SCRATCH and checks the installed tree
# with check_install.sh.
set -u
deb=$1 scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch/root" "$scratch/work" || exit 1
fail=0
bad() { echo "FAIL: $*"; fail=1; }
echo "package: $deb"

dpkg-deb -c "$deb" >"$scratch/contents" || { echo "FAIL: dpkg-deb -c"; exit 1; }
for f in bin/zarvit bin/mellox bin/quipner \
         share/man/man1/zarvit.1 share/man/man1/mellox.1 share/man/man1/quipner.1 \
         share/doc/zarvit/examples/hello.txt \
         share/doc/zarvit/examples/drive_c/BORLANDC/BIN/TEST.TXT; do
    grep -q " \./usr/$f\$" "$scratch/contents" || bad "package lacks /usr/$f"
done
grep -q '/hello$' "$scratch/contents" && bad "package holds a hello link"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zarvit ] || bad "Package: $(field Package)"
[ -n "$(field Version)" ] || bad "no Version"
field Maintainer | grep -q '^.* <.*@.*>$' || bad "Maintainer is not 'name <address>': $(field Maintainer)"
[ -n "$(field Description)" ] || bad "no Description"
dpkg-deb -f "$deb" Package Version Architecture Maintainer Depends

dpkg-deb -x "$deb" "$scratch/root" || bad "dpkg-deb -x"
# Dynamically linked programs need at least the C library, and
# dpkg-shlibdeps must have said so; statically linked ones need nothing.
if readelf -l "$scratch/root/usr/bin/zarvit" | grep -q 'program interpreter'; then
    field Depends | grep -q 'libc6' || bad "Depends does not name libc6: $(field Depends)"
else
    [ -z "$(field Depends)" ] || bad "static programs, yet Depends: $(field Depends)"
fi
# The package is for the machine the programs were built for.
case $(readelf -h "$scratch/root/usr/bin/zarvit" | sed -n 's/^ *Machine: *//p') in
    *X86-64) arch=amd64 ;;
    AArch64) arch=arm64 ;;
    *) arch=$(field Architecture) ;;
esac
[ "$(field Architecture)" = "$arch" ] || bad "Architecture: $(field Architecture), programs for $arch"
[ $fail = 0 ] || exit 1
sh "$here/check_install.sh" "$scratch/root/usr" "$scratch/work"
