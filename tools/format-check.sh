#!/usr/bin/env bash
# Style check: every C++ file the repository tracks is as clang-format (with the
# repository's .clang-format) would write it. Lists the files that are not and
# exits 1; `tools/format-check.sh --fix` rewrites them in place.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
fix=0
[ "${1:-}" = "--fix" ] && fix=1
if ! command -v clang-format >/dev/null; then
    echo "format-check: clang-format is not installed (tools/setup.sh installs it)" >&2
    exit 2
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.cc' '*.hpp')
else
    # A copy of the tree without its history: the sources under the project's folders.
    mapfile -t files < <(find src tests tools bench -name '*.cpp' -o -name '*.h' | sort)
fi
if [ "$fix" = 1 ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
bad=()
for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if ((${#bad[@]})); then
    echo "format-check: ${#bad[@]} file(s) are not formatted (run tools/format-check.sh --fix):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "format-check: ${#files[@]} files formatted"
