#!/usr/bin/env bash
# Builds every fuzz target (clang, -DMENAGERIE_FUZZ=ON, in build-fuzz/) and runs each for the
# given number of seconds on a copy of its seed corpus, one after the other; then lists the runs
# and what they found.
#
#   bash scripts/fuzz.sh [seconds per target, default 60] [name filter (regex), default all]
#
# A target is any program of the build whose name starts with "fuzz_", run with the arguments
# (seed folders, limits) of its CTest test, so a target added under tests/fuzz/ is run without
# changing this script; seed makers (the fixtures some
# targets need) run first. MENAGERIE_JOBS caps the build's parallel jobs (default 2); each
# target runs on one core. Findings (crash-*, leak-*, timeout-*, oom-*) are written to
# build-fuzz/fuzz-findings/<target>/; the summary is build-fuzz/fuzz-findings/summary.txt.
# Each finding is a bug: fix it and add the input as a fixed test case next to the reader's
# tests (and to the target's seeds, so later runs start from it).
set -euo pipefail

seconds="${1:-60}"
filter="${2:-.}"
jobs="${MENAGERIE_JOBS:-2}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MENAGERIE_FUZZ_BUILD:-$root/build-fuzz}"
findings="$build/fuzz-findings"

if [[ -f "$root/scripts/build-env.sh" ]]; then
    # shellcheck disable=SC1091
    source "$root/scripts/build-env.sh"
fi
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed (scripts/deps.sh installs it)" >&2; exit 2; }

# A unity build: about 260 steps instead of 1,800 for the libraries the targets link, which is
# most of a loaded machine's time for a run of 60 s per target.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=CI -DMENAGERIE_FUZZ=ON \
    -DMENAGERIE_UNITY=ON -DMENAGERIE_FUZZ_SECONDS="$seconds" >/dev/null

# Every fuzz program of the build (its target's name starts with "fuzz_"), built first: CTest
# knows a test's command only once its program exists.
mapfile -t targets < <(cd "$build" && ninja -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): phony$/\1/p' |
    grep -E -- "$filter" | sort -u)
[[ ${#targets[@]} -gt 0 ]] || { echo "fuzz.sh: no fuzz target matches '$filter'" >&2; exit 2; }
echo "${#targets[@]} fuzz targets"
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Their tests as CTest lists them: name, program, arguments, folder, fixtures.
plan="$build/fuzz-plan.json"
(cd "$build" && ctest --show-only=json-v1) | python3 -c '
import json, os, sys
data = json.load(sys.stdin)
programs = set(sys.argv[1:-1])
tests, setups = [], {}
for test in data.get("tests", []):
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    command = test.get("command") or []
    for fixture in props.get("FIXTURES_SETUP", []) or []:
        setups.setdefault(fixture, []).append(test["name"])
    if command and os.path.basename(command[0]) in programs:
        tests.append({"name": test["name"], "command": command,
                      "cwd": props.get("WORKING_DIRECTORY", ""),
                      "fixtures": props.get("FIXTURES_REQUIRED", []) or []})
missing = programs - {os.path.basename(t["command"][0]) for t in tests}
if missing:
    sys.exit("fuzz.sh: fuzz programs without a CTest test: " + " ".join(sorted(missing)))
needed = sorted({s for t in tests for f in t["fixtures"] for s in setups.get(f, [])})
json.dump({"tests": tests, "setups": needed}, open(sys.argv[-1], "w"), indent=1)
' "${targets[@]}" "$plan"

mapfile -t setups < <(python3 -c 'import json, sys; print("\n".join(json.load(open(sys.argv[1]))["setups"]))' "$plan")
for setup in "${setups[@]}"; do
    [[ -n "$setup" ]] && (cd "$build" && ctest -R "^${setup}\$" --output-on-failure >/dev/null)
done

# The sanitizers' options and the suppressions of leaks inside system libraries, as every
# sanitizer run of the project has them.
# shellcheck disable=SC1091
source "$root/scripts/sanitizers/env.sh"

mkdir -p "$findings"
summary="$findings/summary.txt"
: >"$summary"
failed=0
while IFS=$'\t' read -r name cwd args; do
    out="$findings/$name"
    rm -rf "$out"
    mkdir -p "$out"
    eval "command=($args)"
    # The last -max_total_time wins over the one CTest's command carries; one job, one core.
    (cd "${cwd:-$build}" && taskset -c "$(( $(nproc) - 1 ))" "${command[@]}" -max_total_time="$seconds" \
        -artifact_prefix="$out/" -print_final_stats=1 >"$out/log.txt" 2>&1) && status=0 || status=$?
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/log.txt" | grep -o '[0-9]*$' | tail -1)"
    found="$(find "$out" -maxdepth 1 -type f ! -name log.txt | wc -l)"
    printf '%-28s exit %-3s runs %-10s findings %s\n' "$name" "$status" "${runs:-?}" "$found" | tee -a "$summary"
    if [[ $status -ne 0 || $found -ne 0 ]]; then
        failed=1
    fi
done < <(python3 -c '
import json, shlex, sys
for t in json.load(open(sys.argv[1]))["tests"]:
    print("\t".join([t["name"], t["cwd"], " ".join(shlex.quote(a) for a in t["command"])]))
' "$plan")

echo "summary: $summary"
exit $failed
