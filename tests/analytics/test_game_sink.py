"""The game's http sink posting straight into the local ClickHouse."""

import os
import shutil
import signal
import tempfile
import time
import unittest
import urllib.parse
from pathlib import Path

from support import BURROW, DEMO, Database, Gate, burrow, burrow_started, script_with_event_list, sent_events

DELIVERY_TRIES = 20


class GameSinkTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not BURROW.is_file():
            raise unittest.SkipTest(f"{BURROW} is not built")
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
        sessions = self.db.query("SELECT DISTINCT session_id FROM burrow.events").split()
        self.assertEqual(len(sessions), 1)
        self.assert_every_event_once_in_order(sessions[0], sent)

    def test_a_server_killed_mid_run_gets_the_rest_from_the_queue(self):
        # The first batch is stored, but its answer waits at the gate while
        # the game plays on and the server is killed, and is lost: the game
        # keeps that batch and everything after it in its queue.
        gate = Gate(self.db.address)
        self.addCleanup(gate.close)
        sink = gate.sink(urllib.parse.urlsplit(self.db.sink()[len("http:"):]).query)
        data = self.folder / "data"
        game = burrow_started(data, sink, "--script", self.script, "--fresh")
        self.addCleanup(lambda: game.poll() is None and game.kill())
        self.assertTrue(gate.held.wait(60), "the game sent nothing")
        before_kill = int(self.db.query("SELECT count() FROM burrow.events FINAL"))
        server = self.db.pid()
        os.kill(server, signal.SIGKILL)
        while Path(f"/proc/{server}").exists() and "Z" not in Path(f"/proc/{server}/stat").read_text().split()[2]:
            time.sleep(0.01)
        gate.open.set()
        out, err = game.communicate(timeout=120)
        self.assertEqual(game.returncode, 0, err)
        sent = sent_events(out)
        self.assertGreater(before_kill, 0, "a first batch was stored before the kill")

        self.db.start()
        session = self.first_session()
        for _ in range(DELIVERY_TRIES):  # a later launch sends what the queue kept
            if int(self.db.query(f"SELECT count() FROM burrow.events FINAL WHERE session_id = '{session}'")) >= len(sent):
                break
            self.assertEqual(burrow(data, sink, "--frames", 1).returncode, 0)
        self.assert_every_event_once_in_order(session, sent)
        raw = int(self.db.query(f"SELECT count() FROM burrow.events WHERE session_id = '{session}'"))
        self.assertEqual(raw, len(sent) + before_kill, "the first batch arrived twice and counts once")


if __name__ == "__main__":
    unittest.main()
