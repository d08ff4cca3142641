"""What the analytics tests share: a local ClickHouse in a folder of its own,
the game run headless, a collector in front of the server that the test
controls, and an independent count of the runs in a list of events."""

import http.server
import json
import os
import shutil
import subprocess
import tempfile
import sys
import threading
import time
import urllib.error
import urllib.request
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
TOOLS = REPO / "tools"
BURROW = Path(os.environ.get("BURROW", REPO / "build" / "game" / "burrow"))
DEMO = REPO / "scenes" / "demo.script"
FIXTURES = Path(__file__).resolve().parent / "fixtures"

sys.path.insert(0, str(TOOLS / "analytics"))
import chserver  # noqa: E402
from localcollector import LocalCollector  # noqa: E402


def tool(name, *args, check=True):
    done = subprocess.run([str(TOOLS / name), *map(str, args)], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL)
    if check and done.returncode != 0:
        raise AssertionError(f"{name} {' '.join(map(str, args))} exited {done.returncode}: {done.stderr.strip()}")
    return done


class Database:
    """A ClickHouse and its collector of their own, in a fresh data folder.
    The tests read and reset the table as the local admin."""

    def __init__(self):
        self.data_dir = Path(tempfile.mkdtemp(prefix="burrow-analytics-"))
        self.server = chserver.LocalServer(self.data_dir / "clickhouse")
        self.collector = LocalCollector(self.data_dir / "collector")
        self.address = None

    def start(self, *args):
        """Starts both; returns the collector's address."""
        collector = tool("analytics-db", "--data-dir", self.data_dir, "start", *args).stdout.strip()
        self.address = self.server.address()
        # Tests count the raw copies of a re-sent batch too; a background
        # merge could fold them at any moment.
        self.query("SYSTEM STOP MERGES")
        return collector

    def stop(self):
        tool("analytics-db", "--data-dir", self.data_dir, "stop")

    def close(self):
        tool("analytics-db", "--data-dir", self.data_dir, "stop", check=False)
        shutil.rmtree(self.data_dir, ignore_errors=True)

    def pid(self):
        return self.server.pid()

    def sink(self):
        return tool("analytics-db", "--data-dir", self.data_dir, "sink").stdout.strip()

    def query(self, sql):
        return chserver.http(self.address, sql.encode(), user=self.server.user(chserver.ADMIN)).decode()

    def rows(self, sql):
        return [json.loads(line) for line in self.query(sql + " FORMAT JSONEachRow").splitlines()]

    def count(self, where="1", final=True):
        return int(self.query(f"SELECT count() FROM burrow.events {'FINAL' if final else ''} WHERE {where}"))

    def wait_count(self, want, where="1", timeout=60, final=True):
        """Waits until the collector has delivered want rows (after dedup) matching where."""
        deadline = time.monotonic() + timeout
        while (got := self.count(where, final)) < want:
            assert time.monotonic() < deadline, f"{got} of {want} rows arrived"
            time.sleep(0.05)
        return got

    def truncate(self):
        self.query("TRUNCATE TABLE burrow.events")

    def session_events(self, session):
        """The session's events after dedup, in the game's order, as `event N` prints them."""
        rows = self.rows("SELECT event_id, name, params FROM burrow.events FINAL "
                         f"WHERE session_id = '{session}'")
        rows.sort(key=lambda r: int(r["event_id"].rsplit("-", 1)[1]))
        return [r["event_id"] for r in rows], [as_text(r["name"], r["params"]) for r in rows]


def as_text(name, params):
    return "|".join([name] + [f"{k}={v}" for k, v in params])


def script_with_event_list(script_text, folder, most=120):
    """The script, then lines that print how many events were sent and each one."""
    lines = [script_text.rstrip("\n"), "let sent events", 'echo "sent" $sent']
    for i in range(most):
        lines += [f"let e{i} event {i}", f'echo "event" $e{i}']
    path = Path(folder) / "listed.script"
    path.write_text("\n".join(lines) + "\n")
    return path


def sent_events(stdout):
    """What script_with_event_list printed: the list of events the game sent."""
    count, events = None, []
    for line in stdout.splitlines():
        if line.startswith("sent "):
            count = int(line.split()[1])
        elif line.startswith("event ") and line != "event absent":
            events.append(line[len("event "):])
    assert count is not None, "the script did not print its events"
    assert len(events) == count, f"listed {len(events)} of {count} events: raise `most`"
    return events


def burrow(data_dir, analytics, *args, **kwargs):
    command = [str(BURROW), "--headless", "--data-dir", str(data_dir), "--analytics", analytics, "--consent", "yes",
               *map(str, args)]
    return subprocess.run(command, capture_output=True, text=True, stdin=subprocess.DEVNULL, **kwargs)


def burrow_started(data_dir, analytics, *args):
    command = [str(BURROW), "--headless", "--data-dir", str(data_dir), "--analytics", analytics, "--consent", "yes",
               *map(str, args)]
    return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            stdin=subprocess.DEVNULL)


class Gate(http.server.ThreadingHTTPServer):
    """A hop between the game and the collector. The first batch reaches the
    collector, then its answer waits until the test opens the gate and is
    lost on the way (503), so the game sends that batch again later. Every
    other request goes to the collector as it is (502 once it is gone)."""

    daemon_threads = True

    def __init__(self, target):
        super().__init__(("127.0.0.1", 0), GateHandler)
        self.target = target
        self.requests = 0
        self.lock = threading.Lock()
        self.held = threading.Event()
        self.open = threading.Event()
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def sink(self):
        return f"http:http://127.0.0.1:{self.server_address[1]}/events"

    def handle_error(self, request, client_address):
        pass  # the game may have given up on a held answer: nothing to tell it

    def close(self):
        self.open.set()
        self.shutdown()
        self.server_close()


class GateHandler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with self.server.lock:
            self.server.requests += 1
            first = self.server.requests == 1
        status, answer = self.forward(body)
        if first:
            self.server.held.set()
            self.server.open.wait()
            status, answer = 503, b"stored, but the answer was lost on the way"
        self.send_response(status)
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def forward(self, body):
        request = urllib.request.Request(self.server.target + self.path, data=body, method="POST",
                                         headers={"Content-Type": self.headers.get("Content-Type", "")})
        try:
            with urllib.request.urlopen(request, timeout=30) as answer:
                return answer.status, answer.read()
        except urllib.error.HTTPError as refused:
            return refused.code, refused.read()
        except (urllib.error.URLError, OSError) as gone:
            return 502, str(gone).encode()


def count_runs(lines):
    """The report's figures counted the plain way from events.jsonl lines."""
    sessions = {}
    for line in lines:
        e = json.loads(line)
        sessions.setdefault(e["session_id"], {})[e["event_id"]] = e
    menu = runs = shelter = back = revive = countdown = shooter = 0
    days = {}
    for events in sessions.values():
        ordered = sorted(events.values(), key=lambda e: int(e["event_id"].rsplit("-", 1)[1]))
        current = None
        for e in ordered + [None]:
            if e is None or e["name"] == "LoadingStart":
                if current is not None:
                    runs += 1
                    shelter += "Bunker" in current
                    back += "GameOverNonscip" in current
                    revive += "Revive" in current
                    countdown += bool({"GameOverNonscip", "Revive"} & current)
                    shooter += "shooter" in current
                    reached = max([int(p[4:]) for p in current if p.startswith("Day ")] + [0])
                    for day in range(4, reached + 1, 4):
                        days[day] = days.get(day, 0) + 1
                current = set() if e is not None else None
                continue
            menu += e["name"] == "StarApp"
            if current is not None and e["name"] == "ShowAds":
                current.add(e["params"][0][0])
            if current is not None and e["name"] == "LoadingShooter":
                current.add("shooter")
    return {"menu": menu, "runs": runs, "shelter": shelter, "back": back, "revive": revive,
            "countdown": countdown, "shooter": shooter, "days": days}
