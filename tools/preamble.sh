# Sourced first by tools/run.sh, tools/test.sh and tools/bench.sh: the project's
# root as the working folder (root), the machine set up, and how it runs the
# shipped 32-bit program (mode32 and handler32, see tools/platform.sh).
#
#   configure_tree ARCH [CMAKE-OPTIONS...]  configures build/ARCH, a Release
#                                           build with the mingw-w64 toolchain
#                                           for ARCH (i686 or x86_64)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash tools/setup.sh
. tools/platform.sh
probe_thirty_two_bit

configure_tree() {
    local arch=$1
    shift
    cmake -S . -B "build/$arch" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" "$@" >/dev/null
}
