#!/usr/bin/env bash
# The demonstration: installs what is missing, builds, and runs the configurator with the
# example studio (examples/Vorn6.ini) against the simulated main CPU holding the example
# routing table (examples/demo.vn6). Closing the configurator stops the simulator.
# Needs a display: a desktop session, or Xvfb (Xvfb :55 & then DISPLAY=:55 scripts/demo.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "error: no display. On a machine without a desktop run: Xvfb :55 -screen 0 1024x768x24 &" >&2
    echo "       then: DISPLAY=:55 scripts/demo.sh" >&2
    exit 1
fi

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target vorn6 vorn6-sim

# The program reads Vorn6.ini from its own directory: run a copy in a directory of its own,
# beside the simulator's device link that the example's CommDevice names.
program=$(mktemp -d)
sim_pid=
cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -rf "$program"
}
trap cleanup EXIT INT TERM

cp build/default/src/vorn6 build/default/src/vorn6-window.so examples/Vorn6.ini "$program/"
build/default/sim/vorn6-sim --table examples/demo.vn6 --link "$program/vorn6-link" >"$program/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do
    [ -e "$program/vorn6-link" ] && break
    sleep 0.1
done
if [ ! -e "$program/vorn6-link" ]; then
    echo "error: the simulator did not start:" >&2
    cat "$program/sim.out" >&2
    exit 1
fi

echo "Vorn Six configurator on the simulated tally system (close it with X to end the demo)"
"$program/vorn6"
