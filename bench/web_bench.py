#!/usr/bin/python3
"""Benchmarks of the web build in Debian's headless Chromium on this machine, on the
site that ./web --build-only left in build-web/site (not a test: figures only).

  bytes       over the wire for a first visit, compressed (what the server sent)
  first_frame ms from the page's navigation to the end of the first frame that shows a
              control a tap would press, on localhost: the tutorial's venue on a first visit
              (after the loading screen's counter, which counts one step a frame), and
              the menu on a later visit
  frame_p95   ms of the page's main thread per frame in a game played by the bot
              at the phone's viewport (390 x 844 CSS px, 3 device px each), and the
              interval between frames the browser showed (p50/p95)
  heap_peak   MB of WebAssembly memory at the end of that game (it never shrinks)

    bench/web_bench.py [--seconds S] [--runs N]"""
import argparse
import json
import os
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser_test  # noqa: E402
import cdp  # noqa: E402

# The end of the first frame of a scene that shows a control a tap would press (the game
# marks it): a scene's very first frame may show none yet.
INTERACTIVE = ("performance.getEntriesByType('mark').filter(m => m.name.startsWith('swish: ')"
               " && m.name.includes(' takes input'))")


def pct(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(round(p / 100 * (len(v) - 1))))] if v else None


def first_visit(server):
    b = cdp.Browser().start()
    try:
        p = b.page()
        p.phone()
        sizes = {}

        def on_event(msg):
            if msg.get("method") == "Network.loadingFinished":
                sizes[msg["params"]["requestId"]] = msg["params"]["encodedDataLength"]
        p.listener = on_event
        p.go(server.url)
        p.wait_for(INTERACTIVE + ".length > 0", 120)
        first = p.eval(INTERACTIVE + ".map(m => m.startTime)")
        marks = p.eval("performance.getEntriesByType('mark').map(m => [m.name, Math.round(m.startTime)])")
        # The service worker's own copies of the files come after the page's.
        p.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", 60)
        time.sleep(1)
        # A later visit, past the tutorial: the menu (from the worker's cache).
        p.listener = None
        g = browser_test.Game.__new__(browser_test.Game)
        g.page = p
        browser_test.to_menu(g)
        time.sleep(1)
        origin = p.eval("performance.timeOrigin")
        p.call("Page.reload")
        p.wait_for("performance.timeOrigin !== %r && %s.length > 0" % (origin, INTERACTIVE), 120)
        menu = p.eval(INTERACTIVE + ".map(m => [m.name, m.startTime])")
        return {"bytes": sum(sizes.values()), "first_frame_ms": round(first[0], 1), "marks": marks,
                "later_visit": menu[0][0], "later_visit_ms": round(menu[0][1], 1)}
    finally:
        b.close()


def game(server, seconds):
    b = cdp.Browser().start()
    try:
        p = b.page()
        p.phone()
        p.go(server.url + "?autoplay=arcade&seed=1")
        p.wait_for("typeof Module !== 'undefined' && Module._swish_frame_count && Module._swish_frame_count() > 60",
                   120)
        p.eval("window.shown = []; (function tick(t) { window.shown.push(t); requestAnimationFrame(tick); })"
               "(performance.now())")
        start = p.eval("Module._swish_frame_count()")
        time.sleep(seconds)
        end = p.eval("Module._swish_frame_count()")
        work = p.eval("Array.from({length: %d}, (_, i) => Module._swish_frame_ms(%d + i))" % (end - start, start))
        shown = p.eval("window.shown")
        gaps = [b2 - a for a, b2 in zip(shown, shown[1:])]
        heap = p.eval("wasmMemory.buffer.byteLength")
        return {"frames": len(work), "work_p50_ms": round(pct(work, 50), 2), "work_p95_ms": round(pct(work, 95), 2),
                "shown_p50_ms": round(pct(gaps, 50), 2), "shown_p95_ms": round(pct(gaps, 95), 2),
                "heap_peak_mb": round(heap / 2 ** 20, 1)}
    finally:
        b.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    server = cdp.Server(os.path.join(ROOT, "build-web", "site"))
    try:
        visits = [first_visit(server) for _ in range(a.runs)]
        games = [game(server, a.seconds) for _ in range(a.runs)]
    finally:
        server.stop()
    out = {"bytes_first_visit": visits[0]["bytes"],
           "first_frame_ms": [v["first_frame_ms"] for v in visits],
           "first_frame_ms_median": statistics.median(v["first_frame_ms"] for v in visits),
           "first_visit_marks": visits[0]["marks"],
           "later_visit": visits[0]["later_visit"],
           "later_visit_ms": [v["later_visit_ms"] for v in visits],
           "games": games}
    print(json.dumps(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
