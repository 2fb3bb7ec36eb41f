#!/usr/bin/env bash
# Validates the AppStream metainfo offline and checks that it lists the project's version as a
# release. The validator part is skipped (77) when appstreamcli is not installed.
# Usage: check_metainfo.sh METAINFO VERSION
set -euo pipefail
metainfo=$1 version=$2
grep -q "<release version=\"$version\"" "$metainfo" \
  || { echo "the metainfo lists no release $version"; exit 1; }
command -v appstreamcli >/dev/null || { echo "appstreamcli not installed"; exit 77; }
appstreamcli validate --no-net --explain "$metainfo"
