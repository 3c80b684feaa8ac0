#!/bin/sh
# Builds the converter and the benchmark in release mode and runs it.
#   bench/run.sh [build directory] [--baseline OTHER_MESHCODE] [--rounds N] [--outputs DIR]
# (default build directory: build-bench). With --baseline, every round
# times that converter beside the one built here.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
case "${1:-}" in
--*|'') ;;
*) build=$1; shift ;;
esac
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMESHCODE_BENCHMARK=ON >/dev/null
cmake --build "$build" -j8 --target meshcode meshcode_bench >/dev/null
exec "$build/meshcode_bench" "$build/meshcode" "$build/bench-work" "$@"
