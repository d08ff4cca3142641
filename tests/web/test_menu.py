#!/usr/bin/python3
"""The menu draws in a phone's and a desktop's viewport: the page lays out at the device's width,
the canvas fills the viewport at the device's pixel ratio (capped), and the screenshot shows a
drawn menu, not a blank or single-colour page. Screenshots are kept in the test output."""

import os
import unittest

import cdp
import harness
import picture


class MenuTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        harness.require_page()
        cls.dir = harness.out_dir("menu")
        cls.server = harness.serve_game()
        cls.browser = cdp.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()

    def test_menu_draws(self):
        for name, viewport in [("phone", cdp.PHONE), ("desktop", cdp.DESKTOP)]:
            with self.subTest(viewport=name):
                page = self.browser.new_page(viewport, context=self.browser.new_context())
                page.goto(harness.page_url(self.server, fresh=True))
                page.wait_for("window.burrowReady", 120, "the menu's first frame")
                frame = harness.number(harness.wait_query(page, "frame", lambda v: float(v) >= 1))
                harness.wait_query(page, "frame", lambda v: float(v) >= frame + 10)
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
                small = picture.stats(page.screenshot(os.path.join(self.dir, name + "-quarter.png"), scale=0.25))
                self.assertGreater(small["variance"], 100, small)
                self.assertGreater(small["colours"], 8, small)
                self.assertEqual([t for lvl, t in page.console if lvl == "exception"], [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
