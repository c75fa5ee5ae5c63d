#!/usr/bin/env bash
# Sets up the machine, builds the program and its benchmarks, and measures
# tree deletion, start-up and footprint under Wine (see tools/bench.py), and
# start-up with settings that name 200 servers, none of which is asked, with
# 10,000 registered profiles, and with 500 registered programs.
# Figures go to the terminal and to build/bench/results.md.
#   bash tools/bench.sh [--runs N] [--sizes 10000,50000] [--startup-runs N]
. "$(dirname "$0")/preamble.sh"
# The shipped program is 32-bit and is measured where it runs natively. Where
# 32-bit code runs only under CPU emulation (or not at all), timing it would
# measure the emulator, so the 64-bit build of the same sources is measured.
mode=$mode32
echo "$(describe_thirty_two_bit_mode)"
if [ "$mode" = native ]; then
    arch=i686; host=wow64; loader=/usr/lib/wine/wine
    measured="the shipped 32-bit build (build/i686), run natively by Wine on a 64-bit prefix"
else
    arch=x86_64; host=win64; loader=/usr/lib/wine/wine64
    why="this machine runs 32-bit x86 code only through an emulator ($handler32), whose speed is not the program's"
    [ "$mode" = none ] && why="this machine cannot run 32-bit x86 code at all"
    measured="the 64-bit build of the same sources (build/x86_64): $why"
fi
echo "measuring: $measured"
for a in i686 $arch; do
    configure_tree "$a" -DVELTOR_BENCHMARKS=ON
    cmake --build "build/$a" --target VELTORCleaner
done
cmake --build "build/$arch" --target TreeBench EmptyDialog

prefixes="$root/build/$arch/bench-wine"
prefix="$prefixes/win64"
# wine-run makes the throwaway prefix (no drive Z:, the bench's marker).
VELTOR_HOST=$host tools/wine-run "$prefixes" "build/$arch/benchmarks/TreeBench.exe" >/dev/null 2>&1 || true
[ -f "$prefix/drive_c/VELTOR-Cleaner-test-prefix.txt" ] || { echo "no bench prefix" >&2; exit 1; }
c="$prefix/drive_c"
cp -f "build/$arch/VELTORCleaner.exe" "build/$arch/benchmarks/EmptyDialog.exe" "$c/bench/"

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINESERVER=/usr/lib/wine/wineserver64
. tools/virtual-display.sh
start_virtual_display
finish() {
    "$WINESERVER" -k 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap finish EXIT
# One server for the whole run, as on a desktop where Wine is already up.
"$WINESERVER" -p

# A full sample installation for the start-up runs.
mkdir -p "$c/ProgramData/Dravenhal/VELTOR/InstallShell/Setup" "$c/ProgramData/Tesamir/VELTOR/InstallShell" \
         "$c/Program Files/VELTOR/bin" "$c/Program Files (x86)/VELTOR/bin"
echo "setup log" > "$c/ProgramData/Dravenhal/VELTOR/InstallShell/Setup/setup.log"
echo "binary" > "$c/Program Files/VELTOR/bin/veltor.exe"
echo "binary" > "$c/Program Files (x86)/VELTOR/bin/veltor32.exe"
(cd "$c" && "$loader" reg add 'HKLM\SOFTWARE\VELTOR\Installation' /v VELTORLocation /d 'C:\Program Files\VELTOR' /f /reg:64 >/dev/null 2>&1
 "$loader" reg add 'HKLM\SOFTWARE\Tessamir\Installation' /f /reg:64 >/dev/null 2>&1)

mkdir -p build/bench
python3 tools/bench.py --build "build/$arch" --prefix "$prefix" --loader "$loader" \
    --programs 500 --output build/bench/programs.md
