#!/usr/bin/env bash
# Times `tallix-cli merge` over many shard outputs and takes its peak memory, at several numbers
# of shards of the same size, to show how both grow with the files the outputs list: in
# proportion when the figures per file stay the same from row to row.
#
#   bench/merge_scale.sh [TALLIX_CLI] [SHARDS...]     (default: 250 500 1000 shards)
#
# Each shard is a folder of 200 files of 200 to 1600 bytes cut from samples/ (hard links to the
# same 200 files, so the inputs take little room). The shards are counted once, then each
# merge runs 3 times, interleaved; the table gives the median time and the highest peak
# resident memory. Needs GNU time (/usr/bin/time, package `time`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-build/release/cli/tallix-cli}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(250 500 1000)
files_per_shard=200
rounds=3
[ -x /usr/bin/time ] || { echo "merge_scale.sh: needs /usr/bin/time (package time)" >&2; exit 2; }

work=$(mktemp -d /tmp/tallix-merge-XXXXXX)
trap 'rm -rf "$work"' EXIT
max=${sizes[0]}
for n in "${sizes[@]}"; do [ "$n" -gt "$max" ] && max=$n; done

samples=("$root"/samples/*.txt)
mkdir "$work/base" "$work/corpus" "$work/json"
for ((i = 1; i <= files_per_shard; i++)); do
  head -c $((200 + i * 7)) "${samples[i % ${#samples[@]}]}" >"$work/base/file $i.txt"
done
for ((k = 1; k <= max; k++)); do
  mkdir "$work/corpus/$k"
  ln "$work/base/"* "$work/corpus/$k/"
done
seq "$max" | xargs -P "$(nproc)" -I{} sh -c \
  '"$1" -r --jobs 1 --format json "$2/corpus/$3" >"$2/json/$3.json" 2>/dev/null' sh "$cli" "$work" {}

declare -A times peak
for ((r = 0; r < rounds; r++)); do
  for n in "${sizes[@]}"; do
    jsons=()
    for ((k = 1; k <= n; k++)); do jsons+=("$work/json/$k.json"); done
    /usr/bin/time -f '%e %M' -o "$work/time" "$cli" merge --format json \
      --report "$work/stats.log" "${jsons[@]}" >"$work/merged.json" 2>/dev/null
    read -r seconds kib <"$work/time"
    times[$n]="${times[$n]:-} $seconds"
    [ "$kib" -gt "${peak[$n]:-0}" ] && peak[$n]=$kib
  done
done

printf '%-7s %-8s %-9s %-9s %-15s %s\n' shards files seconds 'peak MiB' 'µs per file' 'KiB per file'
for n in "${sizes[@]}"; do
  median=$(tr ' ' '\n' <<<"${times[$n]}" | sed '/^$/d' | sort -g | sed -n "$(((rounds + 1) / 2))p")
  files=$((n * files_per_shard))
  awk -v n="$n" -v f="$files" -v s="$median" -v k="${peak[$n]}" 'BEGIN {
    printf "%-7d %-8d %-9.2f %-9.0f %-15.2f %.2f\n", n, f, s, k / 1024, s * 1e6 / f, k / f }'
done
