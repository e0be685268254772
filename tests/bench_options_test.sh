#!/bin/sh
# bench_options_test.sh BENCH_RUN: the benchmark refuses a missing or
# malformed option value before it builds or measures anything: a line that
# says what is wrong and a usage line on standard error, nothing on standard
# output, status 2.
set -u
run=$1
fail=0
errfile=$(mktemp "${TMPDIR:-/tmp}/bench-options.XXXXXX") || exit 1
trap 'rm -f "$errfile"' EXIT
# Each case: the arguments, then what the first line must say.
while IFS='|' read -r args says; do
    set -f
    out=$("$run" $args 2>"$errfile")
    status=$?
    set +f
    err=$(cat "$errfile")
    first=$(echo "$err" | head -n 1)
    if [ $status != 2 ] || [ -n "$out" ] || [ "$first" != "bench/run: $says" ] \
        || ! echo "$err" | grep -q '^usage: bench/run '; then
        echo "FAIL: bench/run $args: status $status, stdout [$out], stderr [$err]"
        fail=1
    else
        echo "bench/run $args: $first"
    fi
done <<'CASES'
--size|--size needs a value
--runs|--runs needs a value
--starts|--starts needs a value
--size --runs 3|--size needs a value
--size 4X|--size takes a number with K, M or G, not '4X'
--size M|--size takes a number with K, M or G, not 'M'
--size 1.5M|--size takes a number with K, M or G, not '1.5M'
--size 0|--size must be at least 1 byte
--runs x|--runs takes a whole number of at least 1, not 'x'
--runs 0|--runs takes a whole number of at least 1, not '0'
--starts 2.5|--starts takes a whole number of at least 1, not '2.5'
--frobnicate|unknown option: --frobnicate
CASES
exit $fail
