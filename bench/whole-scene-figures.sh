#!/usr/bin/env bash
# Side-by-side figures of two converter builds on instanced models under -x:
# code and data bytes, and gcc -O2 compile time and peak memory of the
# generated files; then the doubling chains of 10, 20 and 39 levels.
#   bench/whole-scene-figures.sh MESHCODE_BEFORE MESHCODE_AFTER [CORPUS]
# Run it on a quiet machine: the times are wall-clock, one run each.
set -euo pipefail
before=$(realpath "$1")
after=$(realpath "$2")
corpus=$(realpath "${3:-$(dirname "$0")/../../shared/corpus}")
models=(graz mobius_bl transparent_materials kings_head)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/include"
# The generated code includes <gl\gl.h>: a file of that very name.
printf '#include <GL/gl.h>\n' >"$work/include/gl\\gl.h"

compile() {  # prints seconds and peak KB of gcc -O2 -c on code and data
    /usr/bin/time -f '%e %M' -o "$work/time" gcc -O2 -w -I"$work/include" -c code.c -o code.o
    local code_time code_mem
    read -r code_time code_mem <"$work/time"
    /usr/bin/time -f '%e %M' -o "$work/time" gcc -O2 -w -I"$work/include" -c data.c -o data.o
    local data_time data_mem
    read -r data_time data_mem <"$work/time"
    printf '%s %s %s %s' "$code_time" "$code_mem" "$data_time" "$data_mem"
}

printf '%-22s %-14s %-6s %10s %10s %8s %9s %8s %9s\n' model switches build code_B data_B \
    code_s code_KB data_s data_KB
for model in "${models[@]}"; do
    for switches in "-x -it" "-x -it -va"; do
        for build in before after; do
            exe=$before
            [ "$build" = after ] && exe=$after
            rm -rf "$work/run" && mkdir -p "$work/run" && cd "$work/run"
            cp "$corpus/$model.wrl" .
            # shellcheck disable=SC2086 # the switch set is split on purpose
            "$exe" $switches "$model.wrl" code.c head.h data.c >/dev/null 2>&1 || true
            printf '%-22s %-14s %-6s %10s %10s ' "$model" "$switches" "$build" \
                "$(wc -c <code.c)" "$(wc -c <data.c)"
            read -r ct cm dt dm <<<"$(compile)"
            printf '%8s %9s %8s %9s\n' "$ct" "$cm" "$dt" "$dm"
            cd "$work"
        done
    done
done

chain() {  # the doubling file of $1 levels
    printf '#VRML V1.0 ascii\nSeparator {\nDEF L0 Separator {\n'
    printf 'Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n'
    printf 'IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n}\n'
    for ((i = 1; i <= $1; i++)); do
        printf 'DEF L%d Separator {\nUSE L%d\nUSE L%d\n}\n' "$i" $((i - 1)) $((i - 1))
    done
    printf '}\n'
}
printf '\n%-8s %-6s %8s %12s %8s\n' levels build input_B code_B seconds
for levels in 10 20 39; do
    chain "$levels" >"$work/chain.wrl"
    for build in before after; do
        exe=$before
        [ "$build" = after ] && exe=$after
        cd "$work"
        rm -f code.c
        # The old build writes 2^levels copies: stopped after 30 s.
        /usr/bin/time -f '%e' -o "$work/time" timeout 30 "$exe" -x chain.wrl code.c head.h data.c \
            >/dev/null 2>&1 || true
        printf '%-8s %-6s %8s %12s %8s\n' "$levels" "$build" "$(wc -c <chain.wrl)" \
            "$(wc -c <code.c 2>/dev/null || echo 0)" "$(tail -1 "$work/time")"
    done
done
