#!/usr/bin/env bash
# Assembles the static site of the web build: the game (swish.js, .wasm, .data),
# our own page, the manifest with icons painted by the game's painter, and the
# service worker that keeps every file for offline visits; each text and binary
# file also precompressed (.br, .gz) for serve.py or any static host that serves
# such copies.
#
#   tools/web/make-site.sh BUILD_DIR SITE_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
site="$2"
theme="#141e3c"
node_run=(node --no-experimental-fetch)
rm -rf "$site.new"
mkdir -p "$site.new"
cp "$build/swish.js" "$build/swish.wasm" "$build/swish.data" "$here/page.js" "$site.new/"
sed "s/@THEME@/$theme/" "$here/index.html" > "$site.new/index.html"
for size in 192 512; do
    if ! "${node_run[@]}" "$build/swish-icon-node.js" "$size" "$site.new/icon-$size.png" 2>"$site.new.log"; then
        tail -c 400 "$site.new.log" >&2
        exit 1
    fi
done
rm -f "$site.new.log"
cat > "$site.new/manifest.webmanifest" <<JSON
{
  "name": "Swish",
  "short_name": "Swish",
  "description": "Swipe up to throw: a 3D basketball shooting game.",
  "start_url": "./",
  "scope": "./",
  "display": "fullscreen",
  "orientation": "portrait",
  "theme_color": "$theme",
  "background_color": "#000000",
  "icons": [
    {"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any maskable"},
    {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any maskable"}
  ]
}
JSON
# The worker's list: every file of the site, and the page's own address.
files=$(cd "$site.new" && ls | sort)
version=$(cd "$site.new" && cat $files | sha256sum | cut -c1-16)
list="[\"./\""
for f in $files; do list="$list, \"$f\""; done
list="$list]"
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|$list|" "$here/sw.js" > "$site.new/sw.js"
for f in "$site.new"/*; do
    case "$f" in *.png) continue ;; esac
    gzip -9 -k -f -n "$f"
    brotli -q 11 -k -f "$f"
done
rm -rf "$site"
mv "$site.new" "$site"
echo "web: site in $site ($(du -sh --exclude='*.gz' --exclude='*.br' "$site" | cut -f1) uncompressed, build $version)"
