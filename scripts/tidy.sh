#!/usr/bin/env bash
# The static-check gate of CI: clang-tidy-14 with the checked-in .clang-tidy on every
# source file of the default build, read from its compile database, files in parallel.
# Builds first (the benchmarks too, so that they are checked): the tests include the moc
# files that the build generates.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${TIDY_JOBS:-$(nproc)}
scripts/install-deps.sh
cmake --preset default -DVORN6_BENCH=ON >/dev/null
cmake --build --preset default -j "$jobs"
# Our own sources and headers only: nothing under build/ (moc and other generated files).
ours="^$(pwd)/(src|sim|tests|bench|fuzz)/"
if ! run-clang-tidy-14 -p build/default -j "$jobs" -quiet -header-filter="$ours" "$ours"; then
    echo "error: clang-tidy-14 found the problems above (.clang-tidy lists the checks)" >&2
    exit 1
fi
