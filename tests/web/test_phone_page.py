#!/usr/bin/python3
"""The canvas on a phone: it draws at the device's pixel ratio up to 2 (a 3x phone would otherwise
draw 9 pixels for each one); when the phone turns, the canvas and the game's layout follow
the new shape instead of keeping the old one; and the first touch starts the sound, which a
browser allows only once a finger has lifted."""

import os
import unittest

import cdp
import harness
import picture

CANVAS = "(c => [c.clientWidth, c.clientHeight, c.width, c.height])(document.querySelector('canvas'))"


class PhonePageTest(harness.PageTest):
    OUT = 'phone_page'

    def open(self, viewport):
        page = self.browser.new_page(viewport, context=self.browser.new_context())
        page.goto(harness.page_url(self.server, fresh=True))
        harness.require_hooks(page)
        return page

    def wait_canvas(self, page, css, ratio):
        want = [css[0], css[1], round(css[0] * ratio), round(css[1] * ratio)]
        page.wait_for("JSON.stringify(%s) === %r" % (CANVAS, str(want).replace(" ", "")), 30,
                      "a canvas of %s (now %s)" % (want, page.eval(CANVAS)))

    def test_pixel_ratio_is_capped(self):
        for dpr, ratio in [(1, 1), (1.5, 1.5), (2, 2), (3, 2)]:
            with self.subTest(dpr=dpr):
                page = self.open({"width": 390, "height": 844, "deviceScaleFactor": dpr, "mobile": True})
                self.wait_canvas(page, (390, 844), ratio)
                self.browser.send("Target.closeTarget", targetId=page.target)

    def test_turning_the_phone_follows_the_new_shape(self):
        page = self.open(cdp.PHONE)
        self.wait_canvas(page, (390, 844), 2)
        upright = harness.rect_centre(page, "Canvas/Menu/Main/Play")
        page.send("Emulation.setDeviceMetricsOverride", width=844, height=390, deviceScaleFactor=3, mobile=True,
                  screenOrientation={"type": "landscapePrimary", "angle": 90})
        page.viewport = dict(cdp.PHONE, width=844, height=390)
        self.wait_canvas(page, (844, 390), 2)
        # the menu is laid out again inside the turned screen, not left where it was
        page.wait_for("(r => r && r.x + r.w <= 844 && r.y + r.h <= 390)(window.burrowRect('Canvas/Menu/Main/Play'))",
                      30, "the Play button inside the turned screen")
        self.assertNotEqual(harness.rect_centre(page, "Canvas/Menu/Main/Play"), upright)
        harness.browser_frames(page, 5)
        shot = page.screenshot(os.path.join(self.dir, "turned-quarter.png"), scale=0.25)
        self.assertGreater(picture.stats(shot)["colours"], 8)
        self.assertEqual([t for lvl, t in page.console if lvl == "exception"], [])

    def test_the_first_touch_starts_the_sound(self):
        # as a phone's browser does: no sound before a person's gesture
        with cdp.Browser(extra_args=["--autoplay-policy=document-user-activation-required"]) as browser:
            page = browser.new_page(cdp.PHONE, context=browser.new_context())
            page.goto(harness.page_url(self.server, fresh=True))
            harness.require_hooks(page)
            state = "Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state"
            self.assertEqual(page.eval(state), "suspended")
            page.fingers([(200, 800, 0)])
            harness.browser_frames(page, 2)
            page.fingers([])
            page.wait_for("(%s) === 'running'" % state, 30, "the sound running after a touch")


if __name__ == "__main__":
    unittest.main(verbosity=2)
