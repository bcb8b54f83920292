#!/usr/bin/env bash
# Makes the README's and the AppStream metainfo's screenshot of the main window:
# packaging/screenshots/vorn6-main-window.png. Builds the default preset, then runs vorn6 on
# a private Xvfb screen with the example studio in a configuration directory of its own,
# against vorn6-sim holding the example table, and takes the picture once the whole table
# has been read and the first route is selected.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target vorn6 vorn6-sim >/dev/null

bin=build/default
out=packaging/screenshots/vorn6-main-window.png
source tests/support/shell_support.sh
fail() {
    echo "error: $*" >&2
    for log in "$work"/*.out; do
        [ -f "$log" ] && { echo "--- $log"; cat "$log"; } >&2
    done
    exit 1
}

start_xvfb 800x700 || fail "Xvfb did not start"
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/system"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/vorn6"
cp examples/Vorn6.ini "$XDG_CONFIG_HOME/vorn6/"

entries=$(grep -c '^\[' examples/demo.vn6)
"$bin/sim/vorn6-sim" --table examples/demo.vn6 --link "$XDG_CONFIG_HOME/vorn6/vorn6-link" \
    --log "$work/sim.log" >"$work/sim.out" 2>&1 &
pids+=($!)
wait_for 10 test -e "$XDG_CONFIG_HOME/vorn6/vorn6-link" || fail "the simulator made no device"
"$bin/src/vorn6" >"$work/vorn6.out" 2>&1 &
pids+=($!)
wait_for 20 grep -qF "RawMap $((entries + 1))\\r\\n" "$work/sim.log" || fail "the table was not read"
wait_for 10 xdotool search --name '^Vorn Six$' || fail "no window titled Vorn Six"
window=$(xdotool search --name '^Vorn Six$' | head -n1)
# Let the last redraws of the reading settle.
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
mkdir -p "$(dirname "$out")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
echo "$out: ${WIDTH}x${HEIGHT}"
