#!/usr/bin/env bash
# The built configurator as an operator drives it: a program directory of its own with the
# example studio's Vorn6.ini, a private Xvfb screen, vorn6-sim holding the example table,
# and only xdotool's keyboard and mouse. A start reads the version and the whole table;
# routes made from the keyboard reach the device; "Save" through the real file dialog writes
# the device's table; a second start is refused with its message; the device pulled in the
# middle of a "Refresh" leaves the program running with "Comm Error!"; "X" ends it.
# Screenshots of every step are kept in OUTPUT_DIR.
# Usage: end_to_end.sh VORN6 VORN6_SIM OUTPUT_DIR. Exits 77 (skipped) without Xvfb.
set -euo pipefail
app=$(realpath "$1")
sim=$(realpath "$2")
out=$(realpath "$3")
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

source "$(dirname "$0")/../support/shell_support.sh"
need_tools Xvfb xdotool import convert compare

fail() {
    echo "FAIL: $*"
    import -window root "$out/end_to_end_failure.png" 2>/dev/null || true
    for log in "$work"/*.out "$work"/sim.log "$work"/sim.dump; do
        [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
    done
    exit 1
}

# The simulator's log: one received line a row, escaped ("Map 1 3 2 3\r\n").
mark=0
mark_log() { mark=$(wc -l <"$work/sim.log"); }
lines_since_mark() { tail -n +$((mark + 1)) "$work/sim.log" | cut -f2; }
received_since_mark() { lines_since_mark | grep -qxF "$1"; }
# The device's table in file form, CR LF after every record, from the simulator's model.
device_table() { sed -n 's/^entry \(.*\)$/\1\r/p' "$work/sim.dump"; }
saved_is_device_table() { [ -s "$1" ] && device_table | cmp -s - "$1"; }
ended() { ! kill -0 "$1"; }
box_gone() { ! xdotool search --name "^$1\$" >/dev/null; }

# Screen pictures of the main window, at the places of its controls (frm_vorn6_main.cpp).
shot() { import -window root "$out/end_to_end_$1.png" || fail "no screenshot $1"; }
crop() { import -window "$main_window" -crop "$1" +repage "$2"; }
# Pixels in the error label's text colour: none while the label is empty.
error_text_pixels() {
    crop 222x24+160+38 "$work/error.png" &&
        convert "$work/error.png" -fuzz 20% -fill white -opaque 'rgb(255,196,92)' -fill black +opaque white \
            -format '%[fx:round(mean*w*h)]' info:
}
error_label_shows_text() { [ "$(error_text_pixels)" -gt 30 ]; }
# The output channel readout, which follows the output list's selection.
channel_readout_changed() {
    crop 40x20+200+408 "$work/channel_after.png" &&
        [ "$(compare -metric AE "$work/channel_before.png" "$work/channel_after.png" null: 2>&1 || true)" != 0 ]
}
# Clicks at a place of the main window (createControls), from where the window stands on the screen.
click() { click_in "$main_window" "$@"; }
keys() {
    xdotool windowfocus --sync "$main_window"
    xdotool key --delay 100 "$@"
}

start_xvfb 1024x768 || fail "Xvfb did not start"
# The single-instance lock and the file dialog's history stay inside this run.
export XDG_RUNTIME_DIR="$work/run"
export XDG_CONFIG_HOME="$work/config"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
cd "$work"

make_program_dir "$app" "$examples/Vorn6.ini"
entries=$(grep -c '^\[' "$examples/demo.vn6")

# Each entry of a table reading answers after 100 ms, so that the device can be pulled
# while a reading is under way.
"$sim" --table "$examples/demo.vn6" --link "$prog/vorn6-link" --log "$work/sim.log" --dump "$work/sim.dump" \
    --delay 100 --only RawMap >"$work/sim.out" 2>&1 &
sim_pid=$!
pids+=("$sim_pid")
wait_for 10 test -e "$prog/vorn6-link" || fail "the simulator made no device"

# Start-up: online, the version, and the whole table up to the answer after its last entry.
"$prog/vorn6" >"$work/first.out" 2>&1 &
first=$!
pids+=("$first")
wait_for 20 xdotool search --name '^Vorn Six$' || fail "no window titled Vorn Six"
main_window=$(xdotool search --name '^Vorn Six$' | head -n1)
wait_for 10 received_since_mark 'VER\r\n' || fail "the version was not asked for"
wait_for 20 received_since_mark "RawMap $((entries + 1))\\r\\n" || fail "the table was not read to its end"
[ "$(lines_since_mark | grep '^RawMap')" = "$(seq -f 'RawMap %g\r\n' 1 $((entries + 1)))" ] ||
    fail "the table was not read entry after entry"
shot 1_online

# Routes from the keyboard: Right picks the next input for the selected output and Enter
# routes it, twice; then numbers typed into the "Mapping" box, each with Enter.
mark_log
keys Right Return Right Return
click 140 452
keys 9 Return 1 0 Return
routes='Map 1 1 1 1\r\n
Map 1 2 1 2\r\n
Map 1 3 2 3\r\n
Map 1 4 2 4\r\n'
wait_for 10 received_since_mark 'Map 1 4 2 4\r\n' || fail "the typed routes did not reach the device"
[ "$(lines_since_mark)" = "$routes" ] || fail "the keyboard sent other lines than its four routes"
grep -qxF 'entry [1][3][2][3][1][0][0][0]' "$work/sim.dump" || fail "the device does not hold output 3's route"
grep -qxF 'entry [1][4][2][4][1][0][0][0]' "$work/sim.dump" || fail "the device does not hold output 4's route"
shot 2_routed

# "Save": the path typed into the real file dialog; the file holds the device's table.
saved="$work/saved.vn6"
mark_log
click 92 487
wait_for 10 xdotool search --name '^Save Tally Matrix to File$' || fail "Save opened no file dialog"
dialog=$(xdotool search --name '^Save Tally Matrix to File$' | head -n1)
shot 3_save_dialog
xdotool windowfocus --sync "$dialog"
xdotool type --delay 10 "$saved"
xdotool key Return
wait_for 20 saved_is_device_table "$saved" || fail "the saved file is not the device's table"
xdotool search --name '^Save Tally Matrix to File$' && fail "the file dialog stayed open"
received_since_mark "RawMap $((entries + 1))\\r\\n" || fail "Save did not read the table from the device"
[ "$(wc -l <"$saved")" -eq "$entries" ] || fail "the saved file lacks entries"

# A second start is refused with its message and ends; the first goes on, the device untouched.
mark_log
"$prog/vorn6" >"$work/second.out" 2>&1 &
second=$!
pids+=("$second")
wait_for 10 xdotool search --name '^Application Error$' || fail "the second start showed no Application Error box"
shot 4_second_start
box=$(xdotool search --name '^Application Error$' | head -n1)
xdotool windowfocus --sync "$box"
xdotool key Return
wait_for 10 ended "$second" || fail "the second start did not end after its message"
wait "$second" || fail "the second start ended with an error"
kill -0 "$first" || fail "the first instance ended too"
[ -z "$(lines_since_mark)" ] || fail "the second start talked to the device"

# The device pulled during "Refresh": the reading ends, "Comm Error!" shows, a box says the
# table is incomplete, the program keeps its window and its keyboard.
[ "$(error_text_pixels)" -eq 0 ] || fail "the error label is not empty before the reading"
mark_log
click 513 452
wait_for 10 received_since_mark 'RawMap 2\r\n' || fail "Refresh did not read the table"
kill "$sim_pid"
wait "$sim_pid" 2>/dev/null || true
received_since_mark "RawMap $((entries + 1))\\r\\n" && fail "the reading ended before the device was pulled"
wait_for 10 error_label_shows_text || fail "no Comm Error! after the device was pulled"
wait_for 10 xdotool search --name '^Table Incomplete$' || fail "no Table Incomplete box after the device was pulled"
shot 5_device_pulled
box=$(xdotool search --name '^Table Incomplete$' | head -n1)
xdotool windowfocus --sync "$box"
xdotool key Return
wait_for 10 box_gone 'Table Incomplete' || fail "the Table Incomplete box did not close"
shot 5b_rows_not_read
kill -0 "$first" || fail "the program ended when the device was pulled"
[ "$(xdotool search --name '^Vorn Six$' | head -n1)" = "$main_window" ] || fail "the main window went away"
[ "$(xdotool getwindowname "$main_window")" = "Vorn Six" ] || fail "the main window changed its title"
crop 40x20+200+408 "$work/channel_before.png"
click 150 105
keys Down Down
wait_for 10 channel_readout_changed || fail "the output keys do nothing after the device was pulled"
shot 6_keys_after_pull

# "X" at the right of the status bar ends the program.
click 544 49
wait_for 10 ended "$first" || fail "X did not end the program"
wait "$first" || fail "the program ended with an error after X"
echo "end to end: start-up, keyboard routes, Save, second start, pulled device and X passed"
