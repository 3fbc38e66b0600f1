#!/usr/bin/env bash
# Installs what is missing, builds the game, stages build/run/ and starts the game there.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh
bash scripts/deps.sh
build_dir=${MENAGERIE_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${MENAGERIE_BUILD_TYPE:-RelWithDebInfo}
cmake --build "$build_dir" -j "$(nproc)" --target menagerie stage_run
cd "$build_dir/run"
exec ./menagerie "$@"
