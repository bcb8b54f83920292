# Sourced by the shell tests and scripts/screenshot.sh: a scratch directory "$work" and the
# processes in "pids", both gone when the script ends, the tools a script needs, and waiting.

# Exits 77 (skipped) when one of the named tools is not installed.
need_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
            exit 77
        fi
    done
}

work=$(mktemp -d)
pids=()
# The last started ends first, each before the next: the program ends as a signal ends it
# (its serial lock removed) while its X screen and its device are still there; an X screen
# taken away first makes Qt exit at once and leave the lock in /run/lock.
cleanup() {
    local k
    for ((k = ${#pids[@]} - 1; k >= 0; k--)); do
        kill "${pids[k]}" 2>/dev/null || continue
        wait_for 5 ended_pid "${pids[k]}" || kill -KILL "${pids[k]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
ended_pid() { ! kill -0 "$1"; }
trap cleanup EXIT

# Waits up to $1 seconds for the command after it to succeed, looking every 50 ms.
wait_for() {
    local steps=$(($1 * 20)) i
    shift
    for ((i = 0; i < steps; i++)); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# A private X screen of $1 (WIDTHxHEIGHT) that the program draws on: DISPLAY names it and Qt
# uses it. Returns non-zero when Xvfb does not start.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.out" 2>&1 &
    pids+=($!)
    wait_for 10 test -s "$work/display" || return 1
    export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
    # The X keyboard library copies names with strndup from buffers without a terminator,
    # which is correct but trips the sanitizer's strict string checks.
    if [ -n "${ASAN_OPTIONS:-}" ]; then
        export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
    fi
}

# Clicks window $1 at $2, $3, counted from where the window stands on the screen.
click_in() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --sync $((X + $2)) $((Y + $3)) click 1
}

# The program $1 in a directory of its own, "$prog", with the configuration $2 whose device
# is the link "$prog/vorn6-link" (for vorn6-sim --link).
make_program_dir() {
    prog="$work/program"
    mkdir "$prog"
    cp "$1" "$prog/vorn6"
    # The window module stands beside the program, where vorn6 looks for it first.
    ln -s "$(dirname "$(realpath "$1")")/vorn6-window.so" "$prog/"
    sed "s|^CommDevice=.*|CommDevice=$prog/vorn6-link|" "$2" >"$prog/Vorn6.ini"
}
