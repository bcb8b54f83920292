#!/usr/bin/env bash
# Runs the fuzz targets for a bounded time:
#     scripts/fuzz.sh [seconds per target] [processes per target] [target...]
# Builds the fuzz preset (clang-14, libFuzzer, ASan, UBSan), then fuzzes the named targets (all of
# fuzz/targets.cmake when none is named) at once, each from its scratch corpus folder
# (build/fuzz/scratch/<target>, where new inputs go, kept between runs) and the tree's corpus
# (fuzz/corpus/<target>). Reports the executions of each target and
# every input that broke one (crash, leak, time-out, out of memory); exits 1 when there is any.
# An input that broke a target belongs in fuzz/corpus/<target>/ once the fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
targets=("${@:3}")
if [ ${#targets[@]} -eq 0 ]; then
    targets=($(sed -n '/^set(VORN6_FUZZ_TARGETS/,/)/{s/set(VORN6_FUZZ_TARGETS//;s/)//;p}' fuzz/targets.cmake))
fi
default_workers=$(( $(nproc) / ${#targets[@]} ))
workers=${2:-$(( default_workers > 1 ? default_workers : 1 ))}

scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# A smaller quarantine keeps many fuzzers at once within the machine's memory.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64}
runs=build/fuzz/runs
rm -rf "$runs"
# Fork mode starts the executable again for every job: a copy keeps a rebuild from breaking a run.
bin=$runs/bin
mkdir -p "$bin"
for t in "${targets[@]}"; do
    cp "build/fuzz/fuzz/fuzz_$t" "$bin/"
done
pids=()
for t in "${targets[@]}"; do
    mkdir -p "build/fuzz/scratch/$t" "$runs/$t"
    options=(-max_total_time="$seconds" -timeout=10 -artifact_prefix="$runs/$t/")
    if [ "$workers" -gt 1 ]; then
        options+=(-fork="$workers")
    fi
    "$bin/fuzz_$t" "${options[@]}" "build/fuzz/scratch/$t" "fuzz/corpus/$t" >"$runs/$t.log" 2>&1 &
    pids+=($!)
done
echo "Fuzzing ${#targets[@]} targets for ${seconds} s each, ${workers} process(es) per target..."
status=()
for pid in "${pids[@]}"; do
    code=0
    wait "$pid" || code=$?
    status+=("$code")
done

findings=0
printf '%-20s %15s  %s\n' target executions findings
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    # One process ends with "Done N runs"; fork mode's status lines count all its processes.
    executions=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p; s/^#\([0-9]*\): cov:.*/\1/p' "$runs/$t.log" | tail -n 1)
    found=$(find "$runs/$t" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | sort)
    if [ -z "$found" ] && [ "${status[$i]}" -ne 0 ]; then
        found="the fuzzer failed with status ${status[$i]}"
    fi
    printf '%-20s %15s  %s\n' "$t" "${executions:-?}" "${found:-none}"
    if [ -n "$found" ]; then
        findings=$((findings + 1))
        echo "    log: $runs/$t.log"
    fi
done
if [ "$findings" -gt 0 ]; then
    exit 1
fi
