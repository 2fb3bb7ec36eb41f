#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: the programs, the
# launcher and what it points at, the icons at their sizes, the metainfo, the compressed manual
# pages, the Slurm recipe, the copyright file and the changelog, and nothing else.
# Usage: check_install_tree.sh CMAKE BUILD_DIR VERSION HAS_GUI(0|1) HAS_CLI(0|1)
set -euo pipefail
cmake=$1 build=$2 version=$3 has_gui=$4 has_cli=$5

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

app_id=org.example.Tallix
sizes=(16 22 24 32 48 64 128 256)
expected=(share/doc/tallix/copyright share/doc/tallix/changelog.gz
          share/tallix/norms/ru.json share/tallix/norms/en.json)
if [ "$has_cli" = 1 ]; then
  expected+=(bin/tallix-cli share/man/man1/tallix-cli.1.gz share/tallix/slurm/tallix-array.sh)
fi
if [ "$has_gui" = 1 ]; then
  expected+=(bin/tallix share/man/man1/tallix.1.gz share/tallix/translations/tallix_en.qm
             share/tallix/translations/tallix_ru.qm
             share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml
             share/icons/hicolor/scalable/apps/tallix.svg)
  for n in "${sizes[@]}"; do expected+=("share/icons/hicolor/${n}x${n}/apps/tallix.png"); done
fi

# The tree holds exactly the expected files.
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
  fail "install tree differs from the expected one"
  diff <(echo "$wanted") <(echo "$actual") | sed 's/^/  /' >&2 || true
fi

for exe in bin/tallix bin/tallix-cli share/tallix/slurm/tallix-array.sh; do
  if [ -e "$prefix/$exe" ] && [ ! -x "$prefix/$exe" ]; then fail "$exe is not executable"; fi
done

# Each PNG is what its folder says: the signature, then IHDR with width and height N.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}
for n in "${sizes[@]}"; do
  png=$prefix/share/icons/hicolor/${n}x${n}/apps/tallix.png
  [ -f "$png" ] || continue
  signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  [ "$(png_size "$png")" = "${n}x${n}" ] || fail "$png is $(png_size "$png"), not ${n}x${n}"
done

desktop=$prefix/share/applications/$app_id.desktop
if [ -f "$desktop" ]; then
  value() { sed -n "s/^$1=//p" "$desktop"; }
  [ "$(value Exec)" = "tallix %F" ] || fail "Exec is '$(value Exec)'"
  [ -x "$prefix/bin/$(value Exec | cut -d' ' -f1)" ] || fail "Exec names no installed program"
  icon=$(value Icon)
  for n in "${sizes[@]}"; do
    [ -f "$prefix/share/icons/hicolor/${n}x${n}/apps/$icon.png" ] || fail "no ${n}x${n} icon named '$icon'"
  done
  for category in Utility TextTools; do
    value Categories | tr ';' '\n' | grep -qx "$category" || fail "Categories lack $category"
  done
  for type in text/plain inode/directory; do
    value MimeType | tr ';' '\n' | grep -qx "$type" || fail "MimeType lacks $type"
  done
  metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
    || fail "the metainfo does not launch $app_id.desktop"
  grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
fi

# The installed command-line program runs from the tree, away from the build folder.
if [ -x "$prefix/bin/tallix-cli" ]; then
  out=$(cd / && "$prefix/bin/tallix-cli" --version 2>&1) || fail "installed tallix-cli --version failed: $out"
  case $out in *"$version"*) ;; *) fail "tallix-cli --version does not name $version: $out" ;; esac
  # It finds the norms installed beside it.
  printf 'abc\n' >"$prefix/sample.txt"
  for norm in ru en; do
    out=$(cd / && "$prefix/bin/tallix-cli" --format json --compare "$norm" "$prefix/sample.txt" 2>&1) \
      || fail "installed tallix-cli --compare $norm failed: $out"
  done
  rm -f "$prefix/sample.txt"
fi
for page in tallix tallix-cli; do
  f=$prefix/share/man/man1/$page.1.gz
  [ -f "$f" ] || continue
  grep -q "^\.TH .*\"Tallix $version\"" <(gzip -dc "$f") || fail "$page.1 does not carry version $version"
done
changelog=$prefix/share/doc/tallix/changelog.gz
top=$(gzip -dc "$changelog" | sed -n 1p)
case $top in "tallix ($version) "*) ;; *) fail "the changelog's latest entry is not $version: $top" ;; esac

[ "$failures" -eq 0 ] || exit 1
echo "install tree: ${#expected[@]} files as expected"
