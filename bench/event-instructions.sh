#!/usr/bin/env bash
# Instructions of the event raise against the std::function loop, counted by callgrind: the same
# for the same binary whatever else the machine does, where the timed ratio moves with the load.
#   bench/event-instructions.sh [BENCH]     (default build/default/bin/bench_EngineBench)
# Prints per case the inclusive instruction count of each loop and their ratio.
set -euo pipefail
bench=${1:-build/default/bin/bench_EngineBench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for filter in 'EventRaiseAgainstFunctionLoop$' 'EngineObjectsAgainstFunctionLoop/10$' \
    'EngineObjectsAgainstFunctionLoop/1000$'; do
    valgrind --tool=callgrind --callgrind-out-file="$work/out" "$bench" --benchmark_filter="$filter" \
        --benchmark_min_time=0.01 >/dev/null 2>&1
    callgrind_annotate --inclusive=yes "$work/out" |
        awk -v name="$filter" '
            /\[.*\]$/ && /RaiseEventRepeatedly/ { gsub(",", "", $1); event = $1 }
            /\[.*\]$/ && /CallFunctionsRepeatedly/ { gsub(",", "", $1); calls = $1 }
            END { printf "%-40s event=%d function_loop=%d instruction_ratio=%.3f\n", name, event, calls, event / calls }'
done
