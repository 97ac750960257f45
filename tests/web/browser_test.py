#!/usr/bin/python3
"""The web build in a real browser: Debian's Chromium, headless, with a phone's
viewport (390 x 844 CSS pixels, 3 device pixels each) and touch, driven through
its DevTools protocol. Each case starts its own browser with a fresh profile
folder on the site that ./web --build-only left in build-web/site.

    tests/web/browser_test.py CASE [--shots DIR]

CASE: start, game, purchase, offline, back, hidden, private, landscape (or all). --shots keeps screenshots."""
import base64
import json
import os
import struct
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))
import cdp  # noqa: E402

SITE = os.path.join(ROOT, "build-web", "site")
SHOTS = None


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


class Game:
    """The page and what the tests read and do through it."""

    def __init__(self, browser, server, query="", before=None, metrics=cdp.PHONE):
        self.browser, self.server = browser, server
        self.page = browser.page()
        self.page.phone(metrics)
        if before:  # runs in the page before any of its own scripts
            self.page.call("Page.addScriptToEvaluateOnNewDocument", source=before)
        self.page.go(server.url + query)
        self.wait_frames(5)

    def frames(self):
        try:
            return self.page.eval("typeof Module !== 'undefined' && Module._swish_frame_count"
                                  " ? Module._swish_frame_count() : 0") or 0
        except RuntimeError:  # the page is still being replaced by the one asked for
            return 0

    def wait_frames(self, n, timeout=90):
        start = self.frames()
        self.page.wait_for("typeof Module !== 'undefined' && Module._swish_frame_count &&"
                           " Module._swish_frame_count() >= %d" % (start + n), timeout, "%d frames of the game" % n)

    def ui(self):
        try:
            return self.page.ui() or []
        except RuntimeError:
            return []

    def find(self, name, ui=None):
        return cdp.element(self.ui() if ui is None else ui, name)

    def wait_element(self, name, timeout=90, text=None):
        deadline = time.time() + timeout
        while time.time() < deadline:
            e = self.find(name)
            if e and e.get("active") and (text is None or text(e.get("text") or "")):
                return e
            time.sleep(0.25)
        raise Failure("no %s on the screen within %d s (the screen has: %s)" % (
            name, timeout, ", ".join(sorted({x["name"] for x in cdp.walk(self.ui()) if x.get("active")}))[:600]))

    def wait_gone(self, name, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            e = self.find(name)
            if not e or not e.get("active"):
                return
            time.sleep(0.25)
        raise Failure("%s still on the screen after %d s" % (name, timeout))

    def screen(self):
        """Where the game's screen lies in the canvas (canvas pixels): its left edge and width."""
        frame = self.page.eval("Module._swish_screen_frame()")
        return frame >> 16, frame & 0xffff

    def to_css(self, x, y):
        """Screen pixels of the game (y up from the bottom) to the page's CSS pixels."""
        bw, bh, cw, ch, left = self.page.eval(
            "[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight, canvas.offsetLeft]")
        x0, _ = self.screen()
        return left + (x0 + x) * cw / bw, (bh - y) * ch / bh

    def tap(self, name, timeout=90):
        e = self.wait_element(name, timeout)
        x, y, w, h = e["rect"]
        cx, cy = self.to_css(x + w / 2, y + h / 2)
        self.page.tap(cx, cy)
        return e

    def throw(self):
        """A swipe up the middle of the screen as the bot swipes: from 12 % to 42 % of
        the height, held on its aim for the ball to turn, then released."""
        bh = self.page.eval("canvas.height")
        _, bw = self.screen()
        x0, y0 = self.to_css(bw / 2, bh * 0.12)
        x1, y1 = self.to_css(bw / 2, bh * 0.42)
        p = self.page
        p.touch("start", x0, y0)
        for i in range(1, 9):
            time.sleep(0.025)
            p.touch("move", x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8)
        time.sleep(0.2)
        p.touch("end", x1, y1)

    def errors(self):
        bad = [t for level, t in self.page.console if level in ("error", "assert")]
        return bad + list(self.page.exceptions)

    def shot(self, name):
        if SHOTS:
            self.page.screenshot(os.path.join(SHOTS, name + ".png"))

    def close(self):
        self.page.close()


def coins(game):
    e = game.wait_element("MoneyBar_Coin_Text")
    return int((e.get("text") or "0").replace(",", ""))


def to_menu(game, dialog_shot=None):
    """From a first start, through the tutorial's own Skip, into the menu (with a
    screenshot of Skip's dialog when a name is given)."""
    # The tutorial takes touches once its first frames are on screen: a tap that came
    # too early is tapped again.
    for attempt in range(3):
        game.tap("Btn_Skip")
        try:
            game.wait_element("Btn_DialogConfirm", 10)
            break
        except Failure:
            if attempt == 2:
                raise
    if dialog_shot:
        game.shot(dialog_shot)
    game.tap("Btn_DialogConfirm")
    return game.wait_element("MoneyBar_Coin_Text", 120)


def case_start(server):
    """A first start: no console error, the canvas laid out for the phone, the tutorial
    played (by the bot, through the page's input path) into the menu, sound running
    after the first touch, and the menu again at the next visit."""
    b = cdp.Browser().start()
    try:
        g = Game(b, server, "?autoplay=tutorial&seed=1")
        layout = g.page.eval("[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight, innerWidth,"
                             " innerHeight, document.scrollingElement.scrollHeight]")
        check(layout[2:4] == [390, 844], "the canvas fills the phone's viewport: %s" % layout)
        # The design resolution (640 x 960 at least), below the screen's own 1170 x 2532.
        check(layout[0] == 640 and layout[1] == 1385, "the canvas is drawn at %sx%s" % tuple(layout[:2]))
        check(layout[6] <= 844, "the page scrolls: %s" % layout)
        g.wait_element("TutorialHud")
        g.shot("tutorial")
        # The bot plays the tutorial to its end, which opens the menu and ends the run.
        g.page.wait_for("document.getElementById('status').textContent.includes('ended')", 400,
                        "the tutorial played to its end")
        summary = [t for _, t in g.page.console if t.startswith("{")]
        check(summary, "the tutorial's summary line")
        check(not g.errors(), "console errors: %s" % g.errors())
        g.close()
        # The next visit opens the menu: the profile kept the tutorial as done.
        g = Game(b, server)
        g.wait_element("MoneyBar_Coin_Text", 120)
        check(not g.find("TutorialHud") or not g.find("TutorialHud")["active"], "the tutorial again")
        g.tap("Btn_AddCoin")
        time.sleep(1)
        state = g.page.eval("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")
        check(state == "running", "sound after the first touch: %s" % state)
        g.shot("menu")
        check(not g.errors(), "console errors: %s" % g.errors())
    finally:
        b.close()


def png_pixels(data):
    """Width, height and rows of RGB triples of an 8-bit RGB or RGBA PNG (as the browser
    writes its screenshots)."""
    pos, chunks, w, h, kind = 8, [], 0, 0, 0
    while pos < len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            w, h, depth, kind = struct.unpack(">IIBB", body[:10])
            check(depth == 8 and kind in (2, 6) and body[12] == 0, "an unexpected PNG: %r" % body)
        elif tag == b"IDAT":
            chunks.append(body)
        pos += 12 + n
    raw, bpp = zlib.decompress(b"".join(chunks)), 3 if kind == 2 else 4
    stride, rows, prev = w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return w, h, rows


def case_landscape(server):
    """A browser window wider than tall (a desktop's 960 x 540): the canvas fills it, the
    game's portrait screen is a centred 9 : 16 frame of its height with the game's own
    colours on both sides, every element (the money bar too) inside the frame, and taps
    in the frame reach the game in the frame's pixels."""
    b = cdp.Browser().start()
    try:
        g = Game(b, server, metrics=cdp.LANDSCAPE)
        # Through the tutorial's Skip and its dialog: taps placed in the frame's pixels.
        to_menu(g, "landscape-dialog")
        bw, bh, cw, ch = g.page.eval("[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]")
        check([cw, ch] == [960, 540], "the canvas fills the window: %sx%s" % (cw, ch))
        check([bw, bh] == [960, 540], "the canvas is drawn at %sx%s" % (bw, bh))
        left, width = g.screen()
        check(width == 304 and left == 328, "the game's screen is %d pixels wide from %d" % (width, left))
        ui = g.ui()
        screen = cdp.element(ui, "Canvas")
        check(screen and screen["rect"][2] == width, "the game lays out a screen of %s" % (screen or {}).get("rect"))
        bars = [e for e in cdp.walk(ui) if e["name"].startswith("MoneyBar") and e.get("active")]
        check(bars, "the money bar on the menu")
        for e in bars:
            x, _, w, _ = e["rect"]
            check(x >= 0 and x + w <= width, "%s at %s is outside the frame" % (e["name"], e["rect"]))
        g.wait_frames(10)
        shot = base64.b64decode(g.page.call("Page.captureScreenshot", format="png")["data"])
        if SHOTS:
            with open(os.path.join(SHOTS, "landscape-menu.png"), "wb") as f:
                f.write(shot)
        w, h, rows = png_pixels(shot)
        check((w, h) == (960, 540), "the screenshot is %dx%d" % (w, h))
        black = sum(1 for y in range(0, h, 4) for x in (0, left // 2, left - 1, left + width, w - 1)
                    if max(rows[y][x]) <= 8)
        check(black == 0, "%d black points beside the frame" % black)
        # A tap on the money bar's button, in the frame's pixels, opens the shop.
        g.tap("Btn_AddCoin")
        g.wait_element("Btn_ShopBack")
        g.wait_frames(10)
        g.shot("landscape-shop")
        check(not g.errors(), "console errors: %s" % g.errors())
    finally:
        b.close()


def case_game(server):
    """A touch swipe in a game throws the ball and scores."""
    b = cdp.Browser().start()
    try:
        g = Game(b, server, "?seed=3&play=arcade")
        score = g.wait_element("ScoreText", 120)
        check(score.get("text") in ("0", ""), "a fresh game's score: %s" % score.get("text"))
        g.wait_frames(30)
        # The device's motor, as the page sees it: each vibration asked for is kept.
        g.page.eval("window.buzz = []; navigator.vibrate = ms => (window.buzz.push(ms), true)")
        scored = False
        for _ in range(8):
            g.throw()
            time.sleep(4)
            text = (g.find("ScoreText") or {}).get("text") or "0"
            if text.isdigit() and int(text) > 0:
                scored = True
                break
        g.shot("game")
        check(scored, "no goal from eight swipes up the middle")
        buzz = g.page.eval("window.buzz")
        check(buzz and set(buzz) <= {35, 110}, "the goal's vibration: %s" % buzz)
        check(not g.errors(), "console errors: %s" % g.errors())
    finally:
        b.close()


def case_purchase(server):
    """A purchase through the test-mode dialog is kept by a browser killed (SIGKILL)
    one second after it, and a reload keeps the coins too."""
    b = cdp.Browser().start()
    try:
        g = Game(b, server)
        to_menu(g)
        before = coins(g)
        g.tap("Btn_AddCoin")
        g.tap("Btn_Pack_coins_pack_1", 60)
        g.tap("Btn_BillingConfirm", 30)
        deadline = time.time() + 30
        while coins(g) == before and time.time() < deadline:
            time.sleep(0.1)
        after = coins(g)
        check(after > before, "the purchase paid no coins (%d before, %d after)" % (before, after))
        time.sleep(1)
        b.kill()
        b.start()
        g = Game(b, server)
        check(coins(g) == after, "after the kill: %d coins, %d before it" % (coins(g), after))
        g.page.call("Page.reload")
        g.wait_frames(5)
        check(coins(g) == after, "after a reload: %d coins, %d before it" % (coins(g), after))
        check(not g.errors(), "console errors: %s" % g.errors())
    finally:
        b.close()


def case_offline(server):
    """With the network cut after the first visit, the page still starts."""
    b = cdp.Browser().start()
    try:
        g = Game(b, server)
        g.page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", 60, "the service worker")
        # Every file is in the worker's cache once it is active.
        g.page.wait_for("caches.keys().then(k => Promise.all(k.map(n => caches.open(n).then(c => c.keys()))))"
                        ".then(l => l.flat().length >= 9)", 60, "the cached files")
        g.page.offline(True)
        g.page.call("Page.reload")
        g.wait_frames(10)
        g.wait_element("TutorialHud", 60)
        check(not g.errors(), "console errors: %s" % g.errors())
    finally:
        b.close()


def case_back(server):
    """The browser's Back (history) and Escape close the top layer, as the back key does."""
    b = cdp.Browser().start()
    try:
        g = Game(b, server)
        to_menu(g)
        g.tap("Btn_AddCoin")
        g.wait_element("Btn_ShopBack")
        g.page.eval("history.back()")
        g.wait_gone("Btn_ShopBack")
        g.wait_element("MoneyBar_Coin_Text")
        g.tap("Btn_AddCoin")
        g.wait_element("Btn_ShopBack")
        g.page.key("Escape", "Escape", 27)
        g.wait_gone("Btn_ShopBack")
        check(not g.errors(), "console errors: %s" % g.errors())
    finally:
        b.close()


def case_hidden(server):
    """A tab hidden behind another (a call on a phone) pauses a running game."""
    b = cdp.Browser().start()
    try:
        g = Game(b, server, "?play=arcade")
        g.wait_element("ScoreText", 120)
        g.wait_frames(20)
        check(not g.find("Btn_Continue") or not g.find("Btn_Continue")["active"], "paused before the tab was hidden")
        other = g.page.call("Target.createTarget", url="about:blank")["targetId"]
        g.page.wait_for("document.hidden", 10, "the game's tab hidden")
        g.wait_element("Btn_Continue", 10)
        g.page.call("Target.closeTarget", targetId=other)
        g.page.wait_for("!document.hidden", 10, "the game's tab shown again")
        # Back on screen, the game waits on its pause screen for the player.
        g.wait_frames(10)
        check(g.wait_element("Btn_Continue", 5), "the pause screen went by itself")
        check(not g.errors(), "console errors: %s" % g.errors())
    finally:
        b.close()


def case_private(server):
    """A browser that refuses storage (a private window, a full quota): the game plays
    from memory and says that progress will not be saved."""
    b = cdp.Browser().start()
    try:
        refuse = ("Object.defineProperty(window, 'indexedDB', {get() { return {open() {"
                  " throw new DOMException('storage refused', 'SecurityError'); }}; }});")
        g = Game(b, server, before=refuse)
        g.wait_element("TutorialHud")
        texts = [e.get("text") or "" for e in cdp.walk(g.ui()) if e.get("active")]
        deadline = time.time() + 30
        while not any("Progress will not be saved" in t for t in texts) and time.time() < deadline:
            time.sleep(0.5)
            texts = [e.get("text") or "" for e in cdp.walk(g.ui()) if e.get("active")]
        check(any("Progress will not be saved" in t for t in texts), "no notice: %s" % texts[:20])
        check(g.page.eval("Module.swishStorageRefused()"), "the page did not see the refusal")
    finally:
        b.close()


CASES = {"start": case_start, "game": case_game, "purchase": case_purchase, "offline": case_offline,
         "back": case_back, "hidden": case_hidden,
         "private": case_private, "landscape": case_landscape}


def main(argv):
    global SHOTS
    if "--shots" in argv:
        SHOTS = argv[argv.index("--shots") + 1]
        os.makedirs(SHOTS, exist_ok=True)
        del argv[argv.index("--shots"):argv.index("--shots") + 2]
    names = list(CASES) if not argv or argv == ["all"] else argv
    unknown = [n for n in names if n not in CASES]
    if unknown:
        print("browser_test: unknown case %s (known: %s)" % (", ".join(unknown), ", ".join(CASES)))
        return 2
    if not os.path.isfile(os.path.join(SITE, "index.html")):
        print("browser_test: no site in %s: run ./web --build-only" % SITE)
        return 1
    server = cdp.Server(SITE)
    passed = failed = 0
    try:
        for n in names:
            t = time.time()
            try:
                CASES[n](server)
                passed += 1
                print("ok %s (%.1f s)" % (n, time.time() - t), flush=True)
            except (Failure, TimeoutError, RuntimeError) as e:
                failed += 1
                print("FAIL %s: %s" % (n, e), flush=True)
    finally:
        server.stop()
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
