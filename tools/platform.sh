# Sourced by the scripts in tools/: how this machine runs the shipped 32-bit
# program, decided from what happens when a 32-bit program is started, never
# from the name of a binfmt_misc entry.
#
#   probe_thirty_two_bit  sets mode32 to "native" (the kernel runs 32-bit x86
#                         code itself), "emulated" (the kernel hands it to an
#                         x86-64 program, such as qemu-i386, registered with
#                         binfmt_misc under whatever name) or "none", and
#                         handler32 to the program that ran it
#   thirty_two_bit_mode   prints mode32
#   describe_thirty_two_bit_mode  prints it as a sentence
#   elf_class FILE        prints 32 or 64 for an ELF file, nothing otherwise
#
# VELTOR_32BIT_MODE, when set (tools/test.sh sets it for the whole run), is
# taken as the answer instead of probing again.

elf_class() {
    case "$(od -An -tx1 -j4 -N1 "$1" 2>/dev/null | tr -d ' \n')" in
        01) echo 32 ;;
        02) echo 64 ;;
    esac
}

# A static 32-bit x86 ELF program of 107 bytes that sleeps up to five seconds
# (nanosleep) and exits: long enough to see which program the kernel ran.
write_thirty_two_bit_probe() {
    python3 - "$1" <<'EOF'
import struct, sys
base = 0x08048000
code_at = 52 + 32
code = bytes.fromhex("b8a2000000")          # mov eax, 162 (nanosleep)
code += b"\xbb" + struct.pack("<I", 0)       # mov ebx, timespec (patched below)
code += bytes.fromhex("31c9cd80")            # xor ecx, ecx; int 0x80
code += bytes.fromhex("b80100000031dbcd80")  # mov eax, 1 (exit); xor ebx, ebx; int 0x80
timespec_at = code_at + len(code)
code = code[:6] + struct.pack("<I", base + timespec_at) + code[10:]
body = code + struct.pack("<II", 5, 0)
size = code_at + len(body)
header = b"\x7fELF\x01\x01\x01" + b"\x00" * 9
header += struct.pack("<HHIIIIIHHHHHH", 2, 3, 1, base + code_at, 52, 0, 0, 52, 32, 1, 0, 0, 0)
program = struct.pack("<IIIIIIII", 1, 0, base, base, size, size, 5, 0x1000)
with open(sys.argv[1], "wb") as f:
    f.write(header + program + body)
EOF
}

probe_thirty_two_bit() {
    handler32=
    if [ -n "${VELTOR_32BIT_MODE:-}" ]; then
        mode32=$VELTOR_32BIT_MODE
        handler32=${VELTOR_32BIT_HANDLER:-}
        return 0
    fi
    mode32=none
    # Wine's 32-bit loader must start, however the machine runs it.
    /usr/lib/wine/wine --version >/dev/null 2>&1 || return 0
    local dir probe pid exe shell_exe
    dir=$(mktemp -d)
    probe="$dir/probe32"
    if ! write_thirty_two_bit_probe "$probe" || ! chmod +x "$probe"; then
        rm -rf "$dir"
        return 0
    fi
    shell_exe=$(readlink "/proc/$$/exe")
    "$probe" 2>/dev/null &
    pid=$!
    # Until the child has become the program the kernel chose for the probe.
    for _ in $(seq 250); do
        exe=$(readlink "/proc/$pid/exe" 2>/dev/null || true)
        [ -n "$exe" ] && [ "$exe" != "$shell_exe" ] && break
        exe=
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.02
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$dir"
    [ -n "$exe" ] || return 0
    handler32=$exe
    if [ "$exe" = "$probe" ] || [ "$(elf_class "$exe")" = 32 ]; then
        mode32=native
        handler32=kernel
    else
        mode32=emulated
    fi
}

thirty_two_bit_mode() {
    probe_thirty_two_bit
    echo "$mode32"
}

describe_thirty_two_bit_mode() {
    probe_thirty_two_bit
    case "$mode32" in
        native) echo "32-bit x86 code runs natively here (the kernel runs it itself)" ;;
        emulated) echo "32-bit x86 code runs here only through an emulator ($handler32, registered with binfmt_misc): slow" ;;
        *) echo "32-bit x86 code cannot run here (Wine's 32-bit loader does not start)" ;;
    esac
}
