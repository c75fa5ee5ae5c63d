#!/usr/bin/env bash
# Installs the cross tool chains, Wine and the virtual display from Debian's
# packages. Idempotent: installs only what is missing. Run as root.
#
# Where the kernel cannot run 32-bit x86 code (some virtual machines' kernels
# are built without it), 32-bit programs, Wine's 32-bit loader among them, are
# handed to Debian's qemu user-mode emulator through binfmt_misc, so that the
# shipped 32-bit program can still be tested, slowly.
set -euo pipefail

packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 xvfb xauth
          cmake ninja-build googletest python3 imagemagick x11-utils xdotool)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

install_missing() {
    local missing=()
    for p in "$@"; do
        installed "$p" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_missing "${packages[@]}"

. "$(dirname "$0")/platform.sh"
probe_thirty_two_bit
if [ "$mode32" = none ]; then
    install_missing qemu-user-static
    binfmt=/proc/sys/fs/binfmt_misc
    [ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || true
    if [ -e "$binfmt/register" ] && [ ! -e "$binfmt/veltor-i386" ]; then
        # 32-bit little-endian ELF executables and shared objects for i386; F: the
        # emulator is opened now, so it also serves inside other mount namespaces.
        printf '%s' ':veltor-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
            > "$binfmt/register" 2>/dev/null || true
    fi
    probe_thirty_two_bit
fi
echo "setup: $(describe_thirty_two_bit_mode)"
