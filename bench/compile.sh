#!/bin/sh
# Builds the converter and the compile benchmark in release mode and runs it:
# gcc -O2 time and peak memory of the generated code with and without -va.
#   bench/compile.sh [build directory] [corpus directory]
# The corpus directory defaults to the one configured in CMake
# (MESHCODE_CORPUS_DIR).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMESHCODE_BENCHMARK=ON >/dev/null
corpus=${2:-$(sed -n 's/^MESHCODE_CORPUS_DIR:PATH=//p' "$build/CMakeCache.txt")}
cmake --build "$build" -j4 --target meshcode meshcode_compile_bench >/dev/null
exec "$build/meshcode_compile_bench" "$build/meshcode" "$(cd "$build" && pwd)/compile-work" "$corpus"
