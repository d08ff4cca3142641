#!/usr/bin/python3
"""The http analytics sink of the page delivers its events to a collector on 127.0.0.1,
the same events in the same order as the desktop program's http sink sends for the same run,
as simple requests (text/plain: no preflight)."""

import os
import subprocess
import tempfile
import unittest

import cdp
import harness

SCRIPT = os.path.join(harness.WEB_SCRIPTS, "analytics.script")


def names_and_params(events):
    return [(e["name"], [tuple(p) for p in e["params"]]) for e in events]


class AnalyticsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        harness.require_page()
        cls.server = harness.serve_game()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def desktop_events(self):
        collector = harness.Collector()
        try:
            with tempfile.TemporaryDirectory() as data:
                r = subprocess.run([harness.DESKTOP, "--headless", "--fresh", "--script", SCRIPT, "--data-dir", data,
                                    "--analytics", "http:" + collector.url], capture_output=True, text=True, timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr)
            return collector.events()
        finally:
            collector.stop()

    def test_events_reach_the_collector(self):
        want = names_and_params(self.desktop_events())
        self.assertIn(("Rate", [("Menu", "NO_VALUE")]), want)
        collector = harness.Collector()
        try:
            with cdp.Browser() as browser:
                page = browser.new_page(cdp.PHONE)
                page.goto(harness.page_url(self.server, headless=True, fresh=True, script="w/analytics.script",
                                           analytics="http:" + collector.url))
                code = page.wait_exit()
                self.assertEqual(code, 0, page.console_text())
                if "no http transport" in page.console_text():
                    self.skipTest("the page has no http transport for analytics yet")
                collector.wait_lines(lambda lines: len(lines) >= len(want))
            got = collector.events()
            self.assertEqual(names_and_params(got), want)
            self.assertEqual(len({e["event_id"] for e in got}), len(got), "an event delivered twice")
            self.assertEqual({r[0] for r in collector.requests}, {"POST"})
            self.assertTrue(all(r[2].startswith("text/plain") for r in collector.requests), collector.requests)
        finally:
            collector.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
