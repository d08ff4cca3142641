#!/usr/bin/python3
"""The player's analytics answer, on the desktop and in the browser, against a collector on
127.0.0.1: nothing reaches it before a yes or after a no; a yes sends from then on and at later
starts, each line with one install id; a no after a yes drops what still waits; a delete drops the
queue and the install id and asks the collector to delete that id's rows."""

import http.server
import json
import os
import subprocess
import tempfile
import threading
import unittest

import cdp
import harness

QUEUE = "analytics-queue.sqlite3"
INSTALL_ID = "analytics-install-id"


class Collector:
    """Takes event lines (or turns them away with 503 while `refuse` is set) and answers a delete
    by install id with {"deleted": true}; keeps every request."""

    def __init__(self, refuse=False):
        self.refuse = refuse
        self.posts = []  # (path, body, status)
        self._cond = threading.Condition()
        collector = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, fmt, *args):
                pass

            def answer(self, status, body=b""):
                self.send_response(status)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Methods", "POST, OPTIONS")
                self.send_header("Access-Control-Allow-Headers", "Content-Type")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def do_OPTIONS(self):
                self.answer(204)

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0))).decode("utf-8", "replace")
                delete = self.path.endswith("/delete")
                status = 200 if delete or not collector.refuse else 503
                with collector._cond:
                    collector.posts.append((self.path, body, status))
                    collector._cond.notify_all()
                self.answer(status, b'{"deleted": true}' if delete else b"")

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.url = "http://127.0.0.1:%d/events" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def lines(self, answered_only=False):
        with self._cond:
            return [json.loads(l) for path, body, status in self.posts if not path.endswith("/delete")
                    and (status == 200 or not answered_only) for l in body.split("\n") if l.strip()]

    def names(self):
        return [e["name"] for e in self.lines()]

    def deletes(self):
        with self._cond:
            return [json.loads(body) for path, body, _ in self.posts if path.endswith("/delete")]

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Desktop:
    """The desktop program over one data folder."""

    def __init__(self, data):
        self.data = data

    def run(self, script, collector):
        r = subprocess.run([harness.DESKTOP, "--headless", "--ads", "off", "--script",
                            os.path.join(harness.WEB_SCRIPTS, script), "--data-dir", self.data,
                            "--analytics", "http:" + collector.url], capture_output=True, text=True, timeout=120)
        assert r.returncode == 0, r.stdout + r.stderr

    def has(self, name):
        return os.path.exists(os.path.join(self.data, name))


class Page:
    """The page in one browser context (one IndexedDB data folder)."""

    def __init__(self, test):
        self.test = test
        self.context = test.browser.new_context()
        self.page = None

    def run(self, script, collector):
        self.page = self.test.browser.new_page(cdp.PHONE, context=self.context)
        self.page.goto(harness.page_url(self.test.server, headless=True, ads="off", script="w/" + script,
                                        analytics="http:" + collector.url))
        assert self.page.wait_exit() == 0, self.page.console_text()

    def has(self, name):
        return self.page.eval("Module.FS.analyzePath(%s).exists" % json.dumps("/data/" + name))


class ConsentTest(harness.PageTest):
    OUT = 'consent'

    def each_platform(self, check):
        with tempfile.TemporaryDirectory() as data:
            with self.subTest(platform="desktop"):
                check(Desktop(data))
        with self.subTest(platform="browser"):
            check(Page(self))

    def collector(self, refuse=False):
        c = Collector(refuse)
        self.addCleanup(c.stop)
        return c

    def test_nothing_reaches_the_collector_without_a_yes(self):
        for script in ("consent-none.script", "consent-no.script"):
            def check(game):
                collector = self.collector()
                game.run(script, collector)
                self.assertEqual(collector.posts, [], script)
                self.assertFalse(game.has(QUEUE), script)
                self.assertFalse(game.has(INSTALL_ID), script)
            self.each_platform(check)

    def test_a_yes_sends_from_then_on_and_at_later_starts(self):
        def check(game):
            collector = self.collector()
            game.run("consent-yes.script", collector)
            self.assertEqual(collector.names(), ["Privacy"])
            game.run("consent-none.script", collector)  # no answer given: the stored yes holds
            self.assertEqual(collector.names(), ["Privacy", "start_analytics", "StarApp", "Rate", "Privacy"])
            ids = {e.get("install_id") for e in collector.lines()}
            self.assertEqual(len(ids), 1)
            self.assertRegex(ids.pop(), r"^[0-9a-f]{32}$")
        self.each_platform(check)

    def test_a_no_after_a_yes_drops_what_still_waits(self):
        def check(game):
            refusing = self.collector(refuse=True)
            game.run("consent-yes-then-no.script", refusing)
            self.assertEqual(refusing.lines(answered_only=True), [])
            # Tried (again) while the collector turned them away, or not yet: never one after the no.
            sent = refusing.lines()
            self.assertLessEqual({e["name"] for e in sent}, {"Rate", "Privacy"})
            self.assertLessEqual(len({e["event_id"] for e in sent}), 2, "nothing after the no")
            self.assertFalse(game.has(QUEUE))
            taking = self.collector()
            game.run("consent-none.script", taking)
            self.assertEqual(taking.posts, [], "nothing of the first run is left to send")
        self.each_platform(check)

    def test_a_delete_drops_the_queue_and_asks_the_collector_by_install_id(self):
        def check(game):
            refusing = self.collector(refuse=True)
            game.run("consent-delete.script", refusing)
            deletes = refusing.deletes()
            self.assertEqual(len(deletes), 1)
            self.assertRegex(deletes[0]["install_id"], r"^[0-9a-f]{32}$")
            sent = refusing.lines()  # the one event, tried while the collector turned it away, or not yet
            self.assertLessEqual({(e["name"], e["install_id"]) for e in sent}, {("Rate", deletes[0]["install_id"])})
            self.assertFalse(game.has(QUEUE))
            self.assertFalse(game.has(INSTALL_ID))
            taking = self.collector()
            game.run("consent-none.script", taking)
            self.assertEqual(taking.posts, [])
        self.each_platform(check)

    def test_a_link_never_answers_for_the_player(self):
        page = self.browser.new_page(cdp.PHONE, context=self.browser.new_context())
        page.goto(harness.page_url(self.server, consent="yes"))
        self.assertEqual(page.wait_exit(120), 2)
        self.assertIn("--consent is for scripted and headless runs", page.console_text())


if __name__ == "__main__":
    unittest.main(verbosity=2)
