#!/usr/bin/env bash
# The manual page of tallix-cli and its --help name the same options.
# Usage: check_manual_matches_help.sh TALLIX_CLI MANUAL_PAGE
set -euo pipefail
cli=$1 page=$2
help=$("$cli" --help)
# In the page's source a minus sign is written "\-".
manual=$(sed 's/\\-/-/g' "$page")
options() { grep -oE -- '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' | grep -oE -- '--?[[:alpha:]][[:alnum:]-]*' | LC_ALL=C sort -u; }
in_help=$(options <<<"$help")
in_manual=$(options <<<"$manual")
if [ "$in_help" != "$in_manual" ]; then
  echo "options differ between --help (<) and the manual page (>):"
  diff <(echo "$in_help") <(echo "$in_manual") || true
  exit 1
fi
echo "options agree: $(echo $in_help)"
