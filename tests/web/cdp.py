"""Headless Chromium driven over the DevTools protocol (one websocket, flat sessions).

Chromium is Debian's; the websocket client is Debian's python3-websocket. A browser
runs with a profile folder of its own; pages open in it or in a fresh browser
context (an empty profile: no storage shared with the other pages).
"""

import base64
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

CHROMIUM = os.environ.get("BURROW_CHROMIUM", "/usr/bin/chromium")

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
DESKTOP = {"width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False}


class CdpError(Exception):
    pass


class Browser:
    """One Chromium process. `profile` keeps storage across browsers; None makes a throwaway one."""

    def __init__(self, profile=None, extra_args=()):
        self._own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="burrow-chromium-")
        os.makedirs(self.profile, exist_ok=True)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        args = [
            CHROMIUM, "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-first-run", "--no-default-browser-check", "--disable-quic",
            "--disable-renderer-backgrounding", "--disable-background-timer-throttling",
            "--autoplay-policy=no-user-gesture-required",
            "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
        ]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root with its sandbox
        args += list(extra_args) + ["about:blank"]
        self.log_path = os.path.join(self.profile, "chromium.log")
        self._log = open(self.log_path, "wb")
        self.proc = subprocess.Popen(args, stdout=self._log, stderr=subprocess.STDOUT, start_new_session=True)
        ws_path = self._wait_port_file(port_file)
        self.ws = websocket.create_connection("ws://127.0.0.1:%s%s" % ws_path, timeout=None,
                                              suppress_origin=True, enable_multithread=True)
        self._next_id = 0
        self._lock = threading.Lock()
        self._pending = {}
        self._listeners = []  # (session or None, callback)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _wait_port_file(self, port_file, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise CdpError("chromium exited with %s, see %s" % (self.proc.returncode, self.log_path))
            try:
                with open(port_file) as f:
                    lines = f.read().split("\n")
                if len(lines) >= 2 and lines[0] and lines[1]:
                    return lines[0], lines[1]
            except FileNotFoundError:
                pass
            time.sleep(0.05)  # polling for the browser's own file, not a wait on the game
        raise CdpError("chromium wrote no DevToolsActivePort in %ss" % timeout)

    def _read(self):
        while True:
            try:
                msg = json.loads(self.ws.recv())
            except Exception:
                for q in list(self._pending.values()):
                    q.put({"error": {"message": "browser connection closed"}})
                return
            if "id" in msg:
                q = self._pending.pop(msg["id"], None)
                if q:
                    q.put(msg)
            else:
                for session, cb in list(self._listeners):
                    if session is None or session == msg.get("sessionId"):
                        cb(msg["method"], msg.get("params", {}))

    def send(self, method, session=None, timeout=60, **params):
        with self._lock:
            self._next_id += 1
            mid = self._next_id
            q = queue.Queue()
            self._pending[mid] = q
        msg = {"id": mid, "method": method, "params": params}
        if session:
            msg["sessionId"] = session
        self.ws.send(json.dumps(msg))
        try:
            reply = q.get(timeout=timeout)
        except queue.Empty:
            raise CdpError("%s: no answer in %ss" % (method, timeout))
        if "error" in reply:
            raise CdpError("%s: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def listen(self, session, callback):
        self._listeners.append((session, callback))

    def new_context(self):
        """A fresh, empty profile inside this browser (its own storage, cookies and IndexedDB)."""
        return self.send("Target.createBrowserContext", disposeOnDetach=True)["browserContextId"]

    def new_page(self, viewport=DESKTOP, context=None, touch=None):
        params = {"url": "about:blank"}
        if context:
            params["browserContextId"] = context
        target = self.send("Target.createTarget", **params)["targetId"]
        session = self.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        return Page(self, target, session, viewport, viewport["mobile"] if touch is None else touch)

    def close(self):
        try:
            self.send("Browser.close", timeout=10)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            os.killpg(self.proc.pid, 9)
            self.proc.wait()
        try:
            self.ws.close()
        except Exception:
            pass
        self._log.close()
        if self._own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    def __init__(self, browser, target, session, viewport, touch):
        self.browser = browser
        self.target = target
        self.session = session
        self.console = []  # (level, text) in the order the page printed them
        self._cond = threading.Condition()
        browser.listen(session, self._on_event)
        self.send("Runtime.enable")
        self.send("Page.enable")
        self.send("Emulation.setDeviceMetricsOverride", **viewport)
        self.send("Emulation.setTouchEmulationEnabled", enabled=bool(touch), maxTouchPoints=5 if touch else 1)
        if touch:
            self.send("Emulation.setEmitTouchEventsForMouse", enabled=False)
        self.viewport = viewport
        self._fingers = {}

    def send(self, method, timeout=60, **params):
        return self.browser.send(method, session=self.session, timeout=timeout, **params)

    def _on_event(self, method, params):
        line = None
        if method == "Runtime.consoleAPICalled":
            parts = []
            for a in params.get("args", []):
                parts.append(str(a["value"]) if "value" in a else a.get("description", a.get("type", "")))
            line = (params.get("type", "log"), " ".join(parts))
        elif method == "Runtime.exceptionThrown":
            d = params["exceptionDetails"]
            line = ("exception", d.get("exception", {}).get("description") or d.get("text", ""))
        if line:
            with self._cond:
                self.console.append(line)
                self._cond.notify_all()

    # --- navigation and state -------------------------------------------------------------------

    def goto(self, url):
        """Opens url; the console starts empty (so a wait sees only the new document's lines)."""
        with self._cond:
            self.console.clear()
        self.send("Page.navigate", url=url)

    def reload(self):
        with self._cond:
            self.console.clear()
        self.send("Page.reload", ignoreCache=False)

    def eval(self, expression, timeout=60):
        r = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True,
                      timeout=timeout)
        if "exceptionDetails" in r:
            raise CdpError("%s: %s" % (expression, r["exceptionDetails"].get("text")))
        return r["result"].get("value")

    def wait_for(self, expression, timeout=60, what=None):
        """Evaluates a page expression until it is truthy; returns its value. Polls the page's own state."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                v = self.eval(expression)
            except CdpError:
                v = None  # page between documents
            if v:
                return v
            if time.monotonic() > deadline:
                raise AssertionError("waited %ss for %s; console tail:\n%s" %
                                     (timeout, what or expression, self.console_tail()))
            time.sleep(0.05)

    def wait_console(self, predicate, timeout=120, what="console line"):
        """Waits until a console line (text) satisfies predicate; returns it."""
        deadline = time.monotonic() + timeout
        with self._cond:
            seen = 0
            while True:
                for lvl, text in self.console[seen:]:
                    if predicate(text):
                        return text
                seen = len(self.console)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError("waited %ss for %s; console tail:\n%s" % (timeout, what, self.console_tail()))
                self._cond.wait(left)

    def wait_exit(self, timeout=300):
        """Waits for the run's closing console line and gives its exit code."""
        line = self.wait_console(lambda t: t.startswith("burrow: exit "), timeout, "burrow: exit N")
        return int(line.split()[-1])

    def console_text(self):
        with self._cond:
            return "\n".join(text for _, text in self.console)

    def console_tail(self, n=30):
        with self._cond:
            return "\n".join("%s: %s" % l for l in self.console[-n:])

    # --- pictures -------------------------------------------------------------------------------

    def screenshot(self, path, scale=None):
        """The page as shown, at the device's pixels, or `scale` picture pixels per CSS px."""
        params = {"format": "png"}
        if scale is not None:
            params["clip"] = {"x": 0, "y": 0, "width": self.viewport["width"], "height": self.viewport["height"],
                              "scale": scale / self.viewport["deviceScaleFactor"]}
        data = base64.b64decode(self.send("Page.captureScreenshot", **params)["data"])
        with open(path, "wb") as f:
            f.write(data)
        return data

    # --- input ----------------------------------------------------------------------------------

    def fingers(self, points):
        """Sets the fingers on the screen: [(x, y, id)] in CSS px. A finger missing from the list
        is lifted, a new id touches down, the others move; [] lifts every finger."""
        def tp(pts):
            return [{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for x, y, i in pts]
        now = {i: (x, y, i) for x, y, i in points}
        lifted = [p for i, p in self._fingers.items() if i not in now]
        if lifted:  # Chromium lifts the fingers a touchEnd names
            self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=tp(lifted))
        if set(now) - set(self._fingers):
            self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=tp(points))
        elif points and any(self._fingers.get(i) != p for i, p in now.items()):
            self.send("Input.dispatchTouchEvent", type="touchMove", touchPoints=tp(points))
        self._fingers = now

    def tap(self, x, y, finger=0):
        self.fingers([(x, y, finger)])
        self.fingers([])

    def mouse(self, kind, x, y, button="left", clicks=1):
        """kind: mousePressed, mouseReleased, mouseMoved."""
        params = {"type": kind, "x": x, "y": y}
        if kind != "mouseMoved":
            params.update(button=button, clickCount=clicks)
        self.send("Input.dispatchMouseEvent", **params)

    def click(self, x, y):
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y)
        self.mouse("mouseReleased", x, y)

    def key(self, kind, key, code, keycode):
        """kind: keyDown or keyUp; key 'w', code 'KeyW', keycode 87."""
        self.send("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=keycode,
                  nativeVirtualKeyCode=keycode)
