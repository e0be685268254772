#!/bin/sh
# check_manversion.sh VERSION DATE PAGE...: the pages the build wrote from
# man/*.1.in carry the project version and the latest release's date on
# their .TH line, and no placeholder was left unfilled.
version=$1 date=$2
shift 2
status=0
for page in "$@"; do
    grep -q "^\.TH [A-Z]* 1 $date \"zarvit $version\"" "$page" \
        || { echo "$page: .TH does not say $date and zarvit $version: $(grep '^\.TH' "$page")"; status=1; }
    grep -n '@[A-Z_]*@' "$page" && { echo "$page: a placeholder left unfilled"; status=1; }
done
exit $status
