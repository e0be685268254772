#!/bin/sh
# check_imports.sh OBJDUMP PROGRAM...: each Windows program imports only
# DLLs that every Windows has, so that the .exe runs on its own: the C++
# runtime, libgcc and winpthread are linked in.
set -u
objdump=$1; shift
fail=0
for p in "$@"; do
    dlls=$("$objdump" -p "$p" | sed -n 's/^[[:space:]]*DLL Name: //p')
    if [ -z "$dlls" ]; then
        echo "FAIL: $p: no imports found (not a Windows program?)"
        fail=1
        continue
    fi
    for d in $dlls; do
        case $(echo "$d" | tr 'A-Z' 'a-z') in
        kernel32.dll | msvcrt.dll | ntdll.dll | user32.dll | advapi32.dll | ucrtbase.dll | api-ms-win-*.dll) ;;
        *) echo "FAIL: $p imports $d, which is not a Windows system DLL"; fail=1 ;;
        esac
    done
    echo "$p:" $dlls
done
exit $fail
