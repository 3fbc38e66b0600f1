#!/usr/bin/env bash
# Installs what is missing, checks the format, builds everything and runs every test.
# MENAGERIE_CI=1 (set by .ci/run) builds with warnings as errors and as unity builds, which cut
# a cold build's time; a developer's own build keeps warnings as warnings and per-file builds.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh
bash scripts/deps.sh

start=$(date +%s)
bash scripts/check-format.sh

build_dir=${MENAGERIE_BUILD_DIR:-build}
jobs=$(nproc)
strict=OFF
if [ "${MENAGERIE_CI:-0}" = 1 ]; then
    strict=ON
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${MENAGERIE_BUILD_TYPE:-RelWithDebInfo} \
    -DMENAGERIE_WERROR=$strict -DMENAGERIE_UNITY=$strict
cmake --build "$build_dir" -j "$jobs"
built=$(date +%s)

status=0
(cd "$build_dir" && ctest --output-on-failure -j "$jobs" --timeout 600) || status=$?
tested=$(date +%s)

echo "Build: $((built - start)) s; tests: $((tested - built)) s (on $jobs processors)"
exit $status
