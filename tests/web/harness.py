"""What every browser test shares: where the page and the desktop program are, the
static server (tools/serve-web) with the scripts beside the page, the analytics
collector, the output folder for screenshots, and the page's test hooks."""

import http.client
import http.server
import importlib.machinery
import importlib.util
import json
import os
import re
import shutil
import subprocess
import threading
import time
import unittest
import urllib.parse

import cdp

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DIST = os.environ.get("BURROW_WEB_DIST", os.path.join(REPO, "build-web", "dist"))
OUT = os.environ.get("BURROW_WEB_OUT", os.path.join(REPO, "build-web", "web-tests"))
DESKTOP = os.environ.get("BURROW_DESKTOP", os.path.join(REPO, "build", "game", "burrow"))
SCRIPTS = os.path.join(REPO, "tests", "scripts")
WEB_SCRIPTS = os.path.join(REPO, "tests", "web", "scripts")
FIXTURE = os.path.join(REPO, "tests", "web", "fixture")

_loader = importlib.machinery.SourceFileLoader("serve_web", os.path.join(REPO, "tools", "serve-web"))
_spec = importlib.util.spec_from_loader("serve_web", _loader)
serve_web = importlib.util.module_from_spec(_spec)
_loader.exec_module(serve_web)


def out_dir(name):
    path = os.path.join(OUT, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def page_url(server, **options):
    """index.html with the game's long options as query keys; True is a flag. The game's page takes
    no collector from its address: there analytics="http:URL" is served as its analytics.json."""
    if isinstance(server, GameServer):
        sink = options.pop("analytics", None)
        if isinstance(sink, str) and sink.startswith("http:"):
            server.set_collector(sink[len("http:"):])
        else:
            server.set_collector(None)
            options["analytics"] = sink
    parts = []
    for key, value in options.items():
        key = key.replace("_", "-")
        if value is True:
            parts.append(urllib.parse.quote(key))
        elif value is not None and value is not False:
            parts.append("%s=%s" % (urllib.parse.quote(key), urllib.parse.quote(str(value), safe="/:")))
    return server.url + "index.html" + ("?" + "&".join(parts) if parts else "")


class _TestAddresses:
    """Two addresses of the tests' own beside the page: /analytics.json naming the collector a test
    chose, and /collect/PORT/PATH, handed on to the collector on 127.0.0.1:PORT (the page's policy
    lets it reach its own origin only). With nothing listening there the page gets no answer."""

    def do_GET(self):
        if urllib.parse.urlsplit(self.path).path != "/analytics.json" or self.server.collector is None:
            return super().do_GET()
        body = json.dumps({"collector": self.server.collector}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        self.hand_on()

    def do_OPTIONS(self):
        self.hand_on()

    def hand_on(self):
        m = re.match(r"^/collect/(\d+)(/.*)$", self.path)
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if not m:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        headers = {k: self.headers[k] for k in ("Content-Type", "Origin") if self.headers.get(k)}
        try:
            conn = http.client.HTTPConnection("127.0.0.1", int(m.group(1)), timeout=30)
            conn.request(self.command, m.group(2), body, headers)
            answer = conn.getresponse()
            data = answer.read()
            conn.close()
        except OSError:
            self.close_connection = True
            return
        self.send_response(answer.status)
        self.send_header("Content-Type", answer.getheader("Content-Type") or "text/plain")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


class GameServer(serve_web.Server):
    def __init__(self, root, mounts):
        super().__init__(root, mounts, extra=_TestAddresses)
        self.httpd.collector = None

    def set_collector(self, url):
        """The collector the page's analytics.json names (None: no analytics.json); one on
        127.0.0.1 is reached through the page's own origin."""
        m = re.match(r"^http://127\.0\.0\.1:(\d+)(/.*)?$", url or "")
        self.httpd.collector = self.url + "collect/%s%s" % (m.group(1), m.group(2) or "/") if m else url


def serve_game():
    """The page's folder at /, the scripted runs at /s/ and this folder's own at /w/ (not shipped with the page)."""
    return GameServer(DIST, [("/s/", SCRIPTS), ("/w/", WEB_SCRIPTS)]).start()


def require_page():
    if not os.path.isfile(os.path.join(DIST, "index.html")):
        raise unittest.SkipTest("no web build at %s (cmake --preset web && cmake --build --preset web)" % DIST)


class PageTest(unittest.TestCase):
    """A test class with the page served, its output in OUT (when named) and, with BROWSER, one
    Chromium for all its tests."""

    OUT = None
    BROWSER = True

    @classmethod
    def setUpClass(cls):
        require_page()
        if cls.OUT:
            cls.dir = out_dir(cls.OUT)
        cls.server = serve_game()
        cls.browser = cdp.Browser() if cls.BROWSER else None

    @classmethod
    def tearDownClass(cls):
        if cls.browser:
            cls.browser.close()
        cls.server.stop()


class Collector:
    """An analytics collector on 127.0.0.1: takes posted NDJSON from any origin and keeps each line."""

    def __init__(self):
        self.lines = []
        self.requests = []  # (method, path, content type)
        self._cond = threading.Condition()
        collector = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, fmt, *args):
                pass

            def cors(self):
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Methods", "POST, OPTIONS")
                self.send_header("Access-Control-Allow-Headers", "Content-Type")

            def do_OPTIONS(self):
                with collector._cond:
                    collector.requests.append(("OPTIONS", self.path, None))
                self.send_response(204)
                self.cors()
                self.send_header("Content-Length", "0")
                self.end_headers()

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0))).decode("utf-8", "replace")
                with collector._cond:
                    collector.requests.append(("POST", self.path, self.headers.get("Content-Type")))
                    collector.lines += [l for l in body.split("\n") if l.strip()]
                    collector._cond.notify_all()
                self.send_response(200)
                self.cors()
                self.send_header("Content-Length", "0")
                self.end_headers()

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.url = "http://127.0.0.1:%d/e" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def events(self):
        with self._cond:
            return [json.loads(l) for l in self.lines]

    def wait_lines(self, predicate, timeout=60):
        with self._cond:
            if not self._cond.wait_for(lambda: predicate(self.lines), timeout):
                raise AssertionError("collector got %d lines: %s" % (len(self.lines), self.lines[-10:]))

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def run_desktop(script, data_dir):
    """The desktop program's exit code and output for the same headless scripted run."""
    r = subprocess.run([DESKTOP, "--headless", "--script", script, "--data-dir", data_dir, "--fresh"],
                       capture_output=True, text=True, timeout=600)
    return r.returncode, r.stdout + r.stderr


# The page's test hooks (see the web build's page): burrowQuery(EXPR) reads a value as a script's
# expect does, burrowRect(PATH) places a UI object on the page in CSS pixels.

def require_hooks(page, timeout=120):
    """Skips the test when the page has started but offers no way to read the game's state."""
    page.wait_for("window.burrowReady", timeout, "the first frame")
    if not page.eval("typeof window.burrowQuery === 'function' && typeof window.burrowRect === 'function'"):
        raise unittest.SkipTest("the page has no burrowQuery/burrowRect hooks to read the game's state")


def browser_frames(page, n):
    """Waits until the browser has drawn n more frames."""
    page.eval("new Promise(r => { let n = %d; const f = () => --n <= 0 ? r(true) : requestAnimationFrame(f); "
              "requestAnimationFrame(f); })" % n)


def game_frames(page, n, timeout=60):
    """Waits until the game has run n more frames (it may run fewer than the browser draws on a busy
    machine): input sent so far has been seen by the game."""
    first = int(query(page, "frame"))
    wait_query(page, "frame", lambda v: int(v) >= first + n, timeout)


def query(page, expr):
    return page.eval("window.burrowQuery(%s)" % json.dumps(expr))


def wait_query(page, expr, want, timeout=60):
    """Waits until EXPR reads as `want` (a string, or a predicate on the string); returns the reading."""
    ok = want if callable(want) else (lambda v: v == want)
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = page.eval("window.burrowQuery ? window.burrowQuery(%s) : undefined" % json.dumps(expr))
        except cdp.CdpError:
            last = None  # between documents
        if last is not None and ok(last):
            return last
        if time.monotonic() > deadline:
            raise AssertionError("%s read %r, waited %ss for %r; console tail:\n%s" %
                                 (expr, last, timeout, want, page.console_tail()))
        time.sleep(0.05)  # the game moves on between polls; the bound is the deadline


def rect_centre(page, path, timeout=60):
    r = page.wait_for("window.burrowRect && window.burrowRect(%s)" % json.dumps(path), timeout,
                      "%s on screen" % path)
    return r["x"] + r["w"] / 2, r["y"] + r["h"] / 2


def number(text):
    return float(text)


def vector(text):
    """'(1, 2.5, -3)' as a tuple of floats."""
    return tuple(float(v) for v in text.strip("() ").split(","))


def tap(page, path, finger=0):
    """Touches a UI object at its centre for two frames, as a fingertip does."""
    x, y = rect_centre(page, path)
    page.fingers([(x, y, finger)])
    game_frames(page, 2)
    page.fingers([])
    game_frames(page, 2)
