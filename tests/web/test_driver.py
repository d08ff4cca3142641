#!/usr/bin/python3
"""The test tools themselves, on a small page of their own: the static server's answers,
Chromium's WebGL2, several fingers at once, storage kept by a profile across a browser
restart (and not by a fresh one), and a cross-origin post reaching the collector."""

import os
import unittest
import urllib.error
import urllib.request

import cdp
import harness
import picture


class ServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = harness.out_dir("driver-server")
        root = os.path.join(cls.dir, "root")
        os.makedirs(os.path.join(root, "sub"))
        for name, body in [("index.html", b"<p>page</p>"), ("burrow.abc.wasm", b"\0asm\1\0\0\0"),
                           ("burrow.abc.js", b"//"), ("burrow.abc.data", b"x"), ("sub/index.html", b"sub")]:
            with open(os.path.join(root, name), "wb") as f:
                f.write(body)
        cls.server = harness.serve_web.Server(root, [("/s/", harness.SCRIPTS)]).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def get(self, path):
        try:
            with urllib.request.urlopen(self.server.url + path, timeout=10) as r:
                return r.status, r.headers, r.read()
        except urllib.error.HTTPError as e:
            return e.code, e.headers, b""

    def test_types_and_caching(self):
        table = [
            ("burrow.abc.wasm", "application/wasm", None),
            ("burrow.abc.js", "text/javascript; charset=utf-8", None),
            ("burrow.abc.data", "application/octet-stream", None),
            ("index.html", "text/html; charset=utf-8", "no-cache"),
            ("", "text/html; charset=utf-8", "no-cache"),
            ("s/menu.script", "text/plain; charset=utf-8", None),
        ]
        for path, kind, cache in table:
            with self.subTest(path=path):
                status, headers, _ = self.get(path)
                self.assertEqual(status, 200)
                self.assertEqual(headers["Content-Type"], kind)
                self.assertEqual(headers["Cache-Control"], cache)

    def test_nothing_outside_the_folders(self):
        for path in ["../harness.py", "s/../../harness.py", "%2e%2e/%2e%2e/README.md", "s/%2e%2e/web/harness.py",
                     "missing.js", "sub/../../root/index.html"]:
            with self.subTest(path=path):
                status, _, body = self.get(path)
                if status == 200:  # a '..' may only land back inside the served folder
                    self.assertIn(body, (b"<p>page</p>", b"sub"))
                else:
                    self.assertEqual(status, 404)

    def test_mount_beside_the_page(self):
        status, _, body = self.get("s/menu.script")
        self.assertEqual(status, 200)
        with open(os.path.join(harness.SCRIPTS, "menu.script"), "rb") as f:
            self.assertEqual(body, f.read())


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = harness.out_dir("driver")
        cls.server = harness.serve_web.Server(harness.FIXTURE, [("/s/", harness.SCRIPTS)]).start()
        cls.browser = cdp.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()

    def open(self, viewport=cdp.DESKTOP, **options):
        page = self.browser.new_page(viewport, context=self.browser.new_context())
        page.goto(harness.page_url(self.server, **options))
        return page

    def test_webgl2_draws_in_both_viewports(self):
        for name, viewport in [("phone", cdp.PHONE), ("desktop", cdp.DESKTOP)]:
            with self.subTest(viewport=name):
                page = self.open(viewport, headless=True)
                self.assertEqual(page.wait_exit(60), 0)
                self.assertIn("fixture: webgl2 true", page.console_text())
                self.assertEqual(page.eval("[innerWidth, innerHeight, devicePixelRatio]"),
                                 [viewport["width"], viewport["height"], viewport["deviceScaleFactor"]])
                full = page.screenshot(os.path.join(self.dir, name + ".png"))
                self.assertEqual(picture.stats(full)["width"], viewport["width"] * viewport["deviceScaleFactor"])
                small = picture.stats(page.screenshot(os.path.join(self.dir, name + "-small.png"), scale=0.25))
                self.assertGreater(small["variance"], 50)
                self.assertGreaterEqual(small["colours"], 4)

    def test_two_fingers_at_once(self):
        page = self.open(cdp.PHONE)
        page.wait_for("window.burrowReady")
        x, y = harness.rect_centre(page, "target")
        self.assertEqual((x, y), (90, 85))
        page.fingers([(x, y, 0)])
        page.fingers([(x, y, 0), (300, 500, 1)])
        page.fingers([(x + 10, y, 0), (320, 480, 1)])
        self.assertEqual(harness.query(page, "touchIds"), "0,1")
        self.assertEqual(harness.query(page, "lastTouch"), "320,480")
        page.fingers([(x + 10, y, 0)])
        self.assertEqual(harness.query(page, "touchIds"), "0")
        page.fingers([(x + 10, y, 0), (200, 200, 2)])
        self.assertEqual(harness.query(page, "touchIds"), "0,2")
        page.fingers([])
        self.assertEqual(harness.query(page, "touchIds"), "")
        self.assertEqual(harness.query(page, "maxTouches"), "2")

    def test_keys_reach_the_desktop_page(self):
        page = self.open(cdp.DESKTOP)
        page.wait_for("window.burrowReady")
        page.click(640, 360)
        page.key("keyDown", "w", "KeyW", 87)
        page.key("keyUp", "w", "KeyW", 87)
        harness.wait_query(page, "keys", "KeyW ")

    def test_script_beside_the_page(self):
        page = self.open(headless=True, script="s/menu.script")
        self.assertEqual(page.wait_exit(60), 0)
        self.assertIn("fixture: script lines", page.console_text())
        page = self.open(headless=True, script="s/no-such.script")
        self.assertEqual(page.wait_exit(60), 2)

    def test_profile_keeps_storage_across_restart(self):
        profile = os.path.join(self.dir, "profile")
        with cdp.Browser(profile) as b:
            page = b.new_page()
            page.goto(harness.page_url(self.server, headless=True, write="kept"))
            page.wait_exit(60)
        with cdp.Browser(profile) as b:
            page = b.new_page()
            page.goto(harness.page_url(self.server, headless=True))
            page.wait_exit(60)
            self.assertIn("fixture: stored kept", page.console_text())
        fresh = self.open(headless=True)
        fresh.wait_exit(60)
        self.assertIn("fixture: stored absent", fresh.console_text())

    def test_collector_takes_a_cross_origin_post(self):
        collector = harness.Collector()
        try:
            page = self.open(headless=True, analytics="http:" + collector.url)
            self.assertEqual(page.wait_exit(60), 0)
            self.assertIn("fixture: posted 200", page.console_text())
            self.assertEqual(collector.events()[0]["name"], "StarApp")
            # text/plain is a simple request: the browser sends no preflight
            self.assertEqual([r[0] for r in collector.requests], ["POST"])
        finally:
            collector.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
