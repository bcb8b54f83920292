#!/usr/bin/env bash
# The built configurator in a program directory of its own, on a private Xvfb screen,
# against vorn6-sim: a start reads the version and the table, a second start is refused
# with its message, a screenshot of the main window is kept, and "X" ends the program.
# Usage: end_to_end.sh VORN6 VORN6_SIM OUTPUT_DIR. Exits 77 (skipped) without Xvfb.
set -euo pipefail
app=$1
sim=$2
out=$3

for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for log in "$work"/*.out "$work"/sim.log; do
        [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
    done
    exit 1
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.out" 2>&1 &
pids+=($!)
wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
# The X keyboard library copies names with strndup from buffers without a terminator,
# which is correct but trips the sanitizer's strict string checks.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

prog="$work/program"
mkdir "$prog"
cp "$app" "$prog/vorn6"
cat >"$prog/Vorn6.ini" <<'INI'
[VornSix]
System=End To End
CommPort=1
CommDevice=vorn6-link
EnabledUnits=1,2
Output 1=Camera 1,1,1
Output 2=Camera 2,1,2
Output 3=Monitor,2,1
Input 1=PGM 1,1,1
Input 2=PGM 2,1,2
INI
printf '%s\r\n' '[1][1][1][1][1][0][0][0]' '[1][2][1][2][1][0][0][0]' >"$work/table.vn6"

"$sim" --table "$work/table.vn6" --link "$prog/vorn6-link" --log "$work/sim.log" >"$work/sim.out" 2>&1 &
pids+=($!)
wait_for 100 test -e "$prog/vorn6-link" || fail "the simulator made no device"

"$prog/vorn6" >"$work/first.out" 2>&1 &
first=$!
pids+=("$first")
wait_for 200 xdotool search --name '^Vorn Six$' || fail "no window titled Vorn Six"
main_window=$(xdotool search --name '^Vorn Six$' | head -n1)
wait_for 100 grep -q 'VER\\r\\n' "$work/sim.log" || fail "the version was not asked for"
wait_for 150 grep -q 'RawMap' "$work/sim.log" || fail "the table was not read"
sleep 1
import -window root "$out/end_to_end_main_window.png" || fail "no screenshot"
lines_before=$(wc -l <"$work/sim.log")

"$prog/vorn6" >"$work/second.out" 2>&1 &
second=$!
pids+=("$second")
wait_for 100 xdotool search --name '^Application Error$' || fail "the second start showed no Application Error box"
box=$(xdotool search --name '^Application Error$' | head -n1)
xdotool windowfocus --sync "$box" key Return
wait_for 100 bash -c "! kill -0 $second" || fail "the second start did not end after its message"
wait "$second" || fail "the second start ended with an error"
kill -0 "$first" || fail "the first instance ended too"
[ "$(wc -l <"$work/sim.log")" -eq "$lines_before" ] || fail "the second start talked to the device"

# "X" at the right of the status bar ends the program.
eval "$(xdotool getwindowgeometry --shell "$main_window")"
xdotool mousemove --sync $((X + 544)) $((Y + 49)) click 1
wait_for 100 bash -c "! kill -0 $first" || fail "X did not end the program"
wait "$first" || fail "the program ended with an error after X"
echo "end to end: start, second start and X passed"
