"""tools/analytics-db: the server's and the collector's life, the table,
loading a file through the collector."""

import os
import socket
import unittest
from pathlib import Path

from support import FIXTURES, Database, tool


class ServerLifeTest(unittest.TestCase):
    def setUp(self):
        self.db = Database()
        self.addCleanup(self.db.close)

    def db_tool(self, *args, check=True):
        return tool("analytics-db", "--data-dir", self.db.data_dir, *args, check=check)

    def test_start_status_stop_keep_the_address_and_the_events(self):
        address = self.db.start()
        self.assertRegex(address, r"^http://127\.0\.0\.1:\d+$")
        self.assertEqual(self.db_tool("status").stdout.split(),
                         ["clickhouse", self.db.address, "collector", address])
        self.assertEqual(self.db_tool("sink").stdout.strip(), f"http:{address}/events")
        # A second start finds both running and says the same.
        self.assertEqual(self.db_tool("start").stdout.strip(), address)
        self.db_tool("load", FIXTURES / "events.jsonl")
        self.db.wait_count(5)
        pids = [self.db.pid(), self.db.collector.pid()]
        self.db.stop()
        # On its own, after the stop signal: not killed when it failed to stop.
        self.assertIn("stopped;", self.db.collector.last_line())
        for pid in pids:
            self.assertFalse(Path(f"/proc/{pid}").exists() and b"burrow-analytics" in
                             Path(f"/proc/{pid}/cmdline").read_bytes())
        status = self.db_tool("status", check=False)
        self.assertEqual(status.returncode, 1)
        self.assertIn("no clickhouse runs", status.stderr)
        self.assertIn("no collector runs", status.stderr)
        # The same ports again, so a game's queued events find it; the data stayed.
        self.assertEqual(self.db.start(), address)
        self.assertEqual(self.db.count(), 5)

    def test_a_pid_file_naming_another_program_is_not_stopped(self):
        self.db.start()
        self.db.stop()
        # The PID of a live process that is not this folder's server: this test.
        (self.db.data_dir / "clickhouse" / "server.pid").write_text(f"{os.getpid()}\n")
        self.assertEqual(self.db_tool("status", check=False).returncode, 1)
        self.db_tool("stop")  # says nothing runs, and this test is still alive to check it
        self.assertIsNotNone(self.db.start())

    def test_a_kept_port_taken_by_another_program_is_one_clear_line(self):
        self.db.start()
        self.db.stop()
        port = self.db.server.port()
        with socket.socket() as squatter:
            squatter.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            squatter.bind(("127.0.0.1", port))
            squatter.listen()
            start = self.db_tool("start", check=False)
        self.assertEqual(start.returncode, 1)
        self.assertEqual(len(start.stderr.strip().splitlines()), 1)
        self.assertIn(f"port {port}", start.stderr)
        self.assertIn("--port", start.stderr)

    def test_commands_without_a_server_say_so(self):
        for args in (["load", FIXTURES / "events.jsonl"], ["query", "SELECT 1"]):
            with self.subTest(args=args[0]):
                done = self.db_tool(*args, check=False)
                self.assertEqual(done.returncode, 1)
                self.assertRegex(done.stderr, "no (collector|server) runs")
                self.assertNotIn("Traceback", done.stderr)


class TableTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.db = Database()
        cls.db.start()

    @classmethod
    def tearDownClass(cls):
        cls.db.close()

    def setUp(self):
        self.db.truncate()

    def load(self, *files, check=True):
        return tool("analytics-db", "--data-dir", self.db.data_dir, "load", *files, check=check)

    def test_a_batch_sent_twice_counts_once_and_two_events_in_one_microsecond_both_count(self):
        fixture = FIXTURES / "events.jsonl"
        self.load(fixture)
        self.load(fixture)  # the whole file again, as a re-sent batch would
        self.db.wait_count(12, final=False)  # both loads, before dedup
        rows = self.db.rows("SELECT event_id, name, params, timestamp_micros FROM burrow.events FINAL "
                            "ORDER BY event_id")
        self.assertEqual([r["event_id"] for r in rows], ["a1-0", "a1-1", "a1-2", "a1-3", "a1-4"])
        same_moment = [r["params"][0][0] for r in rows if r["timestamp_micros"] == "1798600009000000"]
        self.assertEqual(same_moment, ["Day 4", "Day 8"])
        raw = self.db.query("SELECT count() FROM burrow.events").strip()
        self.assertEqual(raw, "12", "both loads are stored; only the reading deduplicates")
        grouped = self.db.query("SELECT count() FROM (SELECT event_id FROM burrow.events GROUP BY event_id)")
        self.assertEqual(grouped.strip(), "5")

    def test_lines_with_and_without_the_build_fields(self):
        self.load(FIXTURES / "events.jsonl")
        self.db.wait_count(5)
        rows = self.db.rows("SELECT event_id, app_version, platform, build_id, params FROM burrow.events FINAL "
                            "ORDER BY event_id")
        table = {r["event_id"]: (r["app_version"], r["platform"], r["build_id"]) for r in rows}
        self.assertEqual(table["a1-0"], ("", "", ""))  # an older build
        self.assertEqual(table["a1-1"], ("0.3.0", "desktop", "4f2c9e1"))
        self.assertEqual(table["a1-4"], ("0.3.0", "web", "4f2c9e1"))
        self.assertEqual(rows[4]["params"], [["ad_type", "interstitial"], ["placement", "no_placement"],
                                             ["result", "watched"], ["connection", "True"]])

    def test_load_keeps_the_good_lines_and_names_each_refused_one(self):
        done = self.load(FIXTURES / "refused.jsonl", check=False)
        self.assertEqual(done.returncode, 1)
        refused = done.stderr.strip().splitlines()
        self.assertEqual(len(refused), 2, done.stderr)
        self.assertEqual(refused, [f"{FIXTURES / 'refused.jsonl'}:2: refused: game_time has the wrong type",
                                   f"{FIXTURES / 'refused.jsonl'}:4: refused: not a JSON line"])
        self.assertIn("3 events taken", done.stdout)
        self.db.wait_count(3)
        ids = self.db.query("SELECT event_id FROM burrow.events FINAL ORDER BY event_id").split()
        self.assertEqual(ids, ["b1-0", "b1-2", "b1-4"])

    def test_load_of_a_missing_file_changes_nothing(self):
        done = self.load(FIXTURES / "events.jsonl", FIXTURES / "no-such.jsonl", check=False)
        self.assertEqual(done.returncode, 2)
        self.assertIn("no-such.jsonl: no such file", done.stderr)
        self.assertEqual(self.db.query("SELECT count() FROM burrow.events").strip(), "0")


if __name__ == "__main__":
    unittest.main()
