#!/usr/bin/env bash
# The style gate of CI: every C, C++ and header file of the tree as the checked-in
# .clang-format lays it out (clang-format-14).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
if ! clang-format-14 --dry-run --Werror "${files[@]}"; then
    echo "error: the files above are not formatted: run clang-format-14 -i on them" >&2
    exit 1
fi
