#!/usr/bin/env bash
# The test command: installs what is missing, configures, builds and runs every test.
# With --asan it does the same for the AddressSanitizer/UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=default
if [ "${1:-}" = "--asan" ]; then
    preset=asan
fi

scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(( $(nproc) > 4 ? $(nproc) : 4 ))"
