#!/usr/bin/env bash
# Sets up the machine, builds VELTOR Cleaner and runs it in a throwaway Wine
# prefix (build/demo/prefix) that holds a sample VELTOR installation. The
# prefix is made afresh when missing and the sample is laid anew on every run;
# your own Wine prefix is never touched.
#
# With a display (DISPLAY set) the dialog opens there. Without one, the program
# runs on a virtual display, a screenshot is written to build/demo/screenshot.png
# and the program is ended.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash tools/setup.sh
# The shipped program is 32-bit. Where the kernel cannot run 32-bit code, Wine
# cannot either, and the 64-bit build of the same sources stands in for it.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    arch=i686; loader=/usr/lib/wine/wine
else
    arch=x86_64; loader=/usr/lib/wine/wine64
    echo "note: this machine cannot run 32-bit x86 code; running the 64-bit build of the program"
fi
cmake -S . -B "build/$arch" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" >/dev/null
cmake --build "build/$arch" --target VELTORCleaner

demo="$root/build/demo"
export WINEPREFIX="$demo/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINESERVER=/usr/lib/wine/wineserver64
mkdir -p "$demo"

own_display=
if [ -z "${DISPLAY:-}" ]; then
    . tools/virtual-display.sh
    start_virtual_display 1024x768x24
    own_display=1
fi
finish() {
    "$WINESERVER" -k 2>/dev/null || true
    [ -n "$own_display" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap finish EXIT

if [ ! -d "$WINEPREFIX/drive_c/windows" ]; then
    (cd "$demo" && /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1) || true
    "$WINESERVER" -w
fi
rm -f "$WINEPREFIX/dosdevices/z:"
c="$WINEPREFIX/drive_c"

# The sample installation: both registry keys, the installation base and the program folders.
mkdir -p "$c/ProgramData/Dravenhal/VELTOR/InstallShell/Setup" "$c/ProgramData/Dravenhal/Licenses" \
         "$c/Program Files/VELTOR/bin" "$c/Program Files (x86)/VELTOR/bin"
echo "setup log" > "$c/ProgramData/Dravenhal/VELTOR/InstallShell/Setup/setup.log"
echo "licence" > "$c/ProgramData/Dravenhal/Licenses/veltor.lic"
echo "binary" > "$c/Program Files/VELTOR/bin/veltor.exe"
echo "binary" > "$c/Program Files (x86)/VELTOR/bin/veltor32.exe"
cd "$c"
/usr/lib/wine/wine64 reg add 'HKLM\SOFTWARE\VELTOR\Installation' /v VELTORLocation /d 'C:\Program Files\VELTOR' /f /reg:64 >/dev/null 2>&1
/usr/lib/wine/wine64 reg add 'HKLM\SOFTWARE\Tessamir\Installation' /f /reg:64 >/dev/null 2>&1

cp -f "$root/build/$arch/VELTORCleaner.exe" "$c/VELTORCleaner.exe"
if [ -z "$own_display" ]; then
    "$loader" 'C:\VELTORCleaner.exe'
else
    "$loader" 'C:\VELTORCleaner.exe' &
    for _ in $(seq 100); do
        xwininfo -root -tree 2>/dev/null | grep -q '"VELTOR Cleaner"' && break
        sleep 0.1
    done
    sleep 1
    import -window root "$demo/screenshot.png"
    echo "screenshot: $demo/screenshot.png"
fi
