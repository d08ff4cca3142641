"""The one address the game's clients talk to. It takes the game's NDJSON
lines, checks each against the event schema, stamps it, keeps it on disk
and answers; a delivery thread puts it into ClickHouse as the collector's
own user, over a connection no client ever sees.

Python's standard library is all it needs: the work per line is one JSON
decode, a few checks and one encode, and the disk's fsync is shared by the
requests that arrive together. Python runs one thread at a time, so the
collector is `workers` processes (one per core it may use) listening on
one port, each with a spool and a delivery of its own."""

import http.server
import ipaddress
import json
import os
import secrets
import shutil
import signal
import socket
import sys
import threading
import time
from pathlib import Path

import delivery
import eventcheck
from deletions import Deletions
from ratelimit import RateLimit
from spool import Spool

DEFAULTS = {
    "listen": "127.0.0.1",
    "port": 0,
    "origins": [],  # page origins allowed to post, e.g. "https://play.example.com"
    "trusted_proxies": [],  # addresses whose X-Forwarded-For names the client
    "max_body_bytes": 1 << 20,
    "max_line_bytes": 8192,
    "requests_per_second_per_address": 20,
    "request_burst_per_address": 200,
    "lines_per_second_per_session": 50,
    "line_burst_per_session": 3000,
    "delete_wait_seconds": 5,
    "workers": 2,  # processes; each keeps its own rate limits
}
ENCODE = json.JSONEncoder(ensure_ascii=False, separators=(",", ":")).encode  # made once: json.dumps makes one a call
TYPES = {"/events": ("application/x-ndjson", "text/plain"), "/delete": ("application/json", "text/plain")}


class ConfigError(Exception):
    pass


def load_config(path):
    """The collector's settings; the file holds database passwords, so it
    must be readable by its owner only."""
    path = Path(path)
    try:
        mode = path.stat().st_mode
        settings = json.loads(path.read_text())
    except OSError as e:
        raise ConfigError(f"{path}: {e.strerror}") from None
    except ValueError as e:
        raise ConfigError(f"{path}: not JSON ({e})") from None
    if mode & 0o077:
        raise ConfigError(f"{path}: others may read it (mode {mode & 0o777:o}): chmod 600 it")
    config = dict(DEFAULTS, **settings)
    for key in ("spool", "clickhouse"):
        if key not in config:
            raise ConfigError(f"{path}: no {key!r}")
    for key in ("address", "user", "password", "eraser", "eraser_password"):
        if not isinstance(config["clickhouse"].get(key), str):
            raise ConfigError(f"{path}: clickhouse.{key} is missing")
    return config


class Collector(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 128

    def __init__(self, config, log, listener, worker):
        self.config, self.log = config, log
        super().__init__(listener.getsockname()[:2], Handler, bind_and_activate=False)
        self.socket.close()
        # Accept never waits: a worker sitting in it would not see a stop.
        listener.setblocking(False)
        self.socket = listener
        self.origins = set(config["origins"])
        self.proxies = [ipaddress.ip_network(p) for p in config["trusted_proxies"]]
        self.addresses = RateLimit(config["requests_per_second_per_address"], config["request_burst_per_address"])
        self.sessions = RateLimit(config["lines_per_second_per_session"], config["line_burst_per_session"])
        self.spool = Spool(worker_spool(config, worker))
        self.deletions = Deletions(Path(config["spool"]) / "deleted")
        ch = config["clickhouse"]
        self.delivery = delivery.Delivery(self.spool, self.deletions, ch["address"], (ch["user"], ch["password"]),
                                          (ch["eraser"], ch["eraser_password"]), log)
        self.instance = secrets.token_hex(4)  # this run's part of every ingest id
        self.sequence = 0
        self.last_micros = 0
        self.stamp_lock = threading.Lock()

    def stamp(self, count):
        """Receive times (strictly rising, so no two copies tie) and the
        first ingest number for count lines."""
        with self.stamp_lock:
            now = max(time.time_ns() // 1000, self.last_micros + 1)
            self.last_micros = now + count - 1
            first = self.sequence
            self.sequence += count
        return now, first

    def get_request(self):
        connection, address = self.socket.accept()
        connection.setblocking(True)
        return connection, address

    def handle_error(self, request, client_address):
        pass  # a client that hung up mid-request: nothing to tell it


class Refusal(Exception):
    def __init__(self, status, message, headers=(), **extra):
        super().__init__(message)
        self.status, self.headers, self.extra = status, headers, extra


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "burrow-collector"
    sys_version = ""
    timeout = 15  # a client that sends slowly holds a thread this long at most

    def log_message(self, *args):
        pass

    # --- answers ----------------------------------------------------------
    def answer(self, status, body, headers=()):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.send_header("X-Content-Type-Options", "nosniff")
        origin = self.headers.get("Origin")
        if origin and origin in self.server.origins:
            self.send_header("Access-Control-Allow-Origin", origin)
            self.send_header("Vary", "Origin")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def client(self):
        address = self.client_address[0]
        forwarded = self.headers.get("X-Forwarded-For")
        if forwarded and any(ipaddress.ip_address(address) in net for net in self.server.proxies):
            # The proxy appends the address it saw; what comes before is the client's say.
            return forwarded.split(",")[-1].strip()
        return address

    def check_origin(self):
        origin = self.headers.get("Origin")
        if origin is not None and origin not in self.server.origins:
            raise Refusal(403, "this origin may not post here")

    def check_rate(self, limit, costs):
        wait = limit.take(costs)
        if wait:
            raise Refusal(429, "too many requests: slow down", [("Retry-After", str(max(1, round(wait + 0.5))))])

    def cap(self):
        return self.server.config["max_body_bytes"] if self.path == "/events" else 1024

    def handle_expect_100(self):
        # A client that asks first is told before it sends a body too large.
        try:
            too_large = int(self.headers.get("Content-Length", "0")) > self.cap()
        except ValueError:
            too_large = False
        if too_large and self.path in TYPES:
            self.close_connection = True
            self.answer(413, {"error": f"a request holds at most {self.cap()} bytes"})
            return False
        return super().handle_expect_100()

    def read_body(self):
        kind = self.headers.get("Content-Type", "").split(";")[0].strip().lower()
        if kind not in TYPES[self.path]:
            raise Refusal(415, f"send {' or '.join(TYPES[self.path])}")
        if self.headers.get("Transfer-Encoding"):
            raise Refusal(411, "send a Content-Length")
        try:
            length = int(self.headers.get("Content-Length", ""))
        except ValueError:
            raise Refusal(411, "send a Content-Length") from None
        if not 0 <= length <= self.cap():
            self.discard(length)
            raise Refusal(413, f"a request holds at most {self.cap()} bytes")
        body = self.rfile.read(length)
        if len(body) != length:
            self.close_connection = True
            raise Refusal(400, "the body ended early")
        return body

    def discard(self, length):
        """Reads a refused body away, so the client hears the answer rather
        than a reset; one far too large only closes the connection."""
        self.close_connection = True
        if 0 < length <= 16 * self.cap():
            while length > 0:
                chunk = self.rfile.read(min(length, 1 << 16))
                if not chunk:
                    break
                length -= len(chunk)

    # --- methods ----------------------------------------------------------
    def do_GET(self):
        if self.path == "/ping":
            self.answer(200, {"ok": True})
        else:
            self.answer(404, {"error": "nothing here"})

    def do_OPTIONS(self):
        origin = self.headers.get("Origin")
        if self.path not in TYPES or origin not in self.server.origins:
            self.answer(403, {"error": "this origin may not post here"})
            return
        self.answer(200, {}, [("Access-Control-Allow-Methods", "POST"),
                                   ("Access-Control-Allow-Headers", "Content-Type"),
                                   ("Access-Control-Max-Age", "600")])

    def do_POST(self):
        try:
            if self.path not in TYPES:
                raise Refusal(404, "post events to /events, deletes to /delete")
            self.check_origin()
            self.check_rate(self.server.addresses, {self.client(): 1})
            body = self.read_body()
            status, answer = self.events(body) if self.path == "/events" else self.delete(body)
            self.answer(status, answer)
        except Refusal as r:
            self.answer(r.status, dict({"error": str(r)}, **r.extra), r.headers)
        except OSError as e:
            # The disk refused: the client keeps its lines and sends them again.
            self.server.log(f"cannot keep events: {e}")
            self.answer(503, {"error": "the collector cannot keep events now; send them later"},
                        [("Retry-After", "10")])

    def events(self, body):
        config = self.server.config
        lines, refused = [], []
        try:
            text = body.decode("utf-8")
        except UnicodeDecodeError:
            raise Refusal(400, "the body is not UTF-8") from None
        for number, raw in enumerate(text.split("\n"), 1):
            raw = raw.rstrip("\r")
            if not raw.strip():
                continue
            if len(raw.encode()) > config["max_line_bytes"]:
                problem = f"longer than {config['max_line_bytes']} bytes"
            else:
                try:
                    line = json.loads(raw, parse_constant=refuse_constant)
                    problem = eventcheck.fault(line)
                except (ValueError, RecursionError):
                    problem = "not a JSON line"
            if problem:
                refused.append({"line": number, "reason": problem})
            else:
                lines.append(line)
        if refused:
            first = refused[0]
            raise Refusal(400, f"line {first['line']}: {first['reason']}", refused=refused[:50])
        if not lines:
            raise Refusal(400, "no lines")
        per_session = {}
        for line in lines:
            per_session[line["session_id"]] = per_session.get(line["session_id"], 0) + 1
        if max(per_session.values()) > self.server.sessions.burst:
            raise Refusal(413, "too many lines of one session in one request")
        self.check_rate(self.server.sessions, per_session)
        received, first = self.server.stamp(len(lines))
        rows = []
        for i, line in enumerate(lines):
            line["received_micros"] = received + i
            line["ingest_id"] = f"{self.server.instance}-{first + i}"
            line["first_copy"] = (1 << 64) - 1 - (received + i)
            rows.append(ENCODE(line))
        self.server.spool.append(("\n".join(rows) + "\n").encode())
        return 200, {"accepted": len(rows)}

    def delete(self, body):
        try:
            request = json.loads(body.decode("utf-8"))
        except (ValueError, UnicodeDecodeError):
            raise Refusal(400, 'send {"install_id": "<32 hex digits>"}') from None
        if not (isinstance(request, dict) and set(request) == {"install_id"} and isinstance(request["install_id"], str)
                and delivery.INSTALL.fullmatch(request["install_id"])):
            raise Refusal(400, 'send {"install_id": "<32 hex digits>"}')
        self.server.deletions.record(request["install_id"])
        position = self.server.spool.append(delivery.DELETE_MARK + request["install_id"].encode() + b"\n")
        if self.server.delivery.wait_delivered(position, self.server.config["delete_wait_seconds"]):
            return 200, {"deleted": True}
        return 202, {"deleted": False, "pending": True,
                     "error": "the request is kept and carried out as soon as the database is back"}


def refuse_constant(name):
    raise ValueError(f"{name} is not a number a line may hold")


def worker_spool(config, worker):
    return Path(config["spool"]) / f"w{worker}"


def take_over_spools(config, workers):
    """Moves what a spool of a worker that no longer runs (there were more
    workers before) still holds into one that does."""
    root = Path(config["spool"])
    root.mkdir(parents=True, exist_ok=True, mode=0o700)
    for folder in sorted(root.glob("w*")):
        number = folder.name[1:]
        if not number.isdigit() or int(number) < workers:
            continue
        old, heir = Spool(folder), Spool(worker_spool(config, int(number) % workers))
        while True:
            data, end = old.read(8 << 20)
            if not data:
                break
            heir.append(data)
            old.mark_delivered(end)
        old.close()
        heir.close()
        shutil.rmtree(folder)


def die_with_parent(parent):
    # A killed collector takes its workers along, so its port is free again.
    try:
        import ctypes
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass
    if os.getppid() != parent:
        os._exit(1)


def serve(config, log, address, worker):
    """One worker: its collector until SIGTERM. Each worker listens on the
    port itself (SO_REUSEPORT), so the kernel deals the connections out
    evenly rather than to whichever worker wakes first."""
    listener = socket.create_server(address, backlog=128, reuse_port=True)
    server = Collector(config, log, listener, worker)

    def on_signal(number, frame):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, signal.SIG_IGN)  # the parent passes it on
    server.delivery.start()
    server.serve_forever(poll_interval=0.2)
    server.delivery.stop()
    server.spool.close()
    return 0


def main(argv):
    if len(argv) != 3 or argv[1] != "--config":
        print("usage: analytics-collector --config FILE", file=sys.stderr)
        return 2

    def log(message):
        stamp = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime())
        os.write(2, f"{stamp} [{os.getpid()}] {message}\n".encode())

    try:
        config = load_config(argv[2])
        workers = int(config["workers"])
        if not 1 <= workers <= 64:
            raise ConfigError(f"{argv[2]}: workers is 1 to 64")
        take_over_spools(config, workers)
    except ConfigError as e:
        print(f"analytics-collector: {e}", file=sys.stderr)
        return 2
    try:
        # Holds the port (without listening) while the workers take it up.
        probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
        probe.bind((config["listen"], int(config["port"])))
    except OSError as e:
        print(f"analytics-collector: cannot listen on {config['listen']}:{config['port']}: {e.strerror}",
              file=sys.stderr)
        return 1
    address = probe.getsockname()[:2]
    parent, children = os.getpid(), set()
    for worker in range(workers):
        pid = os.fork()
        if pid == 0:
            die_with_parent(parent)
            code = 1
            try:
                code = serve(config, log, address, worker)
            except Exception as e:  # one line in the log, then the parent stops the rest
                log(f"worker {worker}: {e}")
            finally:
                os._exit(code)
        children.add(pid)
    stopping = False

    def on_signal(number, frame):
        nonlocal stopping
        stopping = True
        for pid in children:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass  # it ended on its own just now

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    log(f"listening on http://{address[0]}:{address[1]} with {workers} workers")
    code = 0
    while children:
        pid, status = os.wait()
        children.discard(pid)
        if status and not stopping:
            log(f"worker {pid} ended ({status}); stopping the others")
            code = 1
            on_signal(signal.SIGTERM, None)
    probe.close()
    log("stopped; what the database has not taken yet stays in the spool")
    return code


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    sys.exit(main(sys.argv))
