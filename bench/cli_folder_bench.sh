#!/usr/bin/env bash
# Times tallix-cli on many small files against one file of the same bytes, and on a large cached
# file against `cat FILE > /dev/null`, all in one run, and prints the ratios. Speed depends on the
# machine, so only these ratios mean anything.
#
#   bench/cli_folder_bench.sh [TALLIX_CLI] [WORK_DIR]
#
# Needs hyperfine and python3. The data (about 1.2 GiB) is made in WORK_DIR (default: a new
# folder under /tmp) and removed afterwards unless WORK_DIR was given.
set -euo pipefail
cli=${1:-build/release/cli/tallix-cli}
cli=$(realpath "$cli")
if [ $# -ge 2 ]; then
  work=$2
  mkdir -p "$work"
else
  work=$(mktemp -d /tmp/tallix-bench-XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
files=${TALLIX_BENCH_FILES:-20000}
file_kib=${TALLIX_BENCH_FILE_KIB:-5}
big_mib=${TALLIX_BENCH_BIG_MIB:-1024}

python3 - "$work" "$files" "$file_kib" "$big_mib" <<'PY'
import os, random, sys
work, files, kib, big_mib = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
size = kib * 1024
folder = os.path.join(work, 'folder')
if not os.path.isdir(folder) or len(os.listdir(folder)) != files:
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(1)
    # Russian and English text with signs in code page 1251, as a corpus would hold.
    alphabet = bytes(range(192, 256)) * 3 + b'abcdefghijklmnopqrstuvwxyz' * 2 + b' .,;!?-\n0123456789'
    pool = bytes(rng.choice(alphabet) for _ in range(size * 64))
    with open(os.path.join(work, 'one.txt'), 'wb') as one:
        for i in range(files):
            data = pool[(i % 64) * size:(i % 64 + 1) * size]
            with open(os.path.join(folder, 'f%06d.txt' % i), 'wb') as f:
                f.write(data)
            one.write(data)
big = os.path.join(work, 'big.txt')
if not os.path.exists(big) or os.path.getsize(big) != big_mib << 20:
    with open(os.path.join(work, 'one.txt'), 'rb') as f:
        piece = f.read()
    with open(big, 'wb') as out:
        left = big_mib << 20
        while left > 0:
            out.write(piece[:left])
            left -= len(piece[:left])
PY

cd "$work"
cat one.txt big.txt folder/* > /dev/null  # into the page cache
hyperfine --warmup 3 --runs "${TALLIX_BENCH_RUNS:-20}" -N --export-json times.json \
  --command-name file-1 "$cli --jobs 1 one.txt" \
  --command-name folder-1 "$cli --jobs 1 folder" \
  --command-name folder-4 "$cli --jobs 4 folder" \
  --command-name folder-8 "$cli --jobs 8 folder" \
  --command-name cat-big "cat big.txt" \
  --command-name big-8 "$cli --jobs 8 big.txt" >/dev/null

python3 - times.json "$files" "$file_kib" "$big_mib" <<'PY'
import json, sys
t = {r['command']: r['mean'] for r in json.load(open(sys.argv[1]))['results']}
files, kib, big = sys.argv[2], sys.argv[3], sys.argv[4]
print('times (mean, ms): ' + ', '.join('%s %.1f' % (k, v * 1000) for k, v in t.items()))
rows = [
    ('folder of %s x %s KiB, 1 job / one file, 1 job' % (files, kib), t['folder-1'] / t['file-1'], 2.2),
    ('folder, 4 jobs / one file, 1 job', t['folder-4'] / t['file-1'], 1.0),
    ('folder, 8 jobs / one file, 1 job', t['folder-8'] / t['file-1'], 1.0),
    ('%s MiB file, 8 jobs / cat FILE > /dev/null' % big, t['big-8'] / t['cat-big'], 0.7),
]
for name, ratio, goal in rows:
    print('%-52s %5.2f  (goal <= %.1f: %s)' % (name, ratio, goal, 'met' if ratio <= goal else 'NOT met'))
PY
