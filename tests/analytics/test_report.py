"""tools/analytics-report on played sessions, on hand-made ones, on nothing."""

import base64
import html
import json
import random
import re
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

from support import BURROW, DEMO, FIXTURES, TOOLS, Database, burrow, count_runs, tool

sys.path.insert(0, str(TOOLS / "analytics"))
import playscript  # noqa: E402

# Launches whose drawn choices cover every way a run ends, revive and the
# shooter range among them (the test checks that they do).
SEEDS = [3, 8, 11, 14, 21, 26, 27, 40]


class ReportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.db = Database()
        cls.db.start()
        cls.folder = Path(tempfile.mkdtemp(prefix="burrow-report-"))

    @classmethod
    def tearDownClass(cls):
        cls.db.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.db.truncate()

    def report(self, name):
        out = self.folder / name
        done = tool("analytics-report", "--data-dir", self.db.data_dir, "--out", out)
        return out, done, json.loads((out / "report.json").read_text())

    def load(self, *files):
        tool("analytics-db", "--data-dir", self.db.data_dir, "load", *files)
        want = len({json.loads(l)["event_id"] for f in files for l in Path(f).read_text().splitlines() if l.strip()})
        self.db.wait_count(want)

    def load_lines(self, name, events):
        path = self.folder / name
        path.write_text("".join(json.dumps(e) + "\n" for e in events))
        self.load(path)

    def test_players_who_come_back_make_the_retention_active_players_and_session_lengths(self):
        # Player: (install id or none, [(day, game seconds of the session's last event)]).
        players = {"A": ("a" * 32, [(0, 60), (1, 30), (7, 90)]), "B": ("b" * 32, [(0, 10), (30, 600)]),
                   "C": ("c" * 32, [(1, 45)]), "D": ("", [(7, 20)])}
        events, day0 = [], 1798588800000000  # 2026-12-30 00:00 UTC
        for name, (install, visits) in players.items():
            for n, (day, seconds) in enumerate(visits):
                session = f"{name}{n}"
                for i, t in enumerate((0.5, seconds)):
                    e = {"event_id": f"{session}-{i}", "name": "StarApp", "params": [["App is started", "NO_VALUE"]],
                         "game_time": t, "timestamp_micros": day0 + day * 86_400_000_000 + 3_600_000_000 + i,
                         "session_id": session}
                    events.append(dict(e, install_id=install) if install else e)
        self.load_lines("players.jsonl", events)
        _, done, got = self.report("players")
        p = got["players"]
        self.assertEqual([(r["first_day"], r["players"], r["d1"], r["d7"], r["d30"]) for r in p["retention"]], [
            ("2026-12-30", 2, 0.5, 0.5, 0.5),
            ("2026-12-31", 1, 0.0, 0.0, None),  # day 30 after it is still to come
            ("2027-01-06", 1, 0.0, 0.0, None)])
        active = {d["day"]: (d["dau"], d["wau"], d["mau"]) for d in p["active"]}
        self.assertEqual(active["2026-12-30"], (2, 2, 2))
        self.assertEqual(active["2027-01-05"], (0, 3, 3))  # nobody that day; A, B, C in the week
        self.assertEqual(active["2027-01-06"], (2, 3, 4))  # B's last visit is seven days back: out of the week
        self.assertEqual(active["2027-01-07"], (0, 2, 4))
        self.assertEqual(active["2027-01-29"], (1, 1, 4))  # day 0 is out of the 30 days, A's day 1 is in
        self.assertEqual(len(active), 31)
        lengths = p["session_lengths"]
        self.assertEqual((lengths["sessions"], lengths["p50"], lengths["p99"]), (7, 45, 600))

    def test_a_forged_name_reaches_the_charts_and_the_page_as_text(self):
        forged = "$\\undefinedmacro{$<script>alert(1)</script>"
        events = [{"event_id": f"f1-{i}", "name": name, "params": params, "game_time": 1.0 + i,
                   "timestamp_micros": 1798600000000000 + i, "session_id": "f1"} for i, (name, params) in enumerate([
                       ("LoadingStart", [["Start of process of loading", "NO_VALUE"]]),
                       ("video_ads_watch", [["ad_type", "interstitial"], ["placement", forged], ["result", "watched"],
                                            ["connection", "True"]]),
                       ("video_ads_available", [["ad_type", "banner"], ["placement", forged], ["result", forged],
                                                ["connection", "True"]])])]
        self.load_lines("forged.jsonl", events)
        out, done, got = self.report("forged")
        self.assertIn(forged, got["placements"])
        page = (out / "report.html").read_text()
        self.assertIn(html.escape(forged), page)
        self.assertNotIn("<script", page)
        self.assertTrue((out / "placements.png").read_bytes().startswith(b"\x89PNG"))

    @unittest.skipUnless(BURROW.is_file(), f"{BURROW} is not built")
    def test_funnel_and_run_ends_match_a_count_of_the_played_events(self):
        files = []
        for seed in SEEDS:
            data = self.folder / f"launch-{seed}"
            script = self.folder / f"launch-{seed}.script"
            script.write_text(playscript.launch(random.Random(seed)))
            done = burrow(data, "file", "--script", script, "--seed", seed, "--fresh", "--ads-fill", "0.7")
            self.assertEqual(done.returncode, 0, f"{script}: {done.stderr}")
            files.append(data / "events.jsonl")
        done = burrow(self.folder / "demo", "file", "--script", DEMO, "--fresh")
        self.assertEqual(done.returncode, 0, done.stderr)
        files.append(self.folder / "demo" / "events.jsonl")
        self.load(*files)
        self.load(files[0])  # a file loaded twice counts once

        lines = [line for f in files for line in f.read_text().splitlines() if line.strip()]
        want = count_runs(lines)
        for what in ("countdown", "revive", "shooter"):
            self.assertGreater(want[what], 0, f"no launch of SEEDS shows {what}")
        self.assertGreater(want["days"].get(8, 0), 0, "no launch of SEEDS reaches day 8")

        _, _, got = self.report("played")
        funnel = {step["step"]: step["count"] for step in got["funnel"]}
        self.assertEqual(funnel["Menu (StarApp)"], want["menu"])
        self.assertEqual(funnel["Run started (LoadingStart)"], want["runs"])
        self.assertEqual(funnel["Shelter (ShowAds Bunker)"], want["shelter"])
        for day in range(4, max(want["days"]) + 5, 4):
            self.assertEqual(funnel.get(f"Day {day}", 0), want["days"].get(day, 0), f"Day {day}")
        shares = [step["share_of_previous"] for step in got["funnel"]]
        self.assertIsNone(shares[0])
        self.assertAlmostEqual(shares[2], want["shelter"] / want["runs"], places=3)
        ends = got["ends"]
        self.assertEqual((ends["runs"], ends["countdown"], ends["countdown_back"], ends["countdown_revive"]),
                         (want["runs"], want["countdown"], want["back"], want["revive"]))
        self.assertEqual(got["shooter"]["visits"], sum(json.loads(l)["name"] == "LoadingShooter" for l in lines))
        self.assertEqual(got["totals"]["events"], len({json.loads(l)["event_id"] for l in lines}))
        self.assertEqual(got["totals"]["sessions"], len(files))

    def test_interstitials_are_placed_by_the_game_event_before_them(self):
        self.load(FIXTURES / "placements.jsonl")
        _, _, got = self.report("placements")
        table = {name: (p["requests"], p["shows"], p["cancels"], p["fills"], p["no_fills"])
                 for name, p in got["placements"].items()}
        self.assertEqual(table, {
            "app_start": (0, 0, 0, 1, 0),
            "GameOverNonscip": (1, 1, 1, 1, 0),
            # A run started from the menu asks for an interstitial without a ShowAds.
            "LoadingStart": (1, 1, 1, 0, 1),
            # Its close comes after the next ShowAds, but it closes the LoadingStart one.
            "Bunker": (1, 0, 0, 0, 0),
            "FirstOpen": (0, 1, 1, 1, 0),
        })
        self.assertEqual(got["ads"]["interstitial"]["shows"], 3)
        self.assertEqual(got["ads"]["banner"]["shows"], 1)

    def test_the_page_holds_its_charts_and_they_are_the_png_files(self):
        self.load(FIXTURES / "placements.jsonl", FIXTURES / "events.jsonl")
        out, done, _ = self.report("page")
        page = (out / "report.html").read_text()
        embedded = re.findall(r"src='data:image/png;base64,([A-Za-z0-9+/=]+)'", page)
        files = sorted(out.glob("*.png"))
        self.assertEqual(len(embedded), len(files))
        self.assertEqual(sorted(base64.b64decode(e) for e in embedded), sorted(f.read_bytes() for f in files))
        self.assertTrue(all(f.read_bytes().startswith(b"\x89PNG") for f in files))
        # Self-contained: nothing is fetched from anywhere.
        self.assertNotRegex(page, r"(src|href)=['\"]?(https?:|//|[a-z_]+\.(png|css|js))")
        self.assertIn("report.html", done.stdout)

    def test_an_empty_database_says_so_and_draws_nothing(self):
        self.load(FIXTURES / "placements.jsonl")
        out = self.folder / "empty"
        tool("analytics-report", "--data-dir", self.db.data_dir, "--out", out)
        self.assertTrue(list(out.glob("*.png")))
        self.db.truncate()
        out, done, got = self.report("empty")
        self.assertIn("No events yet", (out / "report.html").read_text())
        self.assertEqual(list(out.glob("*.png")), [], "no chart of the earlier data stays behind")
        self.assertEqual(got["totals"]["events"], 0)
        self.assertIn("none yet", done.stdout)

    def test_no_server_is_one_clear_line(self):
        stopped = Database()
        self.addCleanup(stopped.close)
        done = tool("analytics-report", "--data-dir", stopped.data_dir, "--out", self.folder / "none", check=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn("no server runs", done.stderr)
        self.assertNotIn("Traceback", done.stderr)


if __name__ == "__main__":
    unittest.main()
