#!/usr/bin/env python3
"""Print the include graph between the source folders and check it goes downward.

The folders under src/ are floors, lowest first (FLOORS below). A file may include
headers of its own floor or of any floor beneath it. An include of a higher floor is
an upward edge; it is allowed only when the include line, or the line right above it,
carries a comment "upward: ..." saying why the design needs it, e.g.

    // upward: the entry registers the game's scenes with the engine
    #include "scenes/registry.h"

Usage: tools/floors.py [--root DIR] [--quiet] | --self-test
Exit status: 0 when every upward edge is explained, 1 otherwise, 2 on bad input
(a folder under src/ that has no floor). --self-test checks the checker on small
trees of its own.
"""

import argparse
import collections
import contextlib
import os
import re
import sys
import tempfile

# Lowest first. platform is the engine; art (the pictures the game paints) needs only
# the engine; app is the program's entry on top of the game.
FLOORS = ["platform", "art", "state", "services", "shooting", "rules", "versus", "shell", "scenes", "app"]

# Quoted or bracketed: a game header named either way is the same dependency.
INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([^"<>/]+)/[^">]+[">]')
EXPLAINED = re.compile(r"//.*\bupward:", re.IGNORECASE)


def scan(src):
    """Yields (from_folder, to_folder, path, line_number, explained) for each include."""
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            folder = os.path.relpath(path, src).split(os.sep)[0]
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
            for i, line in enumerate(lines):
                m = INCLUDE.match(line)
                if not m:
                    continue
                above = lines[i - 1] if i > 0 else ""
                explained = bool(EXPLAINED.search(line) or EXPLAINED.search(above))
                yield folder, m.group(1), path, i + 1, explained


def check(root, quiet=False, out=sys.stdout):
    """Prints the graph and the upward edges of root/src; returns the exit status."""
    src = os.path.join(root, "src")
    if not os.path.isdir(src):
        print(f"floors: no src/ under {root}", file=sys.stderr)
        return 2

    rank = {name: i for i, name in enumerate(FLOORS)}
    unknown = sorted(
        d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)) and d not in rank)
    if unknown:
        print(f"floors: src/{', src/'.join(unknown)} has no floor; add it to FLOORS in "
              f"tools/floors.py", file=sys.stderr)
        return 2

    edges = collections.Counter()
    upward = []
    for frm, to, path, line, explained in scan(src):
        if to not in rank or frm == to:
            continue
        edges[(frm, to)] += 1
        if rank[to] > rank[frm]:
            upward.append((frm, to, os.path.relpath(path, root), line, explained))

    if not quiet:
        print("floors, lowest first: " + " < ".join(FLOORS), file=out)
        print("include graph (folder -> folder: includes):", file=out)
        for frm in FLOORS:
            for to in FLOORS:
                if edges[(frm, to)]:
                    mark = "  UPWARD" if rank[to] > rank[frm] else ""
                    print(f"  {frm:>9} -> {to:<9} {edges[(frm, to)]:4}{mark}", file=out)
    print(f"upward includes: {len(upward)}", file=out)
    bad = 0
    for frm, to, path, line, explained in sorted(upward):
        print(f"  {path}:{line}: {frm} -> {to}" + ("  (explained)" if explained else ""), file=out)
        bad += not explained
    if bad:
        print(f"floors: {bad} upward include(s) without a '// upward: why' comment",
              file=sys.stderr)
        return 1
    return 0


def self_test():
    """Each case is a small tree (path -> text) and the status the check must give it."""
    low = {"src/platform/core/a.h": "#pragma once\n", "src/state/s.h": '#include "platform/core/a.h"\n'}
    up = '#include "services/b.h"\n'
    cases = [
        ("downward only", {**low, "src/services/b.h": '#include "state/s.h"\n'}, 0),
        ("an upward include", {**low, "src/services/b.h": "", "src/state/t.cpp": up}, 1),
        ("explained above", {**low, "src/services/b.h": "",
                             "src/state/t.cpp": "// upward: a reason\n" + up}, 0),
        ("explained on the line", {**low, "src/services/b.h": "",
                                   "src/state/t.cpp": up.rstrip() + "  // upward: a reason\n"}, 0),
        ("a comment that explains nothing", {**low, "src/services/b.h": "",
                                             "src/state/t.cpp": "// the helpers\n" + up}, 1),
        ("upward said in passing", {**low, "src/services/b.h": "",
                                    "src/state/t.cpp": "// the ball flies upward\n" + up}, 1),
        ("explained two lines up", {**low, "src/services/b.h": "",
                                    "src/state/t.cpp": "// upward: a reason\n\n" + up}, 1),
        ("an upward include in brackets", {**low, "src/services/b.h": "",
                                           "src/state/t.cpp": "#include <services/b.h>\n"}, 1),
        ("a folder with no floor", {**low, "src/extra/x.h": ""}, 2),
    ]
    failed = 0
    for name, files, want in cases:
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                    f.write(text)
            with open(os.devnull, "w") as quiet, contextlib.redirect_stderr(quiet):
                got = check(root, quiet=True, out=quiet)
        if got != want:
            print(f"floors self-test: {name}: status {got}, wanted {want}", file=sys.stderr)
            failed += 1
    print(f"floors self-test: {len(cases) - failed} of {len(cases)} cases right")
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--quiet", action="store_true", help="print only the upward edges")
    parser.add_argument("--self-test", action="store_true", help="check the checker")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    return check(args.root, args.quiet)


if __name__ == "__main__":
    sys.exit(main())
