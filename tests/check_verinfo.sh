#!/bin/sh
# check_verinfo.sh WINE VERINFO VERSION EXE...: each program's version
# resource, as Windows reads it (VERINFO, run under Wine with WINEPREFIX
# set by the caller), names the product, this version, the program, its
# file and the MIT license.
set -u
wine=$1 verinfo=$2 version=$3
shift 3
fail=0
for exe in "$@"; do
    name=$(basename "$exe" .exe)
    # Windows' calls take the file by its Windows name: Wine's drive Z is /.
    got=$(timeout 60 "$wine" "$verinfo" "Z:$(printf '%s' "$exe" | tr / '\\')" | tr -d '\r')
    echo "$got"
    for want in "fixed=$version.0" "ProductName=zarvit" "ProductVersion=$version" \
                "FileVersion=$version" "OriginalFilename=$name.exe" "FileDescription=$name: "; do
        echo "$got" | grep -q "^$want" || { echo "FAIL: $name.exe: no $want"; fail=1; }
    done
    echo "$got" | grep -q '^LegalCopyright=Copyright (c) .*MIT license' ||
        { echo "FAIL: $name.exe: the copyright does not name the MIT license"; fail=1; }
done
exit $fail
