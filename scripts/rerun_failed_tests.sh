#!/usr/bin/env bash
# Runs once more the tests that the last ctest run in this build tree failed, found by name:
# ctest's own --rerun-failed goes by test number, and a run filtered by label numbers its tests
# apart from an unfiltered one, so it could run other tests. Fails when no test matches.
# Usage (in the build tree): rerun_failed_tests.sh
set -euo pipefail
log=Testing/Temporary/LastTestsFailed.log
[ -s "$log" ] || { echo "rerun_failed_tests.sh: no failed tests recorded in $log" >&2; exit 1; }
regex=$(sed -E 's/^[0-9]+://; s/[][\\.*^$(){}+?|]/\\&/g; s/.*/^&$/' "$log" | paste -sd '|')
ctest --output-on-failure --timeout 600 --no-tests=error -R "$regex"
