#!/bin/sh
# install_test.sh CMAKE BUILD SCRATCH: installs the build folder BUILD below
# the fresh folder SCRATCH with `cmake --install --prefix`, as the README
# says, and checks the result; then `cmake --build BUILD --target
# uninstall` must leave the prefix without a file and without zarvit's own
# folders.  The install writes BUILD/install_manifest.txt, which the
# uninstall reads: the one of a real install is kept aside and put back.
set -u
cmake=$1 build=$2 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch/work" || exit 1
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp -p "$manifest" "$scratch/kept_manifest"
putback() {
    if [ -f "$scratch/kept_manifest" ]; then cp -p "$scratch/kept_manifest" "$manifest"; else rm -f "$manifest"; fi
}
trap putback EXIT
prefix=$scratch/usr/local
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 \
    || { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }
sh "$here/check_install.sh" "$prefix" "$scratch/work" || exit 1

# Something of the user's own in a shared folder stays.
echo mine >"$prefix/bin/mine"
"$cmake" --build "$build" --target uninstall >"$scratch/uninstall.log" 2>&1 \
    || { cat "$scratch/uninstall.log"; echo "FAIL: the uninstall target"; exit 1; }
fail=0
left=$(cd "$prefix" && find . ! -type d ! -path ./bin/mine)
[ -z "$left" ] || { echo "FAIL: uninstall left files:"; echo "$left"; fail=1; }
[ -f "$prefix/bin/mine" ] || { echo "FAIL: uninstall removed a file it did not install"; fail=1; }
[ ! -e "$prefix/share/doc/zarvit" ] || { echo "FAIL: uninstall left share/doc/zarvit"; fail=1; }
[ $fail = 0 ] && echo "uninstall: no file of the install left below $prefix"
exit $fail
