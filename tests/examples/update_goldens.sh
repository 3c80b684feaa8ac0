#!/bin/sh
# Rewrites the expected files beside the models in examples/ (code, header
# and data file of each, converted with no switch) and in its folders
# whole-scene (-x -it) and vertex-arrays (-va -it) from the converter as it
# is built now, then shows which of them changed. Read the diff before
# committing it. The normal test run only compares.
# Usage: tests/examples/update_goldens.sh [BUILD_DIR]    (default: build)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j4 --target meshcode_tests >/dev/null
MESHCODE_UPDATE_EXAMPLES=1 "$build/meshcode_tests" --gtest_filter='Examples.*'
git -C "$root" status --short -- examples
