#!/usr/bin/env bash
# The built program on a private 1024 x 600 Xvfb screen, at scale factor $4: the main
# window's panel inside the screen where it fits, its top-left corner in view where it does
# not; the unit status window and the console, opened by their keys, inside the screen.
# Usage: placement.sh VORN6 VORN6_SIM OUTPUT_DIR SCALE. Exits 77 (skipped) without Xvfb.
set -euo pipefail
app=$(realpath "$1")
sim=$(realpath "$2")
out=$(realpath "$3")
scale=$4
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

source "$(dirname "$0")/../support/shell_support.sh"
need_tools Xvfb xdotool import

fail() {
    echo "FAIL: $*"
    import -window root "$out/placement_${scale}_failure.png" 2>/dev/null || true
    for log in "$work"/*.out; do
        [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
    done
    exit 1
}

start_xvfb 1024x600 || fail "Xvfb did not start"
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" QT_SCALE_FACTOR="$scale"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
make_program_dir "$app" "$examples/Vorn6.ini"
"$sim" --table "$examples/demo.vn6" --link "$prog/vorn6-link" --log "$work/sim.log" >"$work/sim.out" 2>&1 &
pids+=($!)
wait_for 10 test -e "$prog/vorn6-link" || fail "the simulator made no device"
"$prog/vorn6" >"$work/vorn6.out" 2>&1 &
pids+=($!)
entries=$(grep -c '^\[' "$examples/demo.vn6")
wait_for 30 grep -qF "RawMap $((entries + 1))\\r\\n" "$work/sim.log" || fail "the table was not read"
main=$(xdotool search --name '^Vorn Six$' | head -n1)

# A window's X, Y, WIDTH and HEIGHT on the screen, in pixels.
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }
# The panel of the main window, at the scale: x 43 to 563, y 29 to 568 of the window.
geometry "$main"
left=$(awk -v x="$X" -v s="$scale" 'BEGIN { printf "%d", x + 43 * s }')
top=$(awk -v y="$Y" -v s="$scale" 'BEGIN { printf "%d", y + 29 * s }')
right=$(awk -v x="$X" -v s="$scale" 'BEGIN { printf "%d", x + 564 * s }')
bottom=$(awk -v y="$Y" -v s="$scale" 'BEGIN { printf "%d", y + 569 * s }')
echo "scale $scale: panel $left,$top to $right,$bottom"
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] || fail "the panel's top-left corner $left,$top is off the screen"
[ "$right" -le 1024 ] || fail "the panel reaches past the right edge to $right"
panel_height=$(awk -v s="$scale" 'BEGIN { printf "%d", 540 * s }')
if [ "$panel_height" -le 600 ]; then
    [ "$bottom" -le 600 ] || fail "the panel reaches past the lower edge to $bottom"
else
    [ "$top" -le 1 ] || fail "a panel taller than the screen starts at $top, not at its top"
fi
import -window root "$out/placement_${scale}_main.png"

inside() {
    local name=$1
    wait_for 10 xdotool search --name "^$name\$" || fail "no window $name"
    geometry "$(xdotool search --name "^$name\$" | head -n1)"
    echo "scale $scale: $name at $X,$Y, $WIDTH x $HEIGHT"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 600 ] ||
        fail "$name at $X,$Y, $WIDTH x $HEIGHT lies outside the screen"
}
xdotool windowfocus --sync "$main"
xdotool key --delay 100 alt+u
inside "Unit Status"
xdotool windowfocus --sync "$main"
xdotool key --delay 100 alt+v
inside "Vorn 6 Advanced Config"
import -window root "$out/placement_${scale}_windows.png"
