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
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds for the command after it to succeed, looking every 50 ms.
wait_for() {
    local steps=$(($1 * 20))
    shift
    for ((i = 0; i < steps; i++)); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}
