#!/usr/bin/env bash
# Validates the desktop entry with desktop-file-validate; skipped (77) when it is not installed.
set -euo pipefail
command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate not installed"; exit 77; }
out=$(desktop-file-validate "$1" 2>&1) || { echo "$out"; exit 1; }
# Hints and warnings do not change the exit status; they are faults here all the same.
if [ -n "$out" ]; then echo "$out"; exit 1; fi
echo "desktop entry valid"
