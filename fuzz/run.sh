#!/bin/sh
# Builds the fuzz target with clang and runs it for a bounded time.
#   fuzz/run.sh [seconds] [parallel jobs]
# Exits non-zero when the fuzzer finds a crash, a hang, a leak or a
# sanitizer report; the input that did it is left in build-fuzz/findings/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-120}
jobs=${2:-1}
build="$root/build-fuzz"
# Reading USEs again stops at its bound (100 times the input and 8 MiB,
# what is written included). Reaching it is the work of converting some
# 8 MiB, up to about 1.3 s in this sanitizer build, and an input that stops
# at the bound in 0.45 s alone ran over 1 s inside a run on a busy machine;
# an input slower than this is a hang.
timeout=3

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DMESHCODE_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j8 --target meshcode_fuzz >/dev/null

# The first three bytes of an input are its switch set (see the target).
corpus="$build/corpus"
mkdir -p "$corpus" "$build/findings"
corpus_dir=$(sed -n 's/^MESHCODE_CORPUS_DIR:PATH=//p' "$build/CMakeCache.txt")
{ grep -v '^#' "$root/fuzz/seeds.txt" | sed "s|^|$root/|"; echo "$corpus_dir"; } |
while read -r dir; do
  [ -n "$dir" ] && [ -d "$dir" ] || continue
  find "$dir" -type f -name '*.wrl' | while read -r seed; do
    name=$(basename "$seed" .wrl)
    # Sets with a top bit add -x (second byte) or -va (third byte).
    for prefix in "000 014 014" "001 014 014" "003 004 000" "014 012 012" "000 214 014" \
                  "005 204 000" "001 014 214" "001 214 214"; do
      set -- $prefix
      printf "\\$1\\$2\\$3" > "$corpus/seed-$name-$1$2$3"
      cat "$seed" >> "$corpus/seed-$name-$1$2$3"
    done
  done
done

cd "$build"
if [ "$jobs" -gt 1 ]; then
  exec ./meshcode_fuzz -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$build/findings/" -jobs="$jobs" -workers="$jobs" "$corpus"
fi
exec ./meshcode_fuzz -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$build/findings/" "$corpus"
