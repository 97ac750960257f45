"""Drives Debian's Chromium through its DevTools protocol, for the web build's
browser tests and benchmarks: a served site, a headless browser with a fresh
profile folder, a page with a phone's viewport and touch, and the few commands
the tests need (evaluate, touch, screenshot, network off, history back).

Run by /usr/bin/python3, which has Debian's websocket module (python3-websocket)."""
import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket

HERE = os.path.dirname(os.path.abspath(__file__))
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
# A desktop browser's window wider than tall.
LANDSCAPE = {"width": 960, "height": 540, "deviceScaleFactor": 1, "mobile": False}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """tools/web/serve.py on a free port of the loopback address."""

    def __init__(self, root):
        self.port = free_port()
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, "serve.py"), "--root", root, "--port", str(self.port), "--quiet"],
            stdout=subprocess.DEVNULL)
        self.url = "http://127.0.0.1:%d/" % self.port
        deadline = time.time() + 10
        while time.time() < deadline:
            try:
                urllib.request.urlopen(self.url, timeout=1).read()
                return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError("the site server did not start")

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Browser:
    """A headless Chromium with its own profile folder (kept across restarts of the
    same Browser object, as a phone keeps its storage)."""

    def __init__(self, profile_dir=None):
        self.profile = profile_dir or tempfile.mkdtemp(prefix="swish-chromium-")
        self.own_profile = profile_dir is None
        self.proc = None

    def start(self):
        self.port = free_port()
        args = ["chromium", "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader", "--user-data-dir=" + self.profile,
                "--remote-debugging-port=%d" % self.port, "--remote-allow-origins=*",
                "--autoplay-policy=user-gesture-required", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        deadline = time.time() + 30
        while time.time() < deadline:
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/json/version" % self.port, timeout=1) as r:
                    json.load(r)
                return self
            except OSError:
                time.sleep(0.1)
        raise RuntimeError("Chromium did not start")

    def page(self):
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port, timeout=5) as r:
            targets = json.load(r)
        for t in targets:
            if t.get("type") == "page":
                return Page(t["webSocketDebuggerUrl"])
        raise RuntimeError("Chromium has no page")

    def kill(self):
        """Ends the browser at once (SIGKILL to its own process), as a phone that
        drops the tab would; nothing gets a chance to save."""
        if self.proc and self.proc.poll() is None:
            os.kill(self.proc.pid, signal.SIGKILL)
            self.proc.wait(timeout=10)
            # Its helper processes go with their session.
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except OSError:
                pass
        self.proc = None

    def close(self):
        self.kill()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=120, suppress_origin=True)
        self.next_id = 0
        self.console = []  # (level, text)
        self.exceptions = []
        self.lock = threading.Lock()
        self.pending = {}
        self.listener = None  # called with every event the browser sends
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Network.enable")

    def _read(self):
        while True:
            try:
                msg = json.loads(self.ws.recv())
            except Exception:
                with self.lock:
                    for ev in self.pending.values():
                        ev[1] = {"error": {"message": "connection closed"}}
                        ev[0].set()
                return
            if "id" not in msg and self.listener:
                self.listener(msg)
            if "id" in msg:
                with self.lock:
                    ev = self.pending.pop(msg["id"], None)
                if ev:
                    ev[1] = msg
                    ev[0].set()
            elif msg.get("method") == "Runtime.consoleAPICalled":
                p = msg["params"]
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))
                self.console.append((p.get("type"), text))
            elif msg.get("method") == "Runtime.exceptionThrown":
                d = msg["params"]["exceptionDetails"]
                self.exceptions.append(d.get("exception", {}).get("description") or d.get("text"))
            elif msg.get("method") == "Log.entryAdded":
                e = msg["params"]["entry"]
                self.console.append((e.get("level"), e.get("text")))

    def call(self, method, timeout=120, **params):
        with self.lock:
            self.next_id += 1
            mid = self.next_id
            ev = [threading.Event(), None]
            self.pending[mid] = ev
        self.ws.send(json.dumps({"id": mid, "method": method, "params": params}))
        if not ev[0].wait(timeout):
            raise TimeoutError(method)
        msg = ev[1]
        if "error" in msg:
            raise RuntimeError("%s: %s" % (method, msg["error"].get("message")))
        return msg.get("result", {})

    def phone(self, metrics=PHONE):
        """A phone's viewport (390 x 844 CSS pixels, 3 device pixels each), or another
        device's metrics, with touch."""
        self.call("Emulation.setDeviceMetricsOverride", **metrics)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.call("Log.enable")

    def go(self, url):
        self.call("Page.navigate", url=url)

    def eval(self, expr, timeout=120):
        r = self.call("Runtime.evaluate", timeout=timeout, expression=expr, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError("page: " + str(r["exceptionDetails"].get("exception", {}).get("description")))
        return r.get("result", {}).get("value")

    def wait_for(self, expr, timeout=60, what=None):
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                v = self.eval(expr)
            except RuntimeError:
                v = None
            if v:
                return v
            time.sleep(0.1)
        raise TimeoutError(what or expr)

    def ui(self):
        """The game's UI dump (the same JSON as --dump-ui), or None before the game runs."""
        text = self.eval("typeof Module !== 'undefined' && Module._swish_dump_ui && typeof UTF8ToString === 'function'"
                         " ? UTF8ToString(Module._swish_dump_ui()) : null")
        return json.loads(text) if text else None

    def touch(self, kind, x, y):
        """A touch point at (x, y) CSS pixels from the top-left: kind start, move or end."""
        points = [] if kind == "end" else [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", type="touch" + kind.capitalize(), touchPoints=points)

    def swipe(self, x0, y0, x1, y1, steps=8, seconds=0.15):
        self.touch("start", x0, y0)
        for i in range(1, steps + 1):
            time.sleep(seconds / steps)
            self.touch("move", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
        self.touch("end", x1, y1)

    def tap(self, x, y):
        self.touch("start", x, y)
        time.sleep(0.05)
        self.touch("end", x, y)

    def key(self, key, code, keycode):
        for t in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=t, key=key, code=code, windowsVirtualKeyCode=keycode)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def offline(self, off):
        self.call("Network.emulateNetworkConditions", offline=off, latency=0, downloadThroughput=-1,
                  uploadThroughput=-1)

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass


def element(ui, name):
    """The first active element of that object name in a UI dump, or None."""
    for e in walk(ui):
        if e.get("name") == name and e.get("active", True):
            return e
    return None


def walk(node):
    if isinstance(node, list):
        for n in node:
            yield from walk(n)
    elif isinstance(node, dict):
        if "name" in node:
            yield node
        for v in node.values():
            if isinstance(v, (list, dict)):
                yield from walk(v)
