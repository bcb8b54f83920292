#!/usr/bin/env bash
# The built configurator ended by a signal, as a service manager or a logout ends it: vorn6
# in a program directory of its own, online to vorn6-sim holding the example table, gets
# the signal; it must exit 0 with the serial port's lock file and the single-instance lock
# removed. Cases:
#   TERM, INT, HUP     the signal once the start-up has read the whole table (offscreen)
#   TERM_while_reading the signal in the middle of the start-up's table reading (offscreen)
#   TERM_unsaved       under Xvfb: the operator goes offline and changes a route, "X" asks
#                      about it and is cancelled, then the signal: the unsaved table is in a
#                      recovery file named on stderr
#   TERM_latched       under Xvfb: the operator latches output 1, then the signal: the test
#                      is ended on the device ("Res", "MapEnab") before the program ends
#   TERM_undo          under Xvfb: Load Differences of eleven routes, then its undo; the
#                      signal in the middle ends the program after the route in flight
# Usage: signal_end.sh VORN6 VORN6_SIM OUTPUT_DIR CASE. Exits 77 (skipped) without Xvfb for
# TERM_unsaved, TERM_latched and TERM_undo.
set -euo pipefail
app=$(realpath "$1")
sim=$(realpath "$2")
out=$(realpath "$3")
case_name=$4
examples=$(cd "$(dirname "$0")/../../examples" && pwd)

source "$(dirname "$0")/../support/shell_support.sh"
unsaved=false
[ "$case_name" = TERM_unsaved ] && unsaved=true
latched=false
[ "$case_name" = TERM_latched ] && latched=true
undo=false
[ "$case_name" = TERM_undo ] && undo=true
if $unsaved || $latched || $undo; then
    need_tools Xvfb xdotool import
fi

fail() {
    echo "FAIL ($case_name): $*"
    for log in "$work"/*.out "$work"/*.err; do
        [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
    done
    exit 1
}

lines() { cut -f2 "$work/sim.log"; }
# At least $2 lines received that start with $1.
received_count() { [ "$(lines | grep -c "^$1")" -ge "$2" ]; }
# Presses the key $1 until the command after it succeeds, up to five times: a key that comes
# while the window is still busy with the last answer is dropped, as it should be.
press_until() {
    local key=$1
    shift
    for _ in 1 2 3 4 5; do
        xdotool key "$key"
        wait_for 2 "$@" && return 0
    done
    return 1
}
compare_closed() { ! xdotool search --name '^Compare with File$'; }
# grep reads to the end: a pipe cut short would fail under pipefail.
received() { lines | grep -xF "$1" >/dev/null; }
ended() { ! kill -0 "$1"; }

# QSerialPort's lock file: "LCK.." and the device path with "/" as "_", in the first lock
# folder of the system that exists.
lock_name="LCK..$(tr / _ <<<"$work/program/vorn6-link")"
serial_locks() {
    for dir in /var/lock /etc/locks /var/spool/locks /var/spool/uucp /tmp /var/lock/lockdev /run/lock; do
        [ -e "$dir/$lock_name" ] && echo "$dir/$lock_name"
    done
    return 0
}
instance_lock="$work/run/vorn-six.lock"

export XDG_RUNTIME_DIR="$work/run"
export XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
cd "$work"
make_program_dir "$app" "$examples/Vorn6.ini"
entries=$(grep -c '^\[' "$examples/demo.vn6")

sim_args=(--table "$examples/demo.vn6" --link "$prog/vorn6-link" --log "$work/sim.log" --dump "$work/sim.dump")
signal=${case_name%%_*}
if [ "$case_name" = TERM_while_reading ]; then
    # Each entry answers after 100 ms: the reading is under way when the signal comes.
    sim_args+=(--delay 100 --only RawMap)
elif $undo; then
    # Each route answers after 100 ms: the undo is under way when the signal comes.
    sim_args+=(--delay 100 --only Map)
fi
"$sim" "${sim_args[@]}" >"$work/sim.out" 2>&1 &
pids+=($!)
wait_for 10 test -e "$prog/vorn6-link" || fail "the simulator made no device"

if $unsaved || $latched || $undo; then
    start_xvfb 1024x768 || fail "Xvfb did not start"
else
    export QT_QPA_PLATFORM=offscreen
fi

"$prog/vorn6" >"$work/vorn6.out" 2>"$work/vorn6.err" &
app_pid=$!
pids+=("$app_pid")
if [ "$case_name" = TERM_while_reading ]; then
    wait_for 20 received 'RawMap 3\r\n' || fail "the start-up did not read the table"
else
    wait_for 20 received "RawMap $((entries + 1))\\r\\n" || fail "the start-up did not read the whole table"
fi
[ -n "$(serial_locks)" ] || fail "no lock file for the serial port while running"
[ -e "$instance_lock" ] || fail "no single-instance lock while running"

if $unsaved; then
    wait_for 20 xdotool search --name '^Vorn Six$' || fail "no window titled Vorn Six"
    main_window=$(xdotool search --name '^Vorn Six$' | head -n1)
    click() { click_in "$main_window" "$@"; }
    # The online button takes the program offline; output 1 is routed to input 2 there.
    click 100 50
    xdotool windowfocus --sync "$main_window"
    xdotool key --delay 100 Right Right Return
    # "X" asks; Escape is Cancel, and the program runs on.
    click 544 49
    wait_for 10 xdotool search --name '^Unsaved Changes$' || fail "X did not ask about the unsaved routes"
    import -window root "$out/signal_end_unsaved_question.png" || fail "no screenshot of the question"
    box=$(xdotool search --name '^Unsaved Changes$' | head -n1)
    xdotool windowfocus --sync "$box"
    xdotool key Escape
    wait_for 10 bash -c '! xdotool search --name "^Unsaved Changes$"' || fail "Escape left the question open"
    kill -0 "$app_pid" || fail "Cancel ended the program"
    lines | grep '^Map' >/dev/null && fail "the offline route was sent to the device"
fi

if $latched; then
    wait_for 20 xdotool search --name '^Vorn Six$' || fail "no window titled Vorn Six"
    main_window=$(xdotool search --name '^Vorn Six$' | head -n1)
    # "Latch" with output 1 (unit 1, channel 1) selected, as after start-up.
    click_in "$main_window" 431 452
    wait_for 10 received 'Set 1  1\r\n' || fail "Latch did not light output 1"
    grep -qx 'lit 1 1' "$work/sim.dump" || fail "output 1 is not lit on the device"
fi

if $undo; then
    # Every output to "Transmission Live" (3/1), which output 11 has already: eleven differ.
    for address in 1,1 1,2 1,3 1,4 1,5 1,6 2,1 2,2 2,3 2,4 3,1 3,2; do
        printf '[%s][%s][3][1][1][0][0][0]\r\n' "${address%,*}" "${address#*,}"
    done >"$work/live.vn6"
    wait_for 20 xdotool search --name '^Vorn Six$' || fail "no window titled Vorn Six"
    main_window=$(xdotool search --name '^Vorn Six$' | head -n1)
    xdotool windowfocus --sync "$main_window"
    xdotool key ctrl+d
    wait_for 10 xdotool search --name '^Compare with Tally file$' || fail "Ctrl+D showed no file dialog"
    # Typed only once the dialog has the keyboard: keys sent while it is being shown are lost
    # (the name box got "WBCxwS2Dk5/live.vn6" for "/tmp/tmp.WBCxwS2Dk5/live.vn6").
    xdotool windowfocus --sync "$(xdotool search --name '^Compare with Tally file$' | head -n1)"
    xdotool type --delay 5 "$work/live.vn6"
    xdotool key Return
    wait_for 10 xdotool search --name '^Compare with File$' || fail "no compare window"
    compare=$(xdotool search --name '^Compare with File$' | head -n1)
    # The list has the focus; Tab goes to "Load Differences".
    xdotool windowfocus --sync "$compare"
    xdotool key Tab space
    wait_for 20 received_count Map 11 || fail "Load Differences did not send its eleven routes"
    press_until Escape compare_closed || fail "Escape left the compare window open"
    xdotool windowfocus --sync "$main_window"
    press_until ctrl+z received_count Map 12 || fail "Ctrl+Z did not undo the step"
    wait_for 20 received_count Map 14 || fail "the undo stopped by itself"
    lines_at_signal=$(lines | wc -l)
fi

kill -s "$signal" "$app_pid"
wait_for 10 ended "$app_pid" || fail "SIG$signal did not end the program"
status=0
wait "$app_pid" || status=$?
[ "$status" -eq 0 ] || fail "SIG$signal: exit status $status"
[ -z "$(serial_locks)" ] || fail "SIG$signal left the serial lock file $(serial_locks)"
[ ! -e "$instance_lock" ] || fail "SIG$signal left the single-instance lock"
if [ "$case_name" = TERM_while_reading ]; then
    received "RawMap $((entries + 1))\\r\\n" && fail "the reading went on to its end after the signal"
fi
if $undo; then
    # The route in flight ends ("Map", and "AND" or "OR" for a boolean one); no other is sent.
    after=$(($(lines | wc -l) - lines_at_signal))
    [ "$after" -le 2 ] || fail "the undo went on after the signal: $(lines | tail -n "$after" | tr '\n' ' ')"
fi
if $latched; then
    [ "$(lines | tail -n2)" = $'Res 1  1\\r\\n\nMapEnab 1  1\\r\\n' ] ||
        fail "the latched test was not ended before the end: $(lines | tail -n3 | tr '\n' ' ')"
    grep -Eq '^(lit|disabled) ' "$work/sim.dump" && fail "the device still holds: $(grep -E '^(lit|disabled) ' "$work/sim.dump")"
fi

recovery_line='^vorn6: the routes changed offline and not saved were written to '
if $unsaved; then
    recovery=$(sed -n "s|${recovery_line}||p" "$work/vorn6.err")
    [ -n "$recovery" ] || fail "no recovery file named on stderr"
    [[ "$recovery" == "$XDG_DATA_HOME"/vorn6/tally-matrix-recovered-*.vn6 ]] ||
        fail "the recovery file $recovery is not in the user's data directory"
    # The example table in output order, output 1 now routed to input 2, as Save writes it.
    sed '1s/.*/[1][1][1][2][1][0][0][0]\r/' "$examples/demo.vn6" >"$work/expected.vn6"
    cmp "$work/expected.vn6" "$recovery" || fail "the recovery file does not hold the unsaved table"
else
    grep -q 'routes changed offline' "$work/vorn6.err" && fail "a recovery line with nothing unsaved"
    [ -z "$(find "$XDG_DATA_HOME" "$work" -maxdepth 3 -name '*-recovered-*')" ] || fail "a recovery file with nothing unsaved"
fi
echo "SIG$signal ($case_name): exit 0, locks removed"
