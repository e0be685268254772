#!/bin/sh
# check_deb.sh DEB SCRATCH LICENSE: checks the Debian package DEB (its
# control fields, its contents, what Debian's policy asks beyond the
# installed tree), then unpacks it below the fresh folder SCRATCH and checks
# the installed tree with check_install.sh.  LICENSE is the source tree's
# license, which the package must carry as its copyright file.
set -u
deb=$1 scratch=$2 license=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch/root" "$scratch/work" || exit 1
fail=0
bad() { echo "FAIL: $*"; fail=1; }
echo "package: $deb"

dpkg-deb -c "$deb" >"$scratch/contents" || { echo "FAIL: dpkg-deb -c"; exit 1; }
for f in bin/zarvit bin/mellox bin/quipner \
         share/man/man1/zarvit.1.gz share/man/man1/mellox.1.gz share/man/man1/quipner.1.gz \
         share/doc/zarvit/copyright share/doc/zarvit/changelog.gz \
         share/doc/zarvit/examples/hello.txt \
         share/doc/zarvit/examples/drive_c/BORLANDC/BIN/TEST.TXT; do
    grep -q " \./usr/$f\$" "$scratch/contents" || bad "package lacks /usr/$f"
done
grep -q '/hello$' "$scratch/contents" && bad "package holds a hello link"
grep -q '/LICENSE$' "$scratch/contents" && bad "package holds LICENSE beside its copyright file"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zarvit ] || bad "Package: $(field Package)"
version=$(field Version)
[ -n "$version" ] || bad "no Version"
field Maintainer | grep -q '^.* <.*@.*>$' || bad "Maintainer is not 'name <address>': $(field Maintainer)"
[ -n "$(field Description)" ] || bad "no Description"
dpkg-deb -f "$deb" Package Version Architecture Maintainer Depends

dpkg-deb -x "$deb" "$scratch/root" || bad "dpkg-deb -x"
usr=$scratch/root/usr doc=$scratch/root/usr/share/doc/zarvit
# Debian takes only dynamically linked programs, whose dependencies
# dpkg-shlibdeps works out: at least the C library.
for p in zarvit mellox quipner; do
    readelf -l "$usr/bin/$p" | grep -q 'program interpreter' || bad "bin/$p is linked statically"
    readelf -S "$usr/bin/$p" | grep -q '\.comment' && bad "bin/$p keeps its .comment section"
done
field Depends | grep -q 'libc6' || bad "Depends does not name libc6: $(field Depends)"

# The changelog's latest entry is this version, so a release cannot leave it behind.
head=$(gzip -dc "$doc/changelog.gz" | head -n 1)
case $head in
    "zarvit ($version) "*) ;;
    *) bad "changelog.gz does not begin with version $version: $head" ;;
esac
# The copyright file's license text is LICENSE's, undone from the
# copyright format's indentation and " ." lines; a blank line would end
# the paragraph there.
sed -n '/^License: /,$p' "$doc/copyright" >"$scratch/paragraph"
grep -q '^[[:space:]]*$' "$scratch/paragraph" && bad "the copyright file's license paragraph holds a blank line"
sed '1d; s/^ //; s/^\.$//' "$scratch/paragraph" >"$scratch/license"
sed -n '/^Permission /,$p' "$license" | diff - "$scratch/license" >/dev/null \
    || bad "the copyright file's license text differs from LICENSE"
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
    || bad "copyright is not in the machine-readable format"
for f in "$usr"/share/man/man1/*.gz "$doc/changelog.gz"; do
    # gzip -9n: no file name and no time stamp in the header.
    [ "$(od -An -tx1 -j3 -N5 "$f" | tr -d ' ')" = 0000000000 ] || bad "$f carries a name or a time stamp"
done
# The package is for the machine the programs were built for.
case $(readelf -h "$usr/bin/zarvit" | sed -n 's/^ *Machine: *//p') in
    *X86-64) arch=amd64 ;;
    AArch64) arch=arm64 ;;
    *) arch=$(field Architecture) ;;
esac
[ "$(field Architecture)" = "$arch" ] || bad "Architecture: $(field Architecture), programs for $arch"
[ $fail = 0 ] || exit 1
sh "$here/check_install.sh" "$usr" "$scratch/work" deb
