#!/bin/sh
# The pages are written by hand: their .TH line must name the project
# version VERSION, so that a new release reaches them too.
version=$1
shift
status=0
for page in "$@"; do
    grep -q "^\.TH .* \"zarvit $version\"" "$page" \
        || { echo "$page: .TH does not say zarvit $version"; status=1; }
done
exit $status
