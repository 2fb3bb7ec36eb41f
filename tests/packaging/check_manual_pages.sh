#!/usr/bin/env bash
# Formats each manual page and fails on any warning from the formatter; skipped (77) without man.
set -euo pipefail
command -v man >/dev/null || { echo "man not installed"; exit 77; }
status=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || status=1
  if [ -n "$warnings" ]; then echo "$page:"; echo "$warnings"; status=1; fi
done
exit $status
