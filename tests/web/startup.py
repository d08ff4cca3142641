"""Start-up as a mid-range phone on a mobile network meets it: the page at 390x844 with the main
thread slowed 4x (the DevTools protocol's CPU throttling, so the figures are relative to this
machine), through a proxy on 127.0.0.1 that gives the link about 9 Mbit/s down and 150 ms of
round trip. A first visit (nothing cached) and a warm one (the service worker's cache), each split
by the page's burrow-* marks."""

import queue
import socket
import threading
import time

import cdp
import harness

DOWN_BITS = 9e6   # bits a second, server to browser, shared by every connection
UP_BITS = 3e6
RTT = 0.150       # seconds; half of it each way
CPU_SLOWDOWN = 4


class Link:
    """One direction of the link: a byte leaves no sooner than half the round trip after it came,
    and no faster than the rate allows (one queue for all connections, as one radio)."""

    def __init__(self, bits):
        self.rate = bits / 8.0
        self.free_at = 0.0
        self.lock = threading.Lock()

    def departure(self, arrived, size):
        with self.lock:
            start = max(arrived, self.free_at)
            self.free_at = start + size / self.rate
            return self.free_at + RTT / 2


class ThrottleProxy:
    """Forwards TCP connections on a port of 127.0.0.1 to `target_port` through two Links."""

    def __init__(self, target_port):
        self.target = target_port
        self.down, self.up = Link(DOWN_BITS), Link(UP_BITS)
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(32)
        self.url = "http://127.0.0.1:%d/" % self.listener.getsockname()[1]
        self.closed = False
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while not self.closed:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._connect, args=(client,), daemon=True).start()

    def _connect(self, client):
        time.sleep(RTT)  # the handshake's round trip
        try:
            server = socket.create_connection(("127.0.0.1", self.target))
        except OSError:
            client.close()
            return
        for a, b, link in ((client, server, self.up), (server, client, self.down)):
            threading.Thread(target=self._pump, args=(a, b, link), daemon=True).start()

    @staticmethod
    def _pump(src, dst, link):
        # The reader stamps each chunk with its departure and the writer sends it then, so the
        # delay overlaps the transfer as on a real link; a closed end closes the other.
        chunks = queue.Queue()

        def write():
            try:
                while True:
                    departure, data = chunks.get()
                    if data is None:
                        break
                    wait = departure - time.monotonic()
                    if wait > 0:
                        time.sleep(wait)  # the emulated link's own timing, not a wait on the page
                    dst.sendall(data)
            except OSError:
                pass
            for s in (src, dst):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                s.close()

        writer = threading.Thread(target=write, daemon=True)
        writer.start()
        try:
            while True:
                data = src.recv(16384)
                if not data:
                    break
                chunks.put((link.departure(time.monotonic(), len(data)), data))
        except OSError:
            pass
        chunks.put((0, None))

    def close(self):
        self.closed = True
        self.listener.close()


# The page's marks, and the end of its three downloads, in ms from navigation.
SPLIT = """(() => {
  const m = {};
  performance.getEntriesByType('mark').forEach(e => { if (!(e.name in m)) m[e.name] = e.startTime; });
  const files = performance.getEntriesByType('resource').filter(e => /burrow\\.[0-9a-f]+\\.(js|wasm|data)$/.test(e.name));
  m.download = Math.max(0, ...files.map(e => e.responseEnd));
  m.bytes = files.reduce((n, e) => n + (e.transferSize || 0), 0);
  return m;
})()"""

# A tap on the menu's Settings button, answered when the settings panel is on screen.
TAP_ANSWER = "Canvas/Menu/Settings/VolumeDown"


def visit(browser, url):
    page = browser.new_page(cdp.PHONE)
    page.send("Emulation.setCPUThrottlingRate", rate=CPU_SLOWDOWN)
    page.goto(url)
    page.wait_for("window.burrowReady", 300, "the first frame")
    x, y = harness.rect_centre(page, "Canvas/Menu/Main/Settings", 120)
    page.fingers([(x, y, 0)])
    page.fingers([])
    page.wait_for("window.burrowRect(%r) && (window.burrowTapAnswered = window.burrowTapAnswered || "
                  "performance.now())" % TAP_ANSWER, 120, "the tap answered")
    figures = page.eval(SPLIT)
    figures["tap"] = page.eval("window.burrowTapAnswered")
    page.send("Emulation.setCPUThrottlingRate", rate=1)
    return figures, page


def measure(server):
    """{'first': figures, 'warm': figures}: ms from navigation to each mark, the download's end and
    bytes, and the answer to a tap (including the time the test takes to send it)."""
    proxy = ThrottleProxy(server.httpd.server_address[1])
    try:
        with cdp.Browser() as browser:
            url = proxy.url + "index.html?ads=off"  # no interstitial over the menu at the warm visit
            first, page = visit(browser, url)
            page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", 300, "the game kept offline")
            browser.send("Target.closeTarget", targetId=page.target)
            warm, _ = visit(browser, url)
            return {"first": first, "warm": warm}
    finally:
        proxy.close()


def table(figures):
    """The figures as rows: the split of each visit in seconds."""
    steps = [("download", "download"), ("compiled", "burrow-compiled"), ("data folder", "burrow-data-folder"),
             ("main()", "burrow-main"), ("started", "burrow-started"), ("first frame", "burrow-first-frame"),
             ("tap answered", "tap")]
    rows = []
    for visit_name in ("first", "warm"):
        f = figures[visit_name]
        cells = ["%s %.2f" % (label, f[key] / 1000.0) for label, key in steps if f.get(key) is not None]
        rows.append("%s visit (%.0f KB over the link): %s s" % (visit_name, f["bytes"] / 1e3, ", ".join(cells)))
    return rows
