#!/bin/sh
# wine_prefix.sh start|stop WINE WINESERVER: the Wine prefix of the build
# folder (the environment's WINEPREFIX, never the user's ~/.wine) and the
# one wineserver kept alive from the first test under Wine to the last.  The first start
# makes the prefix, which takes seconds; every later start then costs
# milliseconds.
set -eu
[ -n "${WINEPREFIX:-}" ] || { echo "WINEPREFIX is not set" >&2; exit 1; }
wine=$2 wineserver=$3
case $1 in
start)
    mkdir -p "$WINEPREFIX"
    # The server and the helpers that making the prefix leaves running
    # outlive this script: they must not hold its output open, or the test
    # that started them would wait for them to end.
    log=$WINEPREFIX/start.log
    # A server already running for this prefix (a test run before) is
    # reused: it answers with status 2.
    "$wineserver" -p </dev/null >"$log" 2>&1 || [ $? = 2 ] || { cat "$log"; exit 1; }
    # Makes the prefix if need be, and starts the helper processes that
    # would otherwise start with the first test's program and hold its
    # output open.
    "$wine" wineboot.exe </dev/null >>"$log" 2>&1 || { cat "$log"; exit 1; }
    ;;
stop)
    "$wineserver" -k || true
    ;;
*)
    echo "usage: wine_prefix.sh start|stop WINE WINESERVER" >&2
    exit 2
    ;;
esac
