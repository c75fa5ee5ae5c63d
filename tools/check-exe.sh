#!/usr/bin/env bash
# check-exe.sh EXE [gui|console]
# Checks that a shipped program is a 32-bit x86 executable of that subsystem
# (GUI unless told otherwise), large-address-aware, that imports
# only Windows' own DLLs, and of those only the ones Windows loads from its
# own folder whatever folder the program is in (its known DLLs, and the
# common controls that the manifest names): any other is loaded at run time
# from the system folder (host/SystemLibrary).
set -euo pipefail
exe=$1
kind=${2:-gui}
case "$kind" in
    gui) subsystem=00000002 ;;
    console) subsystem=00000003 ;;
    *) echo "check-exe.sh: unknown kind $kind" >&2; exit 2 ;;
esac
dump=$(i686-w64-mingw32-objdump -p "$exe")
grep -q "^Magic[[:space:]]*010b" <<< "$dump" || { echo "$exe: not a PE32 image" >&2; exit 1; }
grep -q "^Subsystem[[:space:]]*$subsystem" <<< "$dump" || { echo "$exe: not a $kind program" >&2; exit 1; }
grep -q "large address aware" <<< "$dump" || { echo "$exe: not large-address-aware" >&2; exit 1; }
allowed='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|comctl32|msvcrt)\.dll$'
for dll in $(awk '/DLL Name:/ {print tolower($3)}' <<< "$dump"); do
    grep -Eq "$allowed" <<< "$dll" || { echo "$exe imports $dll, which Windows may load from beside the program" >&2; exit 1; }
done
# The program carries no C++ runtime (see CMakeLists.txt); its messages would show it.
if grep -q -a "terminate called" "$exe"; then
    echo "$exe carries the C++ runtime library" >&2
    exit 1
fi
echo "$exe: PE32 i386 $kind, large-address-aware, no C++ runtime, imports: $(awk '/DLL Name:/ {printf "%s ", $3}' <<< "$dump")"
