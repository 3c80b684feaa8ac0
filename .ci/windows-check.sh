#!/usr/bin/env bash
# The Windows build under Wine. Cross-builds meshcode.exe with MinGW-w64,
# converts every real model with no switch and with -it through Windows
# paths (Z:\... with backslashes), and compares exit codes, messages and
# the three files with the Linux build: the generated files must be the
# Linux bytes with CRLF line ends, the date masked. Then the input and the
# outputs are named over each other in several spellings: every such run
# must be refused with 2 and leave the input as it was.
# The models are those of the corpus folder configured in the Linux build
# (MESHCODE_CORPUS_DIR in its CMakeCache.txt).
# usage: .ci/windows-check.sh LINUX_MESHCODE
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$(readlink -f "$1")
corpus=$(sed -n 's/^MESHCODE_CORPUS_DIR:PATH=//p' "$(dirname "$linux")/CMakeCache.txt")
if [ -z "$corpus" ] || [ ! -d "$corpus" ]; then
    echo "no corpus configured in $(dirname "$linux")" >&2
    exit 1
fi
build=build-mingw
work=$(readlink -f "$build")/windows-check

command -v x86_64-w64-mingw32-g++ >/dev/null || { echo "no MinGW-w64 compiler" >&2; exit 1; }
command -v wine >/dev/null || { echo "no wine" >&2; exit 1; }

cmake --no-warn-unused-cli -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DMESHCODE_WERROR=ON >/dev/null
cmake --build "$build" -j8 >/dev/null
exe=$(readlink -f "$build/meshcode.exe")
if x86_64-w64-mingw32-objdump -p "$exe" | grep -i "DLL Name" | grep -viq "kernel32\|msvcrt"; then
    echo "meshcode.exe needs DLLs beyond the system's:" >&2
    x86_64-w64-mingw32-objdump -p "$exe" | grep "DLL Name" >&2
    exit 1
fi

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

# A Unix path as Wine's Windows name for it.
windows_path() {
    local path
    path=$(readlink -f "$1")
    echo "Z:${path//\//\\}"
}

# Wine must start and run the program: the help text, as on Linux.
"$linux" -? >"$work/help.linux" || true
if ! timeout 120 wine "$exe" -? >"$work/help.windows" 2>"$work/wine.err"; then
    echo "Wine cannot run meshcode.exe:" >&2
    cat "$work/wine.err" >&2
    exit 1
fi
if ! cmp -s <(tr -d '\r' <"$work/help.windows") "$work/help.linux"; then
    echo "meshcode.exe -? under Wine differs from the Linux help text" >&2
    diff <(tr -d '\r' <"$work/help.windows") "$work/help.linux" >&2 || true
    exit 1
fi

mask_date() {
    local day='(Mon|Tue|Wed|Thu|Fri|Sat|Sun)'
    local month='(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)'
    sed -E "s/$day $month [ 0-9][0-9] [0-9:]+ [0-9]{4}/DATE/" "$1"
}

# One model with one switch set on both builds; prints what differs.
compare_case() {
    local model=$1 switches=$2 name dir
    name=$(basename "$model" .wrl)
    dir="$work/cases/$name${switches:+.$switches}"
    mkdir -p "$dir/linux" "$dir/windows"
    cp "$model" "$dir/linux/$name.wrl"
    (cd "$dir/linux" && "$linux" $switches "$name.wrl" code.c hdr.h dat.c >out 2>err; echo $? >rc)
    rm "$dir/linux/$name.wrl"
    local w
    w=$(windows_path "$dir/windows")
    (cd "$dir/windows" && wine "$exe" $switches "$(windows_path "$model")" "$w\\code.c" \
        "$w\\hdr.h" "$w\\dat.c" >out 2>err; echo $? >rc)
    local problems=""
    cmp -s "$dir/linux/rc" "$dir/windows/rc" || problems+=" exit code"
    for stream in out err; do
        cmp -s <(tr -d '\r' <"$dir/windows/$stream") "$dir/linux/$stream" || problems+=" std$stream"
    done
    for file in code.c hdr.h dat.c; do
        if [ ! -f "$dir/linux/$file" ] || [ ! -f "$dir/windows/$file" ]; then
            [ -f "$dir/linux/$file" ] || [ -f "$dir/windows/$file" ] && problems+=" $file exists"
            continue
        fi
        cmp -s <(mask_date "$dir/windows/$file") \
            <(mask_date "$dir/linux/$file" | perl -0777 -pe 's/\n/\r\n/g') || problems+=" $file"
    done
    if [ -n "$problems" ]; then
        echo "$name ${switches:-(no switch)}:$problems"
    fi
}
export -f compare_case windows_path mask_date
export linux exe work

models=("$corpus"/*.wrl "$corpus"/vrml97/*.wrl)
for model in "${models[@]}"; do printf '%s|\n%s|-it\n' "$model" "$model"; done |
    xargs -P 6 -d '\n' -n 1 bash -c 'compare_case "${0%%|*}" "${0#*|}"' >"$work/differences"
if [ -s "$work/differences" ]; then
    echo "meshcode.exe under Wine differs from the Linux build:" >&2
    cat "$work/differences" >&2
    exit 1
fi
echo "Windows build under Wine: ${#models[@]} models with no switch and -it as on Linux"

# The input named as an output, or an output named twice, in Windows
# spellings: refused with 2 before anything is written.
refusal_case() {
    local expected=$1
    shift
    local before
    before=$(md5sum scene.wrl)
    rm -f a.c h.h d.c
    set +e
    wine "$exe" "$@" >out 2>err
    local code=$?
    set -e
    local message
    message=$(tr -d '\r' <err)
    if [ "$code" != 2 ] ||
        [ "$message" != "Error opening $expected for writing
Error code 2 detected - aborted" ] ||
        [ "$(md5sum scene.wrl)" != "$before" ] || [ -e a.c ] || [ -e h.h ] || [ -e d.c ]; then
        echo "not refused as expected (code $code): $*" >&2
        cat err >&2
        return 1
    fi
}

mkdir -p "$work/refusals"
cd "$work/refusals"
cp "$corpus/cube.wrl" scene.wrl
ln -s scene.wrl link.wrl
ln scene.wrl hard.wrl
wine cmd /c mklink /H winhard.wrl scene.wrl >/dev/null  # a hard link made by Windows
[ -f winhard.wrl ] || { echo "mklink /H made no link under Wine" >&2; exit 1; }
here=$(windows_path .)
refusal_case scene.wrl scene.wrl scene.wrl h.h d.c
refusal_case "$here\\scene.wrl" scene.wrl a.c "$here\\scene.wrl" d.c
refusal_case "$here\\.\\SCENE.WRL" "$here\\scene.wrl" a.c h.h "$here\\.\\SCENE.WRL"
refusal_case "Z:${PWD}/scene.wrl" scene.wrl a.c h.h "Z:${PWD}/scene.wrl"
refusal_case "link.wrl" scene.wrl link.wrl h.h d.c
refusal_case "hard.wrl" scene.wrl a.c hard.wrl d.c
refusal_case "$here\\winhard.wrl" scene.wrl a.c h.h "$here\\winhard.wrl"
refusal_case "a.c" scene.wrl a.c a.c a.c
refusal_case "A.C" scene.wrl a.c h.h A.C
refusal_case ".\\h.h" scene.wrl a.c h.h ".\\h.h"
refusal_case "$here\\a.c" scene.wrl a.c "$here\\a.c" d.c
# Outputs that exist already, each a file of its own, are written over as
# usual: the file identity must not take every existing file for the input.
for file in a.c h.h d.c; do echo "old $file" >"$file"; done
before=$(md5sum scene.wrl)
if ! wine "$exe" scene.wrl a.c "$here\\h.h" d.c >out 2>err; then
    echo "existing outputs refused:" >&2
    cat err >&2
    exit 1
fi
[ "$(md5sum scene.wrl)" = "$before" ] || { echo "the input changed" >&2; exit 1; }
for file in a.c h.h d.c; do
    head -c 2 "$file" | grep -q '/\*' || { echo "$file not written" >&2; exit 1; }
done
echo "Windows build under Wine: the input and repeated outputs refused, existing outputs written"

# A failed run leaves existing outputs byte for byte and no temporary; a
# run that succeeds then replaces them (a rename over an existing file).
printf '#VRML V1.0 ascii\nSeparator {\n}\n}\n' >broken.wrl
for file in a.c h.h d.c; do echo "good $file" >"$file"; done
set +e
wine "$exe" broken.wrl a.c h.h d.c >out 2>err
code=$?
set -e
for file in a.c h.h d.c; do
    [ "$(cat "$file")" = "good $file" ] || { echo "a failed run changed $file" >&2; exit 1; }
done
if [ "$code" != 3 ] || ls -a | grep -q '\.tmp$'; then
    echo "a failed run ended with $code or left a temporary:" >&2
    ls -a >&2
    exit 1
fi
wine "$exe" scene.wrl a.c h.h d.c >out 2>err
for file in a.c h.h d.c; do
    head -c 2 "$file" | grep -q '/\*' || { echo "$file not replaced" >&2; exit 1; }
done
echo "Windows build under Wine: a failed run keeps the outputs, a good one replaces them"

# An input whose scene stands beyond 2 GiB (a sparse file: the zero bytes
# before it read as empty lines) converts as on Linux, with -x.
mkdir -p "$work/beyond2g"
cd "$work/beyond2g"
python3 - <<'PY'
with open("far.wrl", "wb") as f:
    f.write(b"#VRML V1.0 ascii\n")
    f.seek((1 << 31) + 4096)
    f.write(b"\nDEF Tri Separator {\n Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
            b" IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n}\nUSE Tri\n")
PY
if [ "$(du -k far.wrl | cut -f1)" -gt 1024 ]; then
    echo "no sparse files here: the check beyond 2 GiB is skipped"
    exit 0
fi
compare_case "$work/beyond2g/far.wrl" "-x" >"$work/differences"
rm -f far.wrl
if [ -s "$work/differences" ]; then
    echo "meshcode.exe under Wine differs from the Linux build beyond 2 GiB:" >&2
    cat "$work/differences" >&2
    exit 1
fi
echo "Windows build under Wine: an input beyond 2 GiB as on Linux"
