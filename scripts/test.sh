#!/usr/bin/env bash
# Installs what is missing, checks the format, builds everything and runs every test.
# MENAGERIE_CI=1 (set by .ci/run) builds with warnings as errors, as unity builds and with the
# build type "CI" (-O1, no debug information; the test programs -O0), which cut a cold build's
# time; a developer's own build keeps warnings as warnings, per-file builds and RelWithDebInfo.
# MENAGERIE_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer (undefined
# behaviour not recoverable) in build-asan, without the benchmarks, and runs the whole suite under
# them: any report fails its test. scripts/sanitizers/env.sh holds the run-time options and
# lsan.supp the leaks of system libraries that are suppressed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh
bash scripts/deps.sh

start=$(date +%s)
bash scripts/check-format.sh

jobs=${MENAGERIE_JOBS:-$(nproc)}
strict=OFF
build_type=RelWithDebInfo
if [ "${MENAGERIE_CI:-0}" = 1 ]; then
    strict=ON
    build_type=CI
fi
options=()
if [ "${MENAGERIE_SANITIZE:-0}" = 1 ]; then
    build_dir=${MENAGERIE_BUILD_DIR:-build-asan}
    options=(-DMENAGERIE_SANITIZE=ON -DMENAGERIE_BENCH=OFF)
    source scripts/sanitizers/env.sh
else
    build_dir=${MENAGERIE_BUILD_DIR:-build}
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${MENAGERIE_BUILD_TYPE:-$build_type} \
    -DMENAGERIE_WERROR=$strict -DMENAGERIE_UNITY=$strict "${options[@]}"
cmake --build "$build_dir" -j "$jobs"
built=$(date +%s)

status=0
(cd "$build_dir" && ctest --output-on-failure -j "$jobs" --timeout 600) || status=$?
tested=$(date +%s)

echo "Build: $((built - start)) s; tests: $((tested - built)) s (on $jobs processors)"
exit $status
