#!/usr/bin/env bash
# The include check on copies of the product's folders: it passes on them as they are, and each
# planted wrong include makes it fail and name the planted line.
#   check_includes_test.sh CHECK SOURCE-ROOT WORK-DIRECTORY
set -euo pipefail
check="$1" source="$2" work="$3"

fresh_copy() {
    rm -rf "$work"
    mkdir -p "$work"
    cp "$source/layers.txt" "$work/"
    local folder
    while read -r folder _; do
        [[ "$folder" =~ ^[a-z] ]] && cp -r "$source/$folder" "$work/"
    done <"$source/layers.txt"
}

fresh_copy
"$check" "$work" || { echo "FAIL: the check refuses the tree as it is"; exit 1; }

# file to plant into | the line planted at its top
cases=(
    'analysis/date_lists.cpp|#include "report/first_show.h"'
    'platform/date.cpp|#include "settings/settings.h"'
    'settings/settings_file.cpp|#include "analysis/read_log.h"'
    'reduction/log_reduction.cpp|#include "analysis/read_log.h"'
    'report/first_show.cpp|#include "window/main_window.h"'
    'cli/report_window.cpp|#include "window/main_window.h"'
    'cli/report_command.cpp|#include "tests/support/headless_window.h"'
    'analysis/read_log.cpp|#include "read_log.h"'
    'analysis/read_log.cpp|#include "../report/first_show.h"'
    'report/statistics_report.h|#include <QString>'
    'cli/report_command.cpp|#include <QString>'
    'report/first_show.cpp|#include "analysis/internal/planted.h"'
)
failures=0
for entry in "${cases[@]}"; do
    file="${entry%%|*}" line="${entry#*|}"
    fresh_copy
    sed -i "1i $line" "$work/$file"
    if output=$("$check" "$work" 2>&1); then
        echo "FAIL: the check passed with $line in $file"
        failures=$((failures + 1))
    elif [[ "$output" != *"$file:1:"* ]]; then
        echo "FAIL: the check did not name $file:1 for $line; it said:"
        echo "$output"
        failures=$((failures + 1))
    fi
done
rm -rf "$work"
exit $((failures > 0))
