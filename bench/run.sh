#!/bin/sh
# Builds the converter and the benchmark in release mode and runs it.
#   bench/run.sh [build directory]   (default: build-bench)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMESHCODE_BENCHMARK=ON >/dev/null
cmake --build "$build" -j8 --target meshcode meshcode_bench >/dev/null
exec "$build/meshcode_bench" "$build/meshcode" "$build/bench-work"
