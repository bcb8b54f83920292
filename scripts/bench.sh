#!/usr/bin/env bash
# The benchmark command: installs what is missing, builds the default preset, runs every
# benchmark and prints one table: each figure, its baseline measured in the same run, the
# ratio and the target. Options: --repeat N (runs per figure, the median counts) and
# --quick (one run each and a soak of 100 000 exchanges instead of a million, for a first
# look). Figures are never pass/fail of a build.
set -euo pipefail
cd "$(dirname "$0")/.."

repeat=()
soak=()
while [ $# -gt 0 ]; do
    case "$1" in
        --repeat) repeat=(--repeat "$2"); shift 2 ;;
        --quick) repeat=(--repeat 1); soak=(--exchanges 100000); shift ;;
        *) echo "usage: scripts/bench.sh [--repeat N | --quick]" >&2; exit 2 ;;
    esac
done

scripts/install-deps.sh
cmake --preset default -DVORN6_BENCH=ON >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null

bin=build/default/bench
export QT_QPA_PLATFORM=offscreen
runtime=$(mktemp -d)
figures=$(mktemp)
trap 'rm -rf "$runtime" "$figures"' EXIT
export XDG_RUNTIME_DIR="$runtime"

benches=(bench_table_read bench_device_server bench_backup bench_job_start bench_idle_cpu bench_redraw_load bench_startup bench_soak bench_windows bench_serve bench_page)
for b in "${benches[@]}"; do
    if [ ! -x "$bin/$b" ]; then
        printf 'FIGURE\t%s: not built\t-\t-\t-\t-\t-\n' "$b" >>"$figures"
        continue
    fi
    echo "running $b ..." >&2
    args=("${repeat[@]}")
    if [ "$b" = bench_soak ]; then
        args=("${soak[@]}")
    fi
    if ! "$bin/$b" "${args[@]}" | grep '^FIGURE' >>"$figures"; then
        printf 'FIGURE\t%s: failed\t-\t-\t-\t-\t-\n' "$b" >>"$figures"
    fi
done

echo
echo "Vorn Six benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), nproc $(nproc), memory $(free -g | awk '/^Mem:/ {print $2}') GiB"
awk -F '\t' '
    BEGIN {
        printf "| %-56s | %11s | %-31s | %11s | %7s | %-8s | %-6s |\n", "figure", "value", "baseline", "baseline", "ratio", "target", ""
        printf "|%s|%s|%s|%s|%s|%s|%s|\n", "----------------------------------------------------------", "-------------", "---------------------------------", "-------------", "---------", "----------", "--------"
    }
    $3 == "-" { printf "| %-56s | %11s | %-31s | %11s | %7s | %-8s | %-6s |\n", $2, "-", "-", "-", "-", "-", "?"; next }
    {
        ratio = $5 > 0 ? $3 / $5 : 0
        verdict = (ratio <= $7) ? "met" : "MISSED"
        printf "| %-56s | %7.4g %-3s | %-31s | %7.4g %-3s | %7.3g | <= %-5s | %-6s |\n", $2, $3, $6, $4, $5, $6, ratio, $7, verdict
    }' "$figures"
