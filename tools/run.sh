#!/usr/bin/env bash
# Sets up the machine, builds VELTOR Cleaner and runs it in a throwaway Wine
# prefix (build/demo/prefix) that holds a sample VELTOR installation. The
# prefix is made afresh when missing and the sample is laid anew on every run;
# your own Wine prefix is never touched.
#
# With a display (DISPLAY set) the dialog opens there. Without one, the program
# runs on a virtual display; once its dialog is up and drawn a screenshot is
# written to build/demo/screenshot.png and the program is ended. If the dialog
# never appears, it says so and exits non-zero.
#
#   --kept  a sample whose registered locations are folders the program keeps:
#           the user's Documents, and a link at the end of a long path; the
#           summary names both, with why. Without a display, a second
#           screenshot shows the status box scrolled to its end
#           (build/demo/screenshot-end.png).
kept=
case "${1:-}" in
    --kept) kept=1 ;;
    "") ;;
    *) echo "usage: bash tools/run.sh [--kept]" >&2; exit 2 ;;
esac
. "$(dirname "$0")/preamble.sh"
. tools/prefix.sh
# The shipped program is 32-bit. Where 32-bit code runs only under qemu-i386
# emulation it is still the one that runs, slowly; where it cannot run at all,
# the 64-bit build of the same sources stands in for it.
mode=$mode32
echo "$(describe_thirty_two_bit_mode)"
patience=60
case "$mode" in
    native) arch=i686; loader=/usr/lib/wine/wine ;;
    emulated)
        arch=i686; loader=/usr/lib/wine/wine; patience=600
        echo "starting the 32-bit program under emulation; this takes about a minute" ;;
    *)
        arch=x86_64; loader=/usr/lib/wine/wine64
        echo "note: this machine cannot run 32-bit x86 code; running the 64-bit build of the program instead" ;;
esac
configure_tree "$arch"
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
cut_prefix_from_machine "$WINEPREFIX"
c="$WINEPREFIX/drive_c"

# The sample installation: both registry keys, the installation base and the program folders.
mkdir -p "$c/ProgramData/Dravenhal/VELTOR/InstallShell/Setup" "$c/ProgramData/Dravenhal/Licenses" \
         "$c/Program Files/VELTOR/bin" "$c/Program Files (x86)/VELTOR/bin"
echo "setup log" > "$c/ProgramData/Dravenhal/VELTOR/InstallShell/Setup/setup.log"
echo "licence" > "$c/ProgramData/Dravenhal/Licenses/veltor.lic"
echo "binary" > "$c/Program Files/VELTOR/bin/veltor.exe"
echo "binary" > "$c/Program Files (x86)/VELTOR/bin/veltor32.exe"
cd "$c"
location='C:\Program Files\VELTOR'
legacy_location=
if [ -n "$kept" ]; then
    # Locations the guard keeps: a user's Documents, and a link at the end of a long path.
    user=$(ls "$c/users" | grep -vx Public | head -n1)
    location="C:\\users\\$user\\Documents"
    long="VELTOR Samples/Customer Installations/Northern Region Offices/Shared Program Folder"
    rm -rf "$c/VELTOR Samples"
    mkdir -p "$c/$(dirname "$long")" "$c/VELTOR Samples/Program Behind the Link"
    ln -s "$c/VELTOR Samples/Program Behind the Link" "$c/$long"
    legacy_location="C:\\${long//\//\\}"
fi
/usr/lib/wine/wine64 reg add 'HKLM\SOFTWARE\VELTOR\Installation' /v VELTORLocation /d "$location" /f /reg:64 >/dev/null 2>&1
/usr/lib/wine/wine64 reg delete 'HKLM\SOFTWARE\Tessamir' /f /reg:64 >/dev/null 2>&1 || true
if [ -n "$legacy_location" ]; then
    /usr/lib/wine/wine64 reg add 'HKLM\SOFTWARE\Tessamir\Installation' /v VELTORLocation /d "$legacy_location" /f /reg:64 >/dev/null 2>&1
else
    /usr/lib/wine/wine64 reg add 'HKLM\SOFTWARE\Tessamir\Installation' /f /reg:64 >/dev/null 2>&1
fi

cp -f "$root/build/$arch/VELTORCleaner.exe" "$c/VELTORCleaner.exe"
if [ -z "$own_display" ]; then
    "$loader" 'C:\VELTORCleaner.exe'
else
    "$loader" 'C:\VELTORCleaner.exe' &
    # Wait for the dialog's window, then until its contents are drawn: its
    # area in more than one colour, and the same in two captures a second
    # apart (Wine may paint the frame before the controls).
    # The status box lies at (161, 33) in dialog units, 261 by 71: its middle
    # is about (290, 68) of them; a dialog unit of the dialog's 8-point font
    # is 6/4 by 13/8 pixels here. The wheel scrolls it to its end.
    scroll_status_box_to_end() {
        local window=$1 out=$2 x y
        read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
        xdotool mousemove $((x + 290 * 6 / 4)) $((y + 68 * 13 / 8)) click --repeat 20 --delay 50 5
        sleep 2
        import -window root "$out"
        echo "screenshot: $out"
    }
    shot="$demo/screenshot.png"
    probe="$demo/probe.png"
    last="$demo/probe-last.png"
    rm -f "$shot" "$last"
    window=
    for _ in $(seq "$patience"); do
        window=$(xwininfo -root -tree 2>/dev/null | awk '/"VELTOR Cleaner"/ {print $1; exit}')
        if [ -n "$window" ] && import -window "$window" "$probe" 2>/dev/null &&
           [ "$(convert "$probe" -format %k info: 2>/dev/null || echo 0)" -gt 1 ]; then
            if [ -s "$last" ] && [ "$(compare -metric AE "$probe" "$last" null: 2>&1 || true)" = 0 ]; then
                import -window root "$shot"
                [ -n "$kept" ] && scroll_status_box_to_end "$window" "$demo/screenshot-end.png"
                break
            fi
            mv -f "$probe" "$last"
        else
            rm -f "$last"
        fi
        sleep 1
    done
    rm -f "$last"
    rm -f "$probe"
    if [ ! -s "$shot" ]; then
        echo "run: the dialog of VELTOR Cleaner did not appear within ${patience} s; no screenshot taken" >&2
        exit 1
    fi
    echo "screenshot: $shot"
fi
