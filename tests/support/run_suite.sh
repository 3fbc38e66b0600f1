#!/usr/bin/env bash
# Runs one suite of a test program (the program and its arguments follow) and passes its output
# and exit code on; a run that passed with nothing but skipped tests exits with 77, which CTest
# counts as skipped. (CTest's skip pattern would also hide a failure beside a skipped test.)
"$@" 2>&1 | awk '{ print } /^\[  PASSED  \] 0 tests\./ { none = 1 } /^\[  SKIPPED \]/ { skipped = 1 }
                 END { exit (none && skipped) ? 77 : 0 }'
codes=("${PIPESTATUS[@]}")
if [ "${codes[0]}" -ne 0 ]; then
    exit "${codes[0]}"
fi
exit "${codes[1]}"
