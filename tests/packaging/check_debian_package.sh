#!/usr/bin/env bash
# Builds the Debian package with cpack into a temporary folder and checks it: cpack says no
# warning, the package holds the copyright file, the changelog and compressed manual pages, and
# lintian, when installed, finds no error in it. Skipped (77) without dpkg-deb or dpkg-shlibdeps.
# Usage: check_debian_package.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 version=$3
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "$tool not installed"; exit 77; }
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  echo "FAIL: cpack failed" >&2
  exit 1
fi
if grep -qi 'warning' "$out/cpack.log"; then
  fail "cpack printed a warning:"
  sed 's/^/  /' "$out/cpack.log" >&2
fi

deb=$(find "$out" -maxdepth 1 -name '*.deb' -print -quit)
[ -n "$deb" ] || { echo "FAIL: cpack made no .deb" >&2; exit 1; }
case $(basename "$deb") in "tallix_${version}_"*.deb) ;; *) fail "package named $(basename "$deb")" ;; esac

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||')
for f in usr/share/doc/tallix/copyright usr/share/doc/tallix/changelog.gz; do
  grep -qx "$f" <<<"$contents" || fail "the package lacks $f"
done
if grep -E '^usr/share/man/.*\.[0-9]$' <<<"$contents"; then fail "uncompressed manual pages"; fi
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is $(dpkg-deb -f "$deb" Version)"

if command -v lintian >/dev/null; then
  # Root gets a note on stderr that changes nothing; errors fail the check, the rest is shown.
  if ! lintian --fail-on error "$deb" >"$out/lintian.log" 2>&1; then
    fail "lintian found errors:"
  fi
  sed 's/^/  lintian: /' "$out/lintian.log" >&2
else
  echo "lintian not installed: its check is left out"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): no cpack warning, copyright, changelog and compressed manual pages in place"
