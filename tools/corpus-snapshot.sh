#!/usr/bin/env bash
# Records every corpus model's conversion in every switch set, or compares
# two recordings, so that a change can show which output bytes it moved.
#
#   tools/corpus-snapshot.sh record MESHCODE DIR [CORPUS]
#   tools/corpus-snapshot.sh compare DIR_BEFORE DIR_AFTER
#
# A recording holds, per model and switch set, the exit code, standard
# output and error, and the three files, with the banner's date masked.
# CORPUS defaults to ../shared/corpus beside the repository; the examples
# are recorded as well.
set -euo pipefail

switch_sets=(
    ""
    "-it"
    "-it -c"
    "-it -rf -rn -f2 -b0"
    "-d -it"
    "-va"
    "-va -it"
    "-x"
    "-x -it"
    "-x -va"
    "-x -va -it -c"
)

record() {
    local meshcode corpus out
    meshcode=$(realpath "$1")
    out=$2
    corpus=${3:-$(dirname "$0")/../../shared/corpus}
    corpus=$(realpath "$corpus")
    local examples
    examples=$(realpath "$(dirname "$0")/../examples")
    mkdir -p "$out"
    local work
    work=$(mktemp -d)
    trap 'rm -rf "$work"' RETURN
    local set_index=0 switches model name dir
    for switches in "${switch_sets[@]}"; do
        for model in "$corpus"/*.wrl "$examples"/*.wrl; do
            name=$(basename "$model" .wrl)
            dir="$out/set$set_index/$name"
            mkdir -p "$dir"
            rm -f "$work"/* 2>/dev/null || true
            cp "$model" "$work/$name.wrl"
            # shellcheck disable=SC2086 # the switch set is split on purpose
            (cd "$work" && SOURCE_DATE_EPOCH= timeout 60 "$meshcode" $switches "$name.wrl" \
                 code.c head.h data.c >stdout 2>stderr; echo $? >rc) || true
            for file in rc stdout stderr code.c head.h data.c; do
                [ -f "$work/$file" ] || continue
                # The banner's date is the only text that differs between runs.
                sed -E 's/Generated on [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} [0-9]{4}/Generated on DATE/' \
                    "$work/$file" >"$dir/$file"
            done
        done
        printf '%s\n' "$switches" >"$out/set$set_index/switches"
        set_index=$((set_index + 1))
    done
    echo "recorded ${#switch_sets[@]} switch sets into $out"
}

compare() {
    local before=$1 after=$2 set
    local differing=0
    for set in "$before"/set*; do
        local name
        name=$(basename "$set")
        if ! diff -rq "$set" "$after/$name" >/dev/null; then
            printf 'differs with switches "%s":\n' "$(cat "$set/switches")"
            diff -rq "$set" "$after/$name" | sed "s/^/  /" | head -n 20 || true
            differing=1
        fi
    done
    if [ "$differing" = 0 ]; then
        echo "IDENTICAL in every switch set"
    fi
    return "$differing"
}

case "${1:-}" in
    record) shift; record "$@" ;;
    compare) shift; compare "$@" ;;
    *) sed -n '2,11p' "$0" >&2; exit 2 ;;
esac
