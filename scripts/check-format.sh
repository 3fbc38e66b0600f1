#!/usr/bin/env bash
# Fails when a tracked C++ source differs from the root .clang-format; lists the files.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format is missing (scripts/deps.sh installs it)" >&2
    exit 1
fi
if ! git rev-parse --git-dir >/dev/null 2>&1; then
    echo "check-format: not a git checkout, nothing to check" >&2
    exit 0
fi
# --dry-run names each file that would change in its warnings; batches keep it quick.
report=$(git ls-files -z '*.cpp' '*.h' '*.hpp' '*.inl' |
    xargs -0 -n 64 -P "$(nproc)" clang-format --dry-run 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$report" ]; then
    echo "These files differ from .clang-format (run clang-format -i on them):" >&2
    echo "$report" | sed 's/^/  /' >&2
    exit 1
fi
