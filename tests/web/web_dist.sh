#!/usr/bin/env bash
# make web-dist's archive unpacked into a fresh folder, as a host would get
# it: one folder orrowind-web-VERSION with every file of the page, HOSTING.md
# (which names application/wasm), the screenshot, and twins that are the
# files compressed (FILE.gz and FILE.br give FILE back) for every file over
# 1 KiB but the PNG and HOSTING.md. The page's test in Chromium then plays
# the folder.
#   web_dist.sh ARCHIVE PAGE_DIR INTO VERSION
set -uo pipefail
archive=$1 page=$2 into=$3 version=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
rm -rf "$into"
mkdir -p "$into"
tar -xzf "$archive" -C "$into" || exit 1
[ "$(ls "$into")" = "orrowind-web-$version" ] || fail "the archive holds $(ls "$into"), not orrowind-web-$version"
folder=$into/orrowind-web-$version
for file in "$page"/*; do
  cmp -s "$file" "$folder/${file##*/}" || fail "${file##*/} is not the page's"
done
grep -q 'application/wasm' "$folder/HOSTING.md" || fail "HOSTING.md does not name application/wasm"
[ -f "$folder/screenshot.png" ] || fail "no screenshot.png"
for file in "$folder"/*; do
  case "$file" in *.gz|*.br|*.png|*/HOSTING.md) continue ;; esac
  if [ "$(stat -c %s "$file")" -gt 1024 ]; then
    gzip -dc "$file.gz" 2>/dev/null | cmp -s - "$file" || fail "${file##*/}.gz is not ${file##*/}"
    brotli -dc "$file.br" 2>/dev/null | cmp -s - "$file" || fail "${file##*/}.br is not ${file##*/}"
  fi
done
[ -f "$folder/velkorin_page.wasm.br" ] || fail "the wasm has no Brotli twin"
[ $failures -eq 0 ] || exit 1
echo "$archive: $(ls "$folder" | wc -l) files, twins as the files, in $folder"
