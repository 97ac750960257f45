#!/usr/bin/env bash
# Behaviour lock: the bot's summaries of the five single-player modes at seed 1
# and a shot-lab sweep, compared with tests/golden/behaviour.txt. Speed work must
# leave them byte-identical; a deliberate change of the game regenerates them:
#
#   tools/golden.sh [--build DIR]            compare (exit 1 and a diff on a change)
#   tools/golden.sh [--build DIR] --update   rewrite the golden file
#   tools/golden.sh --web DIR                compare the web build's programs (run by node)
#
# DIR defaults to build/ (the Release build); any build of the same sources gives
# the same output, the WebAssembly one included.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
update=0
web=""
while [ $# -gt 0 ]; do
    case "$1" in
        --update) update=1 ;;
        --build) build="$2"; shift ;;
        --web) web="$2"; shift ;;
        *) echo "usage: tools/golden.sh [--build DIR | --web DIR] [--update]" >&2; exit 2 ;;
    esac
    shift
done
swish=("$build/swish")
lab=("$build/swish-lab")
if [ -n "$web" ]; then
    # Node 20 runs this Emscripten's output only without its own fetch.
    swish=(node --no-experimental-fetch "$web/swish-node.js")
    lab=(node --no-experimental-fetch "$web/swish-lab-node.js")
fi
golden="$here/tests/golden/behaviour.txt"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

{
    for mode in arcade freethrow notmiss timeattack threepoint; do
        # A fresh profile each time: the summary's record depends on earlier games.
        "${swish[@]}" --headless --profile "$tmp/$mode.db" --seed 1 --autoplay "$mode" 2>/dev/null
    done
    "${lab[@]}" sweep --distances 3:9:13 --yaws -4:4:9 --angle 20 --triggers
} > "$tmp/now.txt"

if [ "$update" = 1 ]; then
    cp "$tmp/now.txt" "$golden"
    echo "golden: wrote $golden ($(wc -l < "$golden") lines)"
    exit 0
fi
if ! diff -u "$golden" "$tmp/now.txt" > "$tmp/diff.txt"; then
    echo "golden: behaviour changed (seed 1 summaries or the lab sweep); the difference:" >&2
    head -40 "$tmp/diff.txt" >&2
    echo "golden: if the change is deliberate, run tools/golden.sh --update and commit the file" >&2
    exit 1
fi
echo "golden: summaries and sweep unchanged ($(wc -l < "$golden") lines)"
