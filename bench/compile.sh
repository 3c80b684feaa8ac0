#!/bin/sh
# Builds the converter and the compile benchmark in release mode and runs it:
# gcc -O2 time and peak memory of the generated code with and without -va.
#   bench/compile.sh [build directory] [corpus directory]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}
corpus=${2:-"$root/../shared/corpus"}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMESHCODE_BENCHMARK=ON >/dev/null
cmake --build "$build" -j4 --target meshcode meshcode_compile_bench >/dev/null
exec "$build/meshcode_compile_bench" "$build/meshcode" "$(cd "$build" && pwd)/compile-work" "$corpus"
