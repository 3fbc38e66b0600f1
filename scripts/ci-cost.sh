#!/usr/bin/env bash
# Measures what a cold CI run costs on this machine: the CI build (warnings as errors, unity
# builds, build type "CI") in a folder of its own with the compiler cache off, then every test.
# Prints wall and CPU seconds (user + system) of build and tests, the longest build steps and the
# slowest tests; the figures stay in <folder>/cost/. On a shared machine compare CPU seconds, not
# wall time, and run the variants being compared side by side.
# Usage: bash scripts/ci-cost.sh [build folder, default build-cost]; MENAGERIE_JOBS caps the
# parallel jobs (default 3). Extra CMake options: MENAGERIE_COST_OPTIONS="-DX=Y ...".
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-cost}
jobs=${MENAGERIE_JOBS:-3}
read -r -a extra <<<"${MENAGERIE_COST_OPTIONS:-}"

rm -rf "$dir"
mkdir -p "$dir/cost"
cost=$(cd "$dir/cost" && pwd)
export CCACHE_DISABLE=1
/usr/bin/time -f '%e %U %S' -o "$cost/configure.time" cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=CI \
    -DMENAGERIE_WERROR=ON -DMENAGERIE_UNITY=ON "${extra[@]}" >"$cost/configure.log"
build_status=0
/usr/bin/time -f '%e %U %S' -o "$cost/build.time" cmake --build "$dir" -j "$jobs" >"$cost/build.log" ||
    build_status=$?
test_status=0
if [ "$build_status" = 0 ]; then
    (cd "$dir" && /usr/bin/time -f '%e %U %S' -o "$cost/tests.time" ctest -j "$jobs" --timeout 600 \
        --output-junit "$cost/tests.xml" >"$cost/tests.log") || test_status=$?
fi

python3 - "$dir/.ninja_log" "$cost" <<'EOF'
import os, sys, xml.etree.ElementTree as ET
log, cost = sys.argv[1], sys.argv[2]
for part in ("configure", "build", "tests"):
    path = os.path.join(cost, part + ".time")
    if os.path.exists(path):
        wall, user, system = (float(x) for x in open(path).read().split()[-3:])
        print(f"{part}: {wall:.0f} s wall, {user:.0f} s user + {system:.0f} s system = {user + system:.0f} CPU-s")
steps = []
for line in open(log).read().splitlines()[1:]:
    start, end, _, name, _ = line.split("\t")
    steps.append(((int(end) - int(start)) / 1000, name))
steps.sort(reverse=True)
print("longest build steps (wall s):")
for seconds, name in steps[:15]:
    print(f"  {seconds:7.1f}  {name}")
tests = os.path.join(cost, "tests.xml")
if os.path.exists(tests):
    cases = [(float(c.get("time", 0)), c.get("name")) for c in ET.parse(tests).iter("testcase")]
    cases.sort(reverse=True)
    print(f"slowest tests (wall s; {len(cases)} tests, {sum(t for t, _ in cases):.0f} s in all):")
    for seconds, name in cases[:20]:
        print(f"  {seconds:7.1f}  {name}")
EOF
[ "$build_status" = 0 ] || exit "$build_status"
exit "$test_status"
