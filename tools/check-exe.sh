#!/usr/bin/env bash
# Checks that the shipped program is a 32-bit x86 GUI executable that imports
# only Windows' own DLLs, and of those only the ones Windows loads from its
# own folder whatever folder the program is in (its known DLLs, and the
# common controls that the manifest names): any other is loaded at run time
# from the system folder (host/SystemLibrary).
set -euo pipefail
exe=$1
dump=$(i686-w64-mingw32-objdump -p "$exe")
grep -q "^Magic[[:space:]]*010b" <<< "$dump" || { echo "$exe: not a PE32 image" >&2; exit 1; }
grep -q "^Subsystem[[:space:]]*00000002" <<< "$dump" || { echo "$exe: not a GUI program" >&2; exit 1; }
allowed='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|comctl32|msvcrt)\.dll$'
for dll in $(awk '/DLL Name:/ {print tolower($3)}' <<< "$dump"); do
    grep -Eq "$allowed" <<< "$dll" || { echo "$exe imports $dll, which Windows may load from beside the program" >&2; exit 1; }
done
# The program carries no C++ runtime (see CMakeLists.txt); its messages would show it.
if grep -q -a "terminate called" "$exe"; then
    echo "$exe carries the C++ runtime library" >&2
    exit 1
fi
echo "$exe: PE32 i386 GUI, no C++ runtime, imports: $(awk '/DLL Name:/ {printf "%s ", $3}' <<< "$dump")"
