#!/usr/bin/env bash
# cmake --install into a temporary prefix, then from there: both programs'
# --version (the intro's and the setup utility's own versions beside the
# package's), the show's last order run quickly, the module found in the
# prefix's share/orrowind, velkoset --help, every file of data/ installed,
# the man pages rendered by man without a warning, the desktop entry and
# the AppStream metadata valid, the icons at their sizes.
#   installed_tree.sh BUILD_DIR SOURCE_DIR VERSION APP_ID
set -uo pipefail
build=$1 source=$2 version=$3 id=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }
bin=$prefix/bin share=$prefix/share

[ "$("$bin/velkorin" --version)" = "velkorin 1.31b (orrowind $version)" ] ||
  fail "velkorin --version: $("$bin/velkorin" --version 2>&1)"
[ "$("$bin/velkoset" --version)" = "velkoset 1.0b (orrowind $version)" ] ||
  fail "velkoset --version: $("$bin/velkoset" --version 2>&1)"

# From an empty folder, so that neither an ORROW.CFG nor a module is found
# but the installed one.
mkdir "$scratch/run" && cd "$scratch/run" || exit 1
# In virtual time: with orders of 20 ms a frame late by more than an order
# in real time (a loaded machine) can pass over the finale's first order.
out=$(timeout 120 "$bin/velkorin" --display none --order-ms 20 --start-order 36 --virtual-time 2>"$scratch/err")
code=$?
[ $code -eq 0 ] || fail "velkorin --display none --order-ms 20 --start-order 36: exit code $code: $(cat "$scratch/err")"
grep -q '^Orrowind intro by Quorvane version 1.31b' <<<"$out" || fail "no banner on standard output"
grep -qF '┘' <<<"$out" || fail "no end screen on standard output"
timeout 120 "$bin/velkorin" --display none --virtual-time --mute --verbose --start-order 37 >/dev/null 2>"$scratch/err" ||
  fail "velkorin with the installed module: $(cat "$scratch/err")"
grep -qx "velkorin: player: module $share/orrowind/morvtune.mod" "$scratch/err" ||
  fail "the module is not the prefix's: $(grep 'module' "$scratch/err")"
help=$("$bin/velkoset" --help) || fail "velkoset --help: exit code $?"
grep -q '^Usage: velkoset' <<<"$help" || fail "velkoset --help: $help"
cd "$source" || exit 1

for file in "$source"/data/*; do
  cmp -s "$file" "$share/orrowind/${file##*/}" || fail "data/${file##*/} not installed in share/orrowind"
done

for page in velkorin velkoset; do
  file=$share/man/man6/$page.6
  [ -f "$file" ] || { fail "no $file"; continue; }
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >"$scratch/page.txt")
  [ -z "$warnings" ] || fail "man --warnings -l $page.6: $warnings"
  grep -q "^NAME" "$scratch/page.txt" && grep -q "orrowind $version" "$scratch/page.txt" ||
    fail "$page.6 renders without its NAME or the version $version"
done

desktop=$share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
grep -qx 'Exec=velkorin' "$desktop" && grep -qx 'Terminal=false' "$desktop" || fail "$desktop: Exec or Terminal"
metainfo=$share/metainfo/$id.metainfo.xml
report=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli validate: $report"
grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo: no release $version"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 48 128 256; do
  icon=$share/icons/hicolor/${size}x$size/apps/$id.png
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" 2>/dev/null |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [ "${w:-0}" = "$size" ] && [ "${h:-0}" = "$size" ] || fail "$icon: ${w:-no file} x ${h:-}"
done

[ $failures -eq 0 ] || exit 1
echo "installed into a temporary prefix: programs, module, man pages, desktop entry, metainfo, icons"
