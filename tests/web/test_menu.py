#!/usr/bin/python3
"""The menu draws in a phone's and a desktop's viewport: the page lays out at the device's width,
the canvas fills the viewport at the device's pixel ratio (capped), and the screenshot shows a
drawn menu, not a blank or single-colour page. Screenshots are kept in the test output."""

import os
import re
import threading
import unittest
import urllib.parse

import cdp
import harness
import picture


class MenuTest(harness.PageTest):
    OUT = 'menu'

    def open_menu(self, viewport):
        page = self.browser.new_page(viewport, context=self.browser.new_context())
        page.goto(harness.page_url(self.server, fresh=True))
        page.wait_for("window.burrowReady", 120, "the menu's first frame")
        return page

    def drawn(self, page, name, variance=100, colours=8):
        small = picture.stats(page.screenshot(os.path.join(self.dir, name + "-quarter.png"), scale=0.25))
        self.assertGreater(small["variance"], variance, small)
        self.assertGreater(small["colours"], colours, small)

    def test_the_page_loads_its_folder_and_nothing_else(self):
        """Every file the page asks for is in its folder and found; every file there is used; all but
        the page, analytics.json, the service worker and the manifest are named after their content, so
        a new version never mixes with an old one."""
        page = self.browser.new_page(cdp.PHONE, context=self.browser.new_context())
        asked, lock = {}, threading.Lock()

        def on(method, params):
            if method == "Network.responseReceived":
                with lock:
                    asked[params["response"]["url"]] = params["response"]["status"]
        self.browser.listen(page.session, on)
        page.send("Network.enable")
        page.send("Network.setCacheDisabled", cacheDisabled=True)
        page.goto(harness.page_url(self.server, fresh=True))
        page.wait_for("window.burrowReady", 120, "the menu's first frame")
        harness.browser_frames(page, 10)
        with lock:
            ours = {urllib.parse.urlsplit(u).path.lstrip("/"): s for u, s in asked.items()
                    if u.startswith(self.server.url)}
        self.assertEqual({p: s for p, s in ours.items() if s != 200}, {})
        shipped = set(os.listdir(harness.DIST))
        # beside the page's own: the service worker and what it keeps (the manifest, the icons), and
        # each file's compressed copies for hosts that send them
        copies = {n for n in shipped if n.endswith((".br", ".gz")) and n[:-3] in shipped}
        with open(os.path.join(harness.DIST, "sw.js")) as f:
            kept = set(re.findall(r"'([^']+)'", re.search(r"var files = \[(.*?)\];", f.read()).group(1)))
        self.assertLessEqual(kept, shipped)
        self.assertEqual((set(ours) - {""}) | kept, shipped - copies - {"sw.js"})
        for name in shipped - copies - {"index.html", "analytics.json", "sw.js", "manifest.webmanifest"}:
            self.assertRegex(name, r"[.-][0-9a-f]{8,}\.", "%s is not named after its content" % name)

    def test_menu_draws_again_after_a_lost_context(self):
        """Phones drop the GL context of a page in the background: the game uploads again and draws on."""
        page = self.open_menu(cdp.PHONE)
        harness.browser_frames(page, 10)
        page.eval("window.lost = document.querySelector('canvas').getContext('webgl2')"
                  ".getExtension('WEBGL_lose_context'); window.lost.loseContext(); true")
        page.wait_for("document.querySelector('canvas').getContext('webgl2').isContextLost()", 30, "the context lost")
        page.eval("window.lost.restoreContext(); true")
        page.wait_for("!document.querySelector('canvas').getContext('webgl2').isContextLost()", 30,
                      "the context back (the page keeps it restorable: preventDefault on webglcontextlost)")
        harness.browser_frames(page, 10)
        page.screenshot(os.path.join(self.dir, "restored.png"))
        self.drawn(page, "restored")
        self.assertEqual([t for lvl, t in page.console if lvl == "exception"], [])

    def test_menu_draws(self):
        for name, viewport in [("phone", cdp.PHONE), ("desktop", cdp.DESKTOP)]:
            with self.subTest(viewport=name):
                page = self.open_menu(viewport)
                harness.browser_frames(page, 10)
                if page.eval("typeof window.burrowQuery === 'function'"):
                    self.assertEqual(harness.query(page, "scene.index"), "0")
                self.assertIn("width=device-width",
                              page.eval("document.querySelector('meta[name=viewport]').content"))
                canvas = page.eval("(c => ({cssW: c.clientWidth, cssH: c.clientHeight, w: c.width, h: c.height}))"
                                   "(document.querySelector('canvas'))")
                self.assertEqual((canvas["cssW"], canvas["cssH"]), (viewport["width"], viewport["height"]))
                dpr = viewport["deviceScaleFactor"]
                if dpr > 1:
                    self.assertGreater(canvas["w"], viewport["width"])  # drawn at the device's pixels, not blurred up
                self.assertLessEqual(canvas["w"], viewport["width"] * dpr)
                page.screenshot(os.path.join(self.dir, name + ".png"))
                self.drawn(page, name)
                self.assertEqual([t for lvl, t in page.console if lvl == "exception"], [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
