#!/bin/sh
# Regenerates the preview pictures of the example models (examples/*.png).
# Usage: preview/make_pictures.sh [BUILD_DIR]    (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j8 --target meshcode meshcode-preview >/dev/null
preview="$build/meshcode-preview"

picture() { # model, then switches for the converter and the preview
    model=$1
    shift
    "$preview" "$root/examples/$model.wrl" "$root/examples/$model.png" --size=320x240 "$@"
    echo "examples/$model.png"
}

picture cube
picture colour_cube
picture wire_house
picture lod_tree --view=30,10
picture spiral_stairs -it --view=30,35
picture table_set -x -it --view=30,25
