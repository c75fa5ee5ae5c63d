#!/usr/bin/env bash
# Sets up the machine, builds the program and its tests, and runs every test
# under Wine. Exits non-zero when a build step or a test fails.
#
#   build/i686    the shipped 32-bit program, and its tests
#   build/x86_64  the same sources built as 64-bit programs: the tests of this
#                 build run where the kernel cannot run 32-bit code
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash tools/setup.sh
# The 64-bit tree checks the resources of the shipped 32-bit program.
for arch in i686 x86_64; do
    shipped=
    [ "$arch" = x86_64 ] && shipped="$root/build/i686/VELTORCleaner.exe"
    cmake -S . -B "build/$arch" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTOR_TESTS=ON \
        -DVELTOR_SHIPPED_EXE="$shipped" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" >/dev/null
    cmake --build "build/$arch"
done
bash tools/check-exe.sh build/i686/VELTORCleaner.exe

# One virtual display for the whole run.
. tools/virtual-display.sh
start_virtual_display
finish() {
    for prefix in build/*/wine/win64 build/*/wine/win32; do
        [ -d "$prefix" ] || continue
        WINEPREFIX="$root/$prefix" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
        WINEPREFIX="$root/$prefix" /usr/lib/wine/wineserver32 -k 2>/dev/null || true
    done
    kill "$xvfb_pid" 2>/dev/null || true
}
trap finish EXIT

# The two trees' tests side by side, each reporting how long it took; under
# CPU emulation the 32-bit tree is the long one.
run_tree() {
    local arch=$1 start=$SECONDS result=0
    (cd "build/$arch" && ctest --output-on-failure -j2) > "build/$arch/ctest.log" 2>&1 || result=1
    echo "$((SECONDS - start))" > "build/$arch/ctest.seconds"
    return $result
}
pids=()
for arch in i686 x86_64; do
    run_tree "$arch" & pids+=($!)
done
status=0
for i in 0 1; do
    wait "${pids[$i]}" || status=1
done
# How many scenarios each end-to-end run drove through the real dialog.
e2e_counts() {
    awk '/ Testing: e2e\./ { name = $3 }
         name && /^\[  PASSED  \] [0-9]+ test/ { print "   " name ": " $4 " scenarios passed"; name = "" }' \
        "build/$1/Testing/Temporary/LastTest.log" 2>/dev/null || true
}
for arch in i686 x86_64; do
    echo "== tests of build/$arch ($(cat "build/$arch/ctest.seconds") s)"
    e2e_counts "$arch"
    cat "build/$arch/ctest.log"
done
exit $status
