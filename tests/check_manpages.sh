#!/bin/sh
# Renders each manual page given with man's warnings on, and checks it with
# `mandoc -Tlint` where mandoc is installed; any warning fails.  Exits 77
# (skipped) where man is not installed.
command -v man >/dev/null 2>&1 || { echo "man is not installed: skipped"; exit 77; }
lint=yes
command -v mandoc >/dev/null 2>&1 || { lint=; echo "mandoc is not installed: -Tlint skipped"; }
status=0
for page in "$@"; do
    # At the terminal width of 80 and at the 120 that lintian renders with,
    # as lintian runs man: groff's warnings depend on where lines and pages
    # break.
    for width in 80 120; do
        if ! warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=$width \
                        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null); then
            echo "$page, $width columns: man failed: $warnings"
            status=1
        elif [ -n "$warnings" ]; then
            echo "$page, $width columns: warnings:"
            echo "$warnings"
            status=1
        else
            echo "$page, $width columns: no warnings"
        fi
    done
    if [ -n "$lint" ]; then
        if ! found=$(mandoc -Tlint "$page" 2>&1) || [ -n "$found" ]; then
            echo "$page: mandoc -Tlint:"
            echo "$found"
            status=1
        else
            echo "$page: mandoc -Tlint: clean"
        fi
    fi
done
exit $status
