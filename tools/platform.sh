# Sourced by the scripts in tools/: how this machine runs the shipped 32-bit program.
#   thirty_two_bit_mode  prints "native", "emulated" (qemu-i386 through the
#                        binfmt_misc entry that tools/setup.sh registers) or "none"
thirty_two_bit_mode() {
    if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
        echo none
    elif [ "$(head -n1 /proc/sys/fs/binfmt_misc/veltor-i386 2>/dev/null)" = enabled ]; then
        echo emulated
    else
        echo native
    fi
}
