"""The collector as a hostile client meets it: every way into the database
is refused, forged copies never replace the first, and the database's
users hold even when reached from this machine."""

import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request
from pathlib import Path

from support import TOOLS, Database, chserver

import loadrun  # noqa: E402  (tools/analytics, on the path through support)
from localcollector import LocalCollector  # noqa: E402

ORIGIN = "https://play.burrow.test"
SESSION = "5e55105e55105e55"
INSTALL_A, INSTALL_B = "a" * 32, "b" * 32


def line(number, name="ShowAds", params=(("Bunker", "NO_VALUE"),), session=SESSION, **extra):
    event = {"event_id": f"{session}-{number}", "name": name, "params": [list(p) for p in params],
             "game_time": 1.5, "timestamp_micros": 1798600000000000 + number, "session_id": session,
             "app_version": "0.3.0", "platform": "web", "build_id": "4f2c9e1"}
    return json.dumps(dict(event, **extra))


def post(address, path="/events", body=b"", kind="application/x-ndjson", headers=None, method="POST"):
    """(status, headers, body text) of one request; never raises on an HTTP status."""
    request = urllib.request.Request(address + path, data=body if method == "POST" else None, method=method,
                                     headers=dict({"Content-Type": kind} if kind else {}, **(headers or {})))
    try:
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.status, answer.headers, answer.read().decode()
    except urllib.error.HTTPError as refused:
        return refused.code, refused.headers, refused.read().decode()


def lines(*texts):
    return ("\n".join(texts) + "\n").encode()


class CollectorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.db = Database()
        cls.collector = cls.db.start("--origin", ORIGIN)

    @classmethod
    def tearDownClass(cls):
        cls.db.close()

    def setUp(self):
        self.db.truncate()

    def assert_alive_and_whole(self, rows):
        self.assertEqual(self.db.query("SELECT 1").strip(), "1", "ClickHouse still answers")
        self.assertEqual(self.db.wait_count(rows), rows)

    def test_database_statements_through_any_path_or_parameter_are_refused(self):
        self.assertEqual(post(self.collector, body=lines(line(0)))[0], 200)
        self.db.wait_count(1)
        statements = ["TRUNCATE TABLE burrow.events", "DROP TABLE burrow.events", "DROP DATABASE burrow",
                      "ALTER TABLE burrow.events DELETE WHERE 1",
                      "SELECT * FROM url('http://127.0.0.1:9/', CSV, 'a String')",
                      "SELECT * FROM burrow.events", "KILL QUERY WHERE 1", "SYSTEM SHUTDOWN",
                      "SET max_memory_usage = 0"]
        for sql in statements:
            quoted = urllib.parse.quote(sql)
            attempts = [("/", sql.encode(), "text/plain"), (f"/?query={quoted}", b"", "text/plain"),
                        (f"/events?query={quoted}", lines(line(1)), "application/x-ndjson"),
                        ("/events", sql.encode(), "text/plain"),
                        (f"/events?max_memory_usage=1&readonly=0&{quoted}", b"", "text/plain"),
                        ("/delete", json.dumps({"install_id": sql}).encode(), "application/json")]
            for path, body, kind in attempts:
                with self.subTest(sql=sql, path=path[:20]):
                    status, _, text = post(self.collector, path, body, kind)
                    self.assertIn(status, (400, 404), text)
                    self.assertNotIn("Code:", text)
                    self.assertNotIn("Exception", text)
            with self.subTest(sql=sql, method="GET"):
                self.assertEqual(post(self.collector, f"/?query={quoted}", method="GET", kind=None)[0], 404)
        self.assert_alive_and_whole(1)

    def test_lines_that_do_not_fit_the_schema_are_refused_whole_batch_and_named(self):
        good = line(0)
        cases = {
            "unknown field": line(1, device="x"),
            "a stamp of the collector's own": line(1, first_copy=2 ** 64 - 1),
            "unknown event": line(1, name="DROP TABLE burrow.events"),
            "unknown ShowAds place": line(1, params=[("'; DROP TABLE burrow.events; --", "NO_VALUE")]),
            "value other than NO_VALUE": line(1, params=[("Bunker", "yes")]),
            "ad report out of order": line(1, "video_ads_watch", [("placement", "x"), ("ad_type", "banner"),
                                                                  ("result", "watched"), ("connection", "True")]),
            "event id of another session": line(1).replace(f'"{SESSION}-1"', '"other-1"'),
            "install id not hex": line(1, install_id="' OR 1=1 --" + "0" * 21),
            "text too long": line(1, "Privacy", [("x" * 300, "NO_VALUE")]),
            "control character": line(1, "MoreGames", [("com.x\u0000", "NO_VALUE")]),
            "NaN game time": line(1).replace('"game_time": 1.5', '"game_time": NaN'),
            "missing field": line(1).replace('"game_time": 1.5, ', ""),
            "not JSON": '{"event_id": ',
            "nested deep": "[" * 5000 + "]" * 5000,
        }
        for case, bad in cases.items():
            with self.subTest(case):
                status, _, text = post(self.collector, body=lines(good, bad))
                self.assertEqual(status, 400, text)
                answer = json.loads(text)
                self.assertEqual([r["line"] for r in answer["refused"]], [2])
                self.assertTrue(answer["error"].startswith("line 2: "))
        # Delivery keeps the order: once a later good line is in, nothing refused can follow.
        self.assertEqual(post(self.collector, body=lines(line(0, session="later")))[0], 200)
        self.db.wait_count(1, "session_id = 'later'")
        self.assertEqual(self.db.count(), 1)

    def test_sizes_and_kinds_of_request(self):
        big = lines(*[line(i) for i in range(5000)])
        self.assertGreater(len(big), 1 << 20)
        cases = [("a body over the cap", big, "application/x-ndjson", 413),
                 ("a line over the cap", lines(line(0, "Privacy", [("x" * 200, "NO_VALUE")]) + " " * 9000),
                  "application/x-ndjson", 400),
                 ("a form", lines(line(0)), "application/x-www-form-urlencoded", 415),
                 ("no lines", b"\n\n", "text/plain", 400),
                 ("not UTF-8", b"\xff\xfe" + lines(line(0)), "text/plain", 400)]
        for case, body, kind, want in cases:
            with self.subTest(case):
                self.assertEqual(post(self.collector, body=body, kind=kind)[0], want)
        # The game's HTTP client asks before it sends a large body: it hears 413, not a reset.
        url = urllib.parse.urlsplit(self.collector)
        with socket.create_connection((url.hostname, url.port), timeout=30) as s:
            s.sendall(f"POST /events HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n"
                      f"Content-Length: {2 << 20}\r\nExpect: 100-continue\r\n\r\n".encode())
            self.assertTrue(s.recv(4096).startswith(b"HTTP/1.1 413"))

    def test_origins(self):
        page = {"Origin": ORIGIN}
        status, headers, _ = post(self.collector, body=lines(line(0)), kind="text/plain", headers=page)
        self.assertEqual(status, 200)
        self.assertEqual(headers["Access-Control-Allow-Origin"], ORIGIN)
        status, headers, _ = post(self.collector, method="OPTIONS", kind=None,
                                  headers=dict(page, **{"Access-Control-Request-Method": "POST"}))
        self.assertEqual((status, headers["Access-Control-Allow-Methods"]), (200, "POST"))
        for origin in ("https://evil.test", "null", ORIGIN + ".evil.test"):
            for method in ("POST", "OPTIONS"):
                with self.subTest(origin=origin, method=method):
                    status, headers, _ = post(self.collector, body=lines(line(1)), kind="text/plain",
                                              headers={"Origin": origin}, method=method)
                    self.assertEqual(status, 403)
                    self.assertIsNone(headers["Access-Control-Allow-Origin"])
        self.assert_alive_and_whole(1)

    def test_a_forged_later_copy_never_replaces_the_first_and_a_resent_batch_counts_once(self):
        real = [line(0, "start_analytics", [("NO_PARAMETER", "NO_VALUE")]), line(1, params=[("Day 4", "NO_VALUE")])]
        self.assertEqual(post(self.collector, body=lines(*real))[0], 200)
        self.assertEqual(post(self.collector, body=lines(*real))[0], 200)  # the answer was lost: sent again
        forged = line(1, params=[("Bunker", "NO_VALUE")], install_id=INSTALL_B)
        self.assertEqual(post(self.collector, body=lines(forged))[0], 200, "a well-formed line is taken")
        self.db.wait_count(5, final=False)
        self.db.query("SYSTEM START MERGES")  # a merge, as a live table has
        self.addCleanup(self.db.query, "SYSTEM STOP MERGES")
        self.db.query("OPTIMIZE TABLE burrow.events FINAL")
        rows = self.db.rows("SELECT event_id, params, install_id FROM burrow.events FINAL ORDER BY event_id")
        self.assertEqual([(r["event_id"], r["params"][0][0], r["install_id"]) for r in rows],
                         [(f"{SESSION}-0", "NO_PARAMETER", ""), (f"{SESSION}-1", "Day 4", "")])

    def test_each_line_carries_the_collectors_receive_time_and_ingest_id(self):
        before = time.time_ns() // 1000
        self.assertEqual(post(self.collector, body=lines(line(0), line(1)))[0], 200)
        self.db.wait_count(2)
        rows = self.db.rows("SELECT received_micros, ingest_id, timestamp_micros FROM burrow.events ORDER BY event_id")
        stamps = [int(r["received_micros"]) for r in rows]
        self.assertTrue(before <= stamps[0] < stamps[1] <= time.time_ns() // 1000)
        self.assertEqual(len({r["ingest_id"] for r in rows}), 2)

    def test_delete_removes_one_install_only(self):
        self.db.query("SYSTEM START MERGES")  # a delete runs as a merge does
        self.addCleanup(self.db.query, "SYSTEM STOP MERGES")
        mine = [line(i, install_id=INSTALL_A) for i in range(3)]
        theirs = line(0, session="0ther5e55", install_id=INSTALL_B)
        self.assertEqual(post(self.collector, body=lines(*mine, theirs))[0], 200)
        status, _, text = post(self.collector, "/delete", json.dumps({"install_id": INSTALL_A}).encode(),
                               "text/plain", {"Origin": ORIGIN})
        self.assertEqual((status, json.loads(text)), (200, {"deleted": True}))
        deadline = time.monotonic() + 60
        while self.db.count(f"install_id = '{INSTALL_A}'", final=False):
            self.assertLess(time.monotonic(), deadline, "the rows were never deleted")
            time.sleep(0.1)
        self.assertEqual(self.db.count(), 1)
        for body in (b'{"install_id": "' + b"g" * 32 + b'"}', b'{"install_id": "%s", "x": 1}' % INSTALL_A.encode(),
                     b"[]", b"{"):
            with self.subTest(body=body[:30]):
                self.assertEqual(post(self.collector, "/delete", body, "application/json")[0], 400)


class LimitsTest(unittest.TestCase):
    """A collector of the test's own with small limits, in front of the same kind of database."""

    @classmethod
    def setUpClass(cls):
        cls.db = Database()
        cls.db.start()
        cls.folder = Path(tempfile.mkdtemp(prefix="burrow-collector-"))

    @classmethod
    def tearDownClass(cls):
        cls.db.close()

    def collector(self, mode=0o600, **settings):
        config = json.loads(self.db.collector.config.read_text())
        # One worker: each worker keeps limits of its own.
        config.update(port=chserver.free_port(), spool=str(self.folder / f"spool-{len(os.listdir(self.folder))}"),
                      workers=1)
        config.update(settings)
        path = self.folder / f"config-{len(os.listdir(self.folder))}.json"
        path.write_text(json.dumps(config))
        path.chmod(mode)
        process = subprocess.Popen([str(TOOLS / "analytics-collector"), "--config", str(path)],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: process.poll() is None and (process.terminate(), process.wait()))
        address = f"http://127.0.0.1:{config['port']}"
        deadline = time.monotonic() + 30
        while process.poll() is None:
            try:
                urllib.request.urlopen(address + "/ping", timeout=1).close()
                return address, process
            except OSError:
                self.assertLess(time.monotonic(), deadline, "the collector did not start")
                time.sleep(0.05)
        return None, process

    def test_a_config_others_may_read_is_refused(self):
        address, process = self.collector(mode=0o644)
        self.assertIsNone(address)
        self.assertEqual(process.wait(), 2)
        message = process.stderr.read().strip()
        self.assertEqual(len(message.splitlines()), 1)
        self.assertIn("chmod 600", message)

    def test_rate_limits_per_address_and_per_session(self):
        address, _ = self.collector(request_burst_per_address=4, requests_per_second_per_address=0.01,
                                    line_burst_per_session=4, lines_per_second_per_session=0.01)
        other = "0ther5e55"
        self.assertEqual(post(address, body=lines(line(0), line(1), line(2)))[0], 200)
        status, headers, _ = post(address, body=lines(line(3), line(4)))
        self.assertEqual(status, 429, "the session spent its lines")
        self.assertGreaterEqual(int(headers["Retry-After"]), 1)
        self.assertEqual(post(address, body=lines(*[line(i, session="big") for i in range(5)]))[0], 413,
                         "more lines than a session may ever send at once: the game halves the batch")
        self.assertEqual(post(address, body=lines(line(0, session=other)))[0], 200, "another session goes on")
        self.assertEqual(post(address, body=lines(line(1, session=other)))[0], 429, "the address spent its requests")

    def test_a_database_that_is_down_is_never_shown_and_loses_nothing(self):
        address, process = self.collector()
        self.db.truncate()
        clickhouse = self.db.pid()
        os.kill(clickhouse, signal.SIGKILL)
        while Path(f"/proc/{clickhouse}").exists():
            time.sleep(0.05)
        status, _, text = post(address, body=lines(line(0, install_id=INSTALL_A), line(1)))
        self.assertEqual((status, json.loads(text)), (200, {"accepted": 2}))
        status, _, text = post(address, "/delete", json.dumps({"install_id": INSTALL_B}).encode(), "application/json")
        self.assertEqual(status, 202)
        self.assertNotRegex(text, "Code|Exception|ClickHouse|refused|127.0.0.1")
        process.send_signal(signal.SIGKILL)  # and the collector too, before it delivered anything
        process.wait()
        self.db.start()
        self.collector(spool=json.loads(Path(process.args[-1]).read_text())["spool"])
        self.assertEqual(self.db.wait_count(2), 2)


class UsersTest(unittest.TestCase):
    """The database's own users, reached from this machine: each may do its one job only."""

    @classmethod
    def setUpClass(cls):
        cls.db = Database()
        cls.db.start()

    @classmethod
    def tearDownClass(cls):
        cls.db.close()

    def refused(self, user, sql, settings=""):
        try:
            chserver.http(self.db.address, sql.encode(), query=None if not settings else sql, settings=settings,
                          user=user)
        except chserver.ServerError as e:
            return str(e)
        return None

    def test_the_report_user_reads_only_and_the_collector_makes_no_ddl(self):
        report = self.db.server.user(chserver.REPORT)
        ch = json.loads(self.db.collector.config.read_text())["clickhouse"]
        collector = (ch["user"], ch["password"])
        url = "SELECT * FROM url('http://127.0.0.1:9/', CSV, 'a String')"
        for user, sql, settings in [
                (report, "TRUNCATE TABLE burrow.events", ""),
                (report, "INSERT INTO burrow.events (name) VALUES ('x')", ""),
                (report, url, ""), (report, "SELECT 1", "max_memory_usage=0"),
                (report, "SYSTEM SHUTDOWN", ""),
                (collector, "DROP TABLE burrow.events", ""), (collector, "TRUNCATE TABLE burrow.events", ""),
                (collector, "ALTER TABLE burrow.events DELETE WHERE 1", ""), (collector, "SYSTEM SHUTDOWN", ""),
                (None, "SELECT 1", ""), (("burrow_report", "wrong"), "SELECT 1", "")]:
            with self.subTest(user=user and user[0], sql=sql[:30], settings=settings):
                self.assertIsNotNone(self.refused(user, sql, settings), "allowed")
        self.assertEqual(self.db.query("SELECT 1").strip(), "1")
        done = subprocess.run([str(TOOLS / "analytics-db"), "--data-dir", self.db.data_dir, "query",
                               "TRUNCATE TABLE burrow.events"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 1)
        self.assertIn("readonly", done.stderr)


if __name__ == "__main__":
    unittest.main()


class KillTest(unittest.TestCase):
    def test_nothing_taken_is_lost_when_clickhouse_and_the_collector_are_killed_mid_stream(self):
        folder = Path(tempfile.mkdtemp(prefix="burrow-kill-"))
        server, collector = chserver.LocalServer(folder / "clickhouse"), LocalCollector(folder / "collector")
        self.addCleanup(shutil.rmtree, folder, True)
        self.addCleanup(server.stop)
        self.addCleanup(collector.stop)

        def start():
            collector.start(server.start(collector.passwords()), limits=loadrun.LIMITS)

        start()
        accepted, _ = loadrun.run(server, collector, seconds=6, clients=3, kills=2, restart=start)
        self.assertGreater(sum(accepted.values()), 3, "the clients got batches in")
        self.assertEqual(loadrun.missing(server, accepted, timeout=60), 0)
