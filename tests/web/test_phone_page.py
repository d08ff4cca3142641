#!/usr/bin/python3
"""The canvas on a phone: it draws at the device's pixel ratio up to 2 (a 3x phone would otherwise
draw 9 pixels for each one); when the phone turns, the canvas and the game's layout follow
the new shape instead of keeping the old one; the first touch starts the sound, which a
browser allows only once a finger has lifted; and the loading bar goes through the start's steps,
each drawn before the next holds the page."""

import os
import unittest

import cdp
import harness
import picture

CANVAS = "(c => [c.clientWidth, c.clientHeight, c.width, c.height])(document.querySelector('canvas'))"

# From the document's start: each state of the loading bar (ms, text, fill, hidden) and each frame's update.
RECORD_LOADING = """
window.loadingSeen = []; window.framesSeen = [];
new MutationObserver(() => {
  const text = document.getElementById('loading-text'), fill = document.getElementById('loading-fill');
  if (!text || !fill) return;
  const now = [text.textContent, fill.style.width, document.getElementById('loading').classList.contains('done')];
  const last = loadingSeen[loadingSeen.length - 1];
  if (!last || JSON.stringify(last.slice(1)) !== JSON.stringify(now)) loadingSeen.push([performance.now()].concat(now));
}).observe(document, {subtree: true, childList: true, characterData: true, attributes: true});
(function frame() { framesSeen.push(performance.now()); if (!window.burrowReady) requestAnimationFrame(frame); })();
"""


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

    def test_start_up_shows_its_steps(self):
        page = self.browser.new_page(cdp.PHONE, context=self.browser.new_context())
        page.send("Page.addScriptToEvaluateOnNewDocument", source=RECORD_LOADING)
        page.goto(harness.page_url(self.server, fresh=True))
        harness.require_hooks(page)
        seen = page.eval("loadingSeen")
        frames = page.eval("framesSeen")
        main = page.eval("performance.getEntriesByName('burrow-main')[0].startTime")
        texts = [text for _, text, _, _ in seen]
        # the steps after the download, in order; never a full bar over the runtime's "Running..."
        self.assertLess(texts.index("Reading your progress"), texts.index("Starting the game"), seen)
        self.assertNotIn("Running...", texts)
        showing = [float(fill.rstrip("%") or 0) for _, _, fill, done in seen if not done]
        self.assertEqual(showing, sorted(showing), seen)
        self.assertLess(max(showing), 100, seen)
        # main() holds the page until the first frame: its step reached a frame before it started
        starting = next(t for t, text, _, _ in seen if text == "Starting the game")
        self.assertTrue(any(starting < f < main for f in frames), (starting, main, frames))
        self.assertTrue(seen[-1][3], "the bar is gone once the game draws")


if __name__ == "__main__":
    unittest.main(verbosity=2)
