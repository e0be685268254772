#!/bin/sh
# wine_console.sh WINE UNIT_TESTS: the console table's rows, each in a
# process of its own (the end of typed input lasts for the process), in a
# terminal that script(1) gives, which Wine makes the program's console.
set -u
wine=$1 tests=$2
# Here a row that finds no console fails instead of skipping itself.
export ZARVIT_NEED_CONSOLE=1
rows=$("$wine" "$tests" --gtest_list_tests '--gtest_filter=typed/windows_console.*' |
    tr -d '\r' | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
[ -n "$rows" ] || { echo "FAIL: no console rows found in $tests"; exit 1; }
fail=0
for row in $rows; do
    # A row that waits for keys that never come fails instead of hanging.
    if ! out=$(timeout 15 script -qec "'$wine' '$tests' '--gtest_filter=$row'" /dev/null 2>&1); then
        echo "FAIL: $row"
        # What the table said, without the terminal's control sequences.
        printf '%s\n' "$out" | sed 's/\x1b\[[0-9]*C/ /g; s/\x1b\[[?0-9;]*[A-Za-z]//g' | tr -d '\r' | grep -v '^$' | tail -15
        fail=1
        continue
    fi
    echo "ok: $row"
done
exit $fail
