#!/usr/bin/env bash
# Times the counting engine against `cat` and numpy over a cached 256 MiB text.
#   bench/run_engine_bench.sh [BUILD_DIR] [-- bench options, e.g. --reps 9]
# BUILD_DIR defaults to build/bench, configured as a Release build when it does not exist yet.
# The texts are generated once into ${TALLIX_BENCH_DIR:-/tmp/tallix-bench}; delete it afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
[ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLIX_WERROR=ON \
    -DTALLIX_BUILD_GUI=OFF -DTALLIX_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target tallix_engine_bench >/dev/null
bench="$build/bench/tallix_engine_bench"

data=${TALLIX_BENCH_DIR:-/tmp/tallix-bench}
win="$data/engine-cp1251.txt"
utf8="$data/engine-utf8.txt"
mib=256
mkdir -p "$data"
if [ ! -f "$win" ] || [ ! -f "$utf8" ] || [ "$(stat -c %s "$win")" -lt $((mib << 20)) ]; then
  echo "generating $mib MiB of text in $data" >&2
  "$bench" --generate "$win" "$utf8" "$mib"
fi

# Read the files into the page cache and check that they stayed there.
for f in "$win" "$utf8"; do
  cat "$f" >/dev/null
  cat "$f" >/dev/null
  if command -v fincore >/dev/null 2>&1; then
    resident=$(fincore --bytes --noheadings --output RES "$f" | tr -d ' ')
    if [ "$resident" -lt "$(stat -c %s "$f")" ]; then
      echo "warning: $f is not fully cached ($resident bytes resident); figures include disk reads" >&2
    fi
  fi
done

echo "command: $bench $* $win $utf8"
"$bench" "$@" "$win" "$utf8"
