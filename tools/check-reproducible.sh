#!/usr/bin/env bash
# check-reproducible.sh SHIPPED.exe...: builds the shipped programs again from
# a copy of the sources in another folder, fails unless each is the same
# bytes as its second build, and prints each program's SHA-256.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
# The project's own files, as they stand in the work tree, and nothing built.
(cd "$root" && git ls-files -z | xargs -0 cp --parents -t "$again")
mkdir -p "$again/src"
(cd "$again" && find . -mindepth 1 -maxdepth 1 ! -name src -exec mv -t src {} +)
cmake -S "$again/src" -B "$again/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTOR_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$again/src/cmake/mingw-i686.cmake" >/dev/null
for exe in "$@"; do
    shipped=$(realpath "$exe")
    name=$(basename "$shipped")
    cmake --build "$again/build" --target "${name%.exe}" >/dev/null
    if ! cmp -s "$shipped" "$again/build/$name"; then
        echo "FAILED: two builds of the same sources differ: $shipped and a build in another folder" >&2
        exit 1
    fi
    echo "reproducible: a second build from another folder is the same; SHA-256 $(sha256sum "$shipped" | cut -d' ' -f1)  $name"
done
