#!/usr/bin/env bash
# The programs hold nothing of the test support or the log generator: `nm -C` of each shows no
# symbol of them. The control, a test binary, must show them, or the search proves nothing.
#   no_test_symbols_test.sh CONTROL PROGRAM...
set -euo pipefail
control="$1"
shift
pattern='HeadlessWindow|HeadlessDateList|ScratchDirectory|PinTestEnvironment|quorvel::testing::|testing::Test\b|quorvel::generator::'

if ! nm -C "$control" | grep -E "$pattern" >/dev/null; then
    echo "FAIL: no test-support symbol found in the control $control"
    exit 1
fi
status=0
for program in "$@"; do
    if found=$(nm -C "$program" | grep -E "$pattern"); then
        echo "FAIL: $program holds test-support symbols:"
        echo "$found" | head -20
        status=1
    fi
done
exit "$status"
