#!/usr/bin/env bash
# "vorn6 serve" with both faces on a simulator of its own, for page_test.py: the configuration's
# lines and the device's table are given; the operator Anna (password "correct horse") may take
# routes. Every line the simulator receives is printed as "sim: LINE" (escaped as its log has it),
# the server's own lines as it writes them. "lose" on stdin ends the simulator as a pulled cable
# would, "restore" brings it back on the same device link.
# Usage: serve_on_sim.sh VORN6 VORN6_SIM INI_LINES TABLE
set -uo pipefail
vorn6=$1 sim=$2 ini_lines=$3 table=$4
work=$(mktemp -d)
pids=()
stop() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 0' TERM INT

# Two free ports, both held while they are chosen so that they differ.
free_ports() {
    python3 -c 'import socket; s = [socket.socket() for _ in range(2)]; [x.bind(("127.0.0.1", 0)) for x in s]; print(*(x.getsockname()[1] for x in s))'
}
{
    echo "[VornSix]"
    echo "CommDevice=$work/tally-line"
    cat "$ini_lines"
} >"$work/Vorn6.ini"
python3 - "$work/operators" <<'PY'
import base64, hashlib, sys
salt = b"page-test-salt!!"
key = hashlib.pbkdf2_hmac("sha256", b"correct horse", salt, 1000, 32)
with open(sys.argv[1], "w") as f:
    f.write("Anna:pbkdf2-sha256:1000:%s:%s\n" % (base64.b64encode(salt).decode(), base64.b64encode(key).decode()))
PY

start_sim() {
    "$sim" --table "$table" --link "$work/tally-line" --log "$work/sim.log" >/dev/null &
    sim_pid=$!
    pids+=("$sim_pid")
    for _ in $(seq 100); do
        [ -e "$work/tally-line" ] && return
        sleep 0.05
    done
}
start_sim
touch "$work/sim.log"
tail -n +1 -F "$work/sim.log" 2>/dev/null | sed -u 's/^[^\t]*\t/sim: /' &
pids+=($!)
export XDG_RUNTIME_DIR="$work" HOME="$work"
read -r videohub_port web_port < <(free_ports)
"$vorn6" serve --config "$work/Vorn6.ini" --videohub "$videohub_port" --web "$web_port" \
    --web-operators "$work/operators" 2>&1 &
pids+=($!)

while read -r command; do
    case "$command" in
    lose) kill -KILL "$sim_pid" ;;
    restore) start_sim ;;
    esac
done
