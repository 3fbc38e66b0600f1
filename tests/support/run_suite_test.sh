#!/usr/bin/env bash
# The suite launcher's exit codes: a failure, a crash or a pass stand as they are; only a run
# that passed with nothing but skipped tests becomes CTest's skip code 77.
runner="$(dirname "$0")/run_suite.sh"
status=0
check() {
    local name=$1 expected=$2 script=$3
    bash "$runner" bash -c "$script" >/dev/null 2>&1
    local got=$?
    if [ "$got" -ne "$expected" ]; then
        echo "$name: exit $got, expected $expected"
        status=1
    fi
}
check "all passed" 0 'echo "[  PASSED  ] 3 tests."'
check "all skipped" 77 'echo "[  PASSED  ] 0 tests."; echo "[  SKIPPED ] 2 tests, listed below:"'
check "passed beside a skip" 0 'echo "[  PASSED  ] 2 tests."; echo "[  SKIPPED ] 1 test, listed below:"'
check "failed beside a skip" 1 'echo "[  PASSED  ] 0 tests."; echo "[  SKIPPED ] 1 test, listed below:"; exit 1'
check "crashed" 139 'kill -SEGV $$'
check "no test" 0 'echo "[  PASSED  ] 0 tests."'
exit $status
