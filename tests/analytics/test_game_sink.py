"""The game's http sink posting to the collector in front of the local ClickHouse."""

import os
import shutil
import signal
import sqlite3
import tempfile
import time
import unittest
from pathlib import Path

from support import BURROW, DEMO, Database, Gate, burrow, burrow_started, script_with_event_list, sent_events

DELIVERY_TRIES = 20


def alive(pid):
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def lines_name_their_build():
    """Whether this build's lines carry app_version, platform and build_id;
    the same change taught its http sink to split a refused batch."""
    with tempfile.TemporaryDirectory() as data:
        burrow(data, "file", "--frames", 1)
        return '"build_id"' in (Path(data) / "events.jsonl").read_text()


class GameSinkTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not BURROW.is_file():
            raise unittest.SkipTest(f"{BURROW} is not built")
        cls.named = lines_name_their_build()
        cls.db = Database()
        cls.db.start()

    @classmethod
    def tearDownClass(cls):
        cls.db.close()

    def setUp(self):
        self.db.truncate()
        self.folder = Path(tempfile.mkdtemp(prefix="burrow-sink-"))
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.script = script_with_event_list(DEMO.read_text(), self.folder)

    def first_session(self):
        ids = self.db.rows("SELECT session_id, min(timestamp_micros) AS t FROM burrow.events "
                           "GROUP BY session_id ORDER BY t LIMIT 1")
        return ids[0]["session_id"]

    def assert_every_event_once_in_order(self, session, sent):
        ids, stored = self.db.session_events(session)
        self.assertEqual(stored, sent)  # names and every parameter, in the game's order
        self.assertEqual(ids, [f"{session}-{i}" for i in range(len(sent))])

    def test_the_demo_run_lands_whole(self):
        data = self.folder / "data"
        done = burrow(data, self.db.sink(), "--script", self.script, "--fresh")
        self.assertEqual(done.returncode, 0, done.stderr)
        sent = sent_events(done.stdout)
        self.assertIn("ShowAds|Bunker=NO_VALUE", sent)
        self.db.wait_count(len(sent))
        sessions = self.db.query("SELECT DISTINCT session_id FROM burrow.events").split()
        self.assertEqual(len(sessions), 1)
        self.assert_every_event_once_in_order(sessions[0], sent)
        if self.named:
            builds = self.db.rows("SELECT DISTINCT app_version, platform, build_id FROM burrow.events")
            self.assertEqual(len(builds), 1)
            self.assertEqual(builds[0]["platform"], "desktop")
            self.assertRegex(builds[0]["app_version"], r"^\d+\.\d+")
            self.assertNotEqual(builds[0]["build_id"], "")

    def test_a_collector_and_server_killed_mid_run_get_the_rest_from_the_queue(self):
        # The first batch is stored, but its answer waits at the gate while
        # the game plays on and the collector and the server are killed, and
        # is lost: the game keeps that batch and everything after it.
        collector = self.db.start()
        gate = Gate(collector)
        self.addCleanup(gate.close)
        data = self.folder / "data"
        game = burrow_started(data, gate.sink(), "--script", self.script, "--fresh")
        self.addCleanup(lambda: game.poll() is None and game.kill())
        self.assertTrue(gate.held.wait(60), "the game sent nothing")
        before_kill = self.db.wait_count(1)
        for pid in (self.db.collector.pid(), self.db.pid()):
            os.kill(pid, signal.SIGKILL)
            while alive(pid):
                time.sleep(0.01)
        gate.open.set()
        out, err = game.communicate(timeout=120)
        self.assertEqual(game.returncode, 0, err)
        sent = sent_events(out)

        self.db.start()
        session = self.first_session()
        where = f"session_id = '{session}'"
        for _ in range(DELIVERY_TRIES):  # a later launch sends what the queue kept
            self.assertEqual(burrow(data, gate.sink(), "--frames", 1).returncode, 0)
            if self.db.count(where) >= len(sent) or not self.queued(data):
                break
        self.db.wait_count(len(sent), where)
        self.assert_every_event_once_in_order(session, sent)
        raw = int(self.db.query(f"SELECT count() FROM burrow.events WHERE {where}"))
        self.assertGreaterEqual(raw, len(sent) + before_kill, "the first batch arrived twice and counts once")

    @staticmethod
    def queued(data):
        with sqlite3.connect(data / "analytics-queue.sqlite3") as queue:
            return queue.execute("SELECT count(*) FROM events").fetchone()[0]

    def test_a_line_the_collector_refuses_is_dropped_with_its_message_and_the_rest_lands(self):
        if not self.named:
            self.skipTest("this build's http sink does not split a refused batch yet")
        # A line the collector refuses waits in the queue (left by another
        # build, say) between two good ones.
        data = self.folder / "data"
        self.assertEqual(burrow(data, "http:http://127.0.0.1:9/", "--frames", 1, "--fresh").returncode, 0)
        good = '{"event_id":"q1-%d","name":"StarApp","params":[["App is started","NO_VALUE"]],' \
               '"game_time":0.5,"timestamp_micros":1798600000000000,"session_id":"q1"}'
        bad = '{"event_id":"q1-1","name":"StarApp","params":[],"game_time":"soon",' \
              '"timestamp_micros":1798600000000000,"session_id":"q1"}'
        with sqlite3.connect(data / "analytics-queue.sqlite3") as queue:
            queue.executemany("INSERT INTO events(line) VALUES (?)", [(good % 0,), (bad,), (good % 2,)])
        # The game plays on (headless, as long as it takes) while the sink
        # finds the bad line.
        game = burrow_started(data, self.db.sink(), "--frames", 100_000_000)
        self.addCleanup(lambda: game.poll() is None and game.kill())
        log = data / "log.txt"
        deadline = time.monotonic() + 180
        while "refused event q1-1" not in (log.read_text(errors="replace") if log.exists() else ""):
            self.assertLess(time.monotonic(), deadline, "the refused line was never named in the log")
            self.assertIsNone(game.poll(), game.stderr.read() if game.poll() is not None else "")
            time.sleep(0.05)
        # The lines after it go on.
        self.db.wait_count(4, "event_id IN ('q1-0', 'q1-2') OR (name = 'start_analytics' AND event_id LIKE '%-0')",
                           timeout=max(1, deadline - time.monotonic()))
        game.kill()
        game.wait()
        line = next(l for l in log.read_text(errors="replace").splitlines() if "refused event q1-1" in l)
        self.assertIn("HTTP 400", line)
        self.assertIn("game_time has the wrong type", line)
        ids = self.db.query("SELECT event_id FROM burrow.events FINAL WHERE session_id = 'q1' ORDER BY event_id")
        self.assertEqual(ids.split(), ["q1-0", "q1-2"])


if __name__ == "__main__":
    unittest.main()
