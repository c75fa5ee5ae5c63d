# Sourced by the scripts in tools/: start_virtual_display starts Xvfb on a free
# display number, exports DISPLAY and sets xvfb_pid; the caller kills it.
start_virtual_display() {
    local size=${1:-1280x1024x24}
    local display_file
    display_file=$(mktemp)
    Xvfb -displayfd 8 -nolisten tcp -screen 0 "$size" 8>"$display_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$display_file")"
    rm -f "$display_file"
}
