#!/usr/bin/python3
"""The page's http analytics sink delivers its events to a collector on 127.0.0.1: the same events
in the same order as the desktop program's http sink sends for the same run, as simple requests
(text/plain: no preflight), each once; and events that found no collector wait in the profile and
go out at the next visit, before that visit's own."""

import json
import os
import subprocess
import tempfile
import unittest

import cdp
import harness

SCRIPT = os.path.join(harness.WEB_SCRIPTS, "analytics.script")


def names_and_params(events):
    return [(e["name"], [tuple(p) for p in e["params"]]) for e in events]


def sessions(events):
    seen = []
    for e in events:
        if e["session_id"] not in seen:
            seen.append(e["session_id"])
    return seen


def dead_url():
    collector = harness.Collector()
    collector.stop()  # nothing listens there any more
    return collector.url


class AnalyticsTest(harness.PageTest):
    OUT = 'analytics'
    BROWSER = False

    def desktop(self, data, url, fresh=True):
        sink = "http:" + url if url else "file"
        cmd = [harness.DESKTOP, "--headless", "--ads", "off", "--script", SCRIPT, "--data-dir", data,
               "--analytics", sink, "--consent", "yes"] + (["--fresh"] if fresh else [])
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)

    def visit(self, browser, url, fresh=True):
        page = browser.new_page(cdp.PHONE)
        page.goto(harness.page_url(self.server, headless=True, fresh=fresh, ads="off", script="w/analytics.script",
                                   analytics="http:" + url, consent="yes"))
        self.assertEqual(page.wait_exit(), 0, page.console_text())
        return page

    def check_requests(self, collector):
        self.assertEqual({r[0] for r in collector.requests}, {"POST"})
        self.assertTrue(all((r[2] or "").startswith("text/plain") for r in collector.requests), collector.requests)
        got = collector.events()
        self.assertEqual(len({e["event_id"] for e in got}), len(got), "an event delivered twice")

    def test_events_reach_the_collector(self):
        desktop = harness.Collector()
        try:
            with tempfile.TemporaryDirectory() as data:
                self.desktop(data, desktop.url)
            want = names_and_params(desktop.events())
        finally:
            desktop.stop()
        self.assertIn(("Rate", [("Menu", "NO_VALUE")]), want)
        collector = harness.Collector()
        try:
            with cdp.Browser() as browser:
                page = self.visit(browser, collector.url)
                collector.wait_lines(lambda lines: len(lines) >= len(want))
            self.assertEqual(names_and_params(collector.events()), want, page.console_text())
            self.check_requests(collector)
        finally:
            collector.stop()

    def test_events_without_a_collector_go_at_the_next_visit(self):
        # What two desktop runs log, from the file sink: the desktop's http sink would give
        # the same lines, but only as many as its two-second flush at exit gets out on a
        # busy machine (the rest wait for its next start).
        with tempfile.TemporaryDirectory() as data:
            self.desktop(data, None)
            self.desktop(data, None, fresh=False)
            with open(os.path.join(data, "events.jsonl")) as f:
                want = [json.loads(line) for line in f if line.strip()]
        self.assertEqual(len(sessions(want)), 2)
        profile = os.path.join(self.dir, "profile")
        with cdp.Browser(profile) as browser:
            self.visit(browser, dead_url())
        collector = harness.Collector()
        try:
            with cdp.Browser(profile) as browser:
                page = self.visit(browser, collector.url, fresh=False)
                collector.wait_lines(lambda lines: len(lines) >= len(want))
            got = collector.events()
            self.assertEqual(len(sessions(got)), 2, page.console_text())
            self.assertEqual(names_and_params(got), names_and_params(want))
            self.check_requests(collector)
        finally:
            collector.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
