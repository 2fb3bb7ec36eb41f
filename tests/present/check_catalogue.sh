#!/bin/sh
# Usage: check_catalogue.sh SOURCE_DIR LUPDATE
# The window's catalogues are complete: no entry is unfinished or left empty, and the texts of
# the sources are all in translations/tallix_en.ts (what tools/update-translations makes of it
# is the file itself).
set -eu
src=$1
lupdate=$2
fail() { echo "FAIL: $*"; status=1; }
status=0
for ts in "$src"/translations/*.ts; do
  if grep -n -B3 -E 'type="(unfinished|vanished|obsolete)"|<translation></translation>|<translation/>' "$ts"; then
    fail "$ts has entries without a translation"
  fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$src/translations/tallix_en.ts" "$tmp/tallix_en.ts"
LUPDATE=$lupdate "$src/tools/update-translations" "$tmp/tallix_en.ts"
if grep -n -B3 'type="unfinished"' "$tmp/tallix_en.ts"; then
  fail "texts of the sources are missing from translations/tallix_en.ts: run tools/update-translations and translate them"
elif ! cmp -s "$tmp/tallix_en.ts" "$src/translations/tallix_en.ts"; then
  diff -u "$src/translations/tallix_en.ts" "$tmp/tallix_en.ts" || true
  fail "translations/tallix_en.ts is not as tools/update-translations leaves it"
fi
[ "$status" = 0 ] && echo "the catalogues are complete"
exit "$status"
