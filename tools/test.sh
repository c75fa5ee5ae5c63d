#!/usr/bin/env bash
# Sets up the machine, builds the program and its tests, and runs every test
# under Wine. Exits non-zero when a build step or a test fails.
#
#   build/i686    the shipped 32-bit program, and its tests
#   build/x86_64  the same sources built as 64-bit programs: the tests of this
#                 build run where the kernel cannot run 32-bit code
. "$(dirname "$0")/preamble.sh"
# One answer for the whole run, from a 32-bit program actually started; every
# 32-bit test checks that its own start agrees with it (tools/wine-run).
export VELTOR_32BIT_MODE=$mode32 VELTOR_32BIT_HANDLER=$handler32
echo "== $(describe_thirty_two_bit_mode)"
# The 64-bit tree checks the resources of the shipped 32-bit program.
for arch in i686 x86_64; do
    shipped=
    [ "$arch" = x86_64 ] && shipped="$root/build/i686/VELTORCleaner.exe"
    configure_tree "$arch" -DVELTOR_TESTS=ON -DVELTOR_SHIPPED_EXE="$shipped"
    cmake --build "build/$arch"
done
bash tools/check-exe.sh build/i686/VELTORCleaner.exe gui
bash tools/check-exe.sh build/i686/VELTORCleanerCli.exe console
bash tools/check-reproducible.sh build/i686/VELTORCleaner.exe build/i686/VELTORCleanerCli.exe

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
    awk '/ Testing: / { name = ($3 ~ /^e2e\./) ? $3 : "" }
         name && /^\[  PASSED  \] [0-9]+ test/ { print "   " name ": " $4 " scenarios passed"; name = "" }' \
        "build/$1/Testing/Temporary/LastTest.log" 2>/dev/null || true
}
# What each test program ran, as tools/wine-run counted it from its output.
run_counts() {
    awk '/ Testing: / { name = $3 }
         name && /^wine-run: .* tests ran, / { sub(/^wine-run: [^:]*: /, ""); sub(/\r$/, ""); print "   " name ": " $0; name = "" }' \
        "build/$1/Testing/Temporary/LastTest.log" 2>/dev/null || true
}
for arch in i686 x86_64; do
    echo "== tests of build/$arch ($(cat "build/$arch/ctest.seconds") s)"
    run_counts "$arch"
    e2e_counts "$arch"
    cat "build/$arch/ctest.log"
done

# A green run must have run the program that ships: the shipped 32-bit build's
# tests passed, not skipped. Only the 32-bit-prefix tests may be skipped, and
# only where such a prefix cannot be made (under emulation).
outcome() {
    sed -n "s/^ *[0-9]*\/[0-9]* Test *#[0-9]*: $2 \.* *\**\([A-Za-z]*\).*/\1/p" "build/$1/ctest.log" | head -n1 || true
}
required=(i686:unit.wow64 i686:host.wow64 i686:e2e.wow64 i686:resources
          x86_64:unit.win64 x86_64:host.win64 x86_64:e2e.win64 x86_64:resources)
optional=(i686:unit.win32 i686:host.win32 i686:e2e.win32)
if [ "$mode32" = native ]; then
    required+=("${optional[@]}")
    optional=()
fi
# A test that passed must also show what it ran (tools/wine-run fails a run
# of no test, or with a skip it did not allow).
counted() {
    run_counts "$1" | grep -q "^   $2: [0-9]* tests ran, "
}
for entry in "${required[@]}"; do
    result=$(outcome "${entry%%:*}" "${entry#*:}")
    if [ "$result" != Passed ]; then
        echo "FAILED: ${entry#*:} of build/${entry%%:*} did not pass (${result:-not run}); the shipped program must be tested here" >&2
        status=1
    elif ! counted "${entry%%:*}" "${entry#*:}"; then
        echo "FAILED: ${entry#*:} of build/${entry%%:*} passed without showing how many tests it ran" >&2
        status=1
    fi
done
for entry in "${optional[@]}"; do
    result=$(outcome "${entry%%:*}" "${entry#*:}")
    if [ "$result" = Skipped ]; then
        echo "skipped: ${entry#*:} of build/${entry%%:*}: a 32-bit Wine prefix cannot be made where 32-bit code runs only through an emulator"
    elif [ "$result" != Passed ]; then
        echo "FAILED: ${entry#*:} of build/${entry%%:*} did not pass (${result:-not run})" >&2
        status=1
    fi
done
if [ "$mode32" = none ]; then
    echo "FAILED: this machine could not be made to run 32-bit x86 code, so the shipped program was not tested" >&2
    status=1
fi
exit $status
