#!/usr/bin/python3
"""A whole run by touch on a phone held sideways, and again held upright: Play, close the ad,
walk with the joystick while looking with a second finger, pick a tin of food, walk into the
hatch zone, put, enter the shelter (closing its ad), and hand a crew member a ration. Every step waits on the game's
own state (read through the page's burrowQuery); screenshots along the way go to the output."""

import math
import os
import unittest

import cdp
import harness

PHONE_SIDEWAYS = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True}
FOOD4 = (7.5, -3.2)   # a tin on the shelf right of the start, at eye height
HATCH = (5.25, 2.0)   # the middle of the hatch zone (2 m square), behind the start
JOY, PAD = 0, 1       # finger ids: left thumb on the joystick, right thumb on the touchpad


def wrap(angle):
    return (angle + 180) % 360 - 180


class TouchRunTest(harness.PageTest):
    OUT = 'touch'
    VIEW = PHONE_SIDEWAYS
    FULL_SCREEN = True  # the page asks for the whole screen at the first touch

    # --- reading the game ---------------------------------------------------------------------

    def q(self, expr):
        return harness.query(self.page, expr)

    def wait(self, expr, want, timeout=60):
        return harness.wait_query(self.page, expr, want, timeout)

    def frames(self, n=2):
        """Lets the game run n frames: input sent so far has been seen."""
        harness.game_frames(self.page, n)

    def where(self):
        x, _, z = harness.vector(self.q("PlayerController.transform.position"))
        return x, z, harness.number(self.q("PlayerController.transform.eulerAngles.y"))

    def shot(self, name):
        self.page.screenshot(os.path.join(self.dir, name + ".png"))

    def tap(self, path):
        harness.tap(self.page, path)

    def close_ad(self):
        self.tap("AdOverlay/Interstitial/Close")
        self.page.wait_for("window.burrowRect('AdOverlay/Interstitial') === null", 30, "the ad closed")

    # --- moving by touch ----------------------------------------------------------------------

    BUTTONS = ["Canvas/TouchControls/Joystick", "Canvas/TouchControls/ButtonJump", "Canvas/ButtonPick",
               "Canvas/ButtonPut", "Canvas/ButtonEnterShelter"]

    def centres(self):
        """The joystick's centre, and a place on the touchpad clear of every button for the look finger."""
        jx, jy = harness.rect_centre(self.page, "Canvas/TouchControls/Joystick")
        pad = self.page.eval("window.burrowRect('Canvas/TouchControls/Touchpad')")
        self.assertIsNotNone(pad, "no touchpad on screen")
        rects = [r for r in (self.page.eval("window.burrowRect(%r)" % b) for b in self.BUTTONS) if r]

        def clear(x, y, margin=30):
            return all(not (r["x"] - margin <= x <= r["x"] + r["w"] + margin and
                            r["y"] - margin <= y <= r["y"] + r["h"] + margin) for r in rects)
        for fy in (0.3, 0.2, 0.4, 0.5, 0.6):
            for fx in (0.6, 0.5, 0.7, 0.4, 0.8):
                x, y = pad["x"] + pad["w"] * fx, pad["y"] + pad["h"] * fy
                if clear(x, y) and clear(x - 60, y) and clear(x + 60, y):
                    return (jx, jy), (x, y), pad
        self.fail("no free place on the touchpad %s beside %s" % (pad, rects))

    def drag_look(self, dx, also=()):
        """Drags the look finger dx CSS px sideways in small moves, one a frame; `also` keeps other fingers down."""
        _, (px, py), _ = self.centres()
        px -= dx / 2
        self.page.fingers(list(also) + [(px, py, PAD)])
        self.frames(1)
        steps = max(1, int(abs(dx) / 8))
        for i in range(1, steps + 1):
            self.page.fingers(list(also) + [(px + dx * i / steps, py, PAD)])
            self.frames(1)
        self.page.fingers(list(also))
        self.frames(1)

    def turn_to(self, target, gain):
        """Drags the view round to face target; each drag's turn corrects the degrees-per-px guess, so
        a first reading taken while the view still eased in does not make it swing past again and again."""
        gain = self.__dict__.setdefault("gain", gain)
        for _ in range(16):
            x, z, yaw = self.where()
            if math.hypot(target[0] - x, target[1] - z) < 0.5:
                return  # on it: the bearing means nothing any more
            error = wrap(math.degrees(math.atan2(target[0] - x, target[1] - z)) - yaw)
            if abs(error) < 1.5:
                return
            dx = max(-120, min(120, error / gain))
            self.drag_look(dx)
            turned = wrap(self.where()[2] - yaw)
            if abs(dx) >= 10 and turned * dx > 0:
                gain = self.gain = turned / dx
        self.fail("could not face %s: at %s" % (target, self.where()))

    def step_towards(self, target, until, gain):
        """Walks by joystick towards target until `until()` holds: the thumb stays down while the body
        closes in (the run's clock goes on: few pushes on a busy machine), and lifts to aim again when
        it stops closing in or is a metre off."""
        (jx, jy), _, _ = self.centres()

        def distance():
            x, z, _ = self.where()
            return math.hypot(target[0] - x, target[1] - z)
        for _ in range(60):
            if until():
                return
            self.turn_to(target, gain)
            self.page.fingers([(jx, jy, JOY)])
            self.page.fingers([(jx, jy - 45, JOY)])
            best = distance()
            for _ in range(40):
                self.frames(1)
                d = distance()
                if d > best + 0.02 or d < 1.0 or until():
                    break
                best = min(best, d)
            self.page.fingers([])
            self.frames(2)
        self.fail("did not get there: at %s, scene %s, %s s of the run left" %
                  (self.where(), self.q("scene.index"), self.q("GameCanvas.timeLeft")))

    # --- the run ------------------------------------------------------------------------------

    def test_a_run_by_touch(self):
        self.page = self.browser.new_page(self.VIEW, context=self.browser.new_context())
        # The run waits on interstitials at the menu and the hatch, well inside the cap's quiet minutes.
        self.page.goto(harness.page_url(self.server, fresh=True, seed=1, ads_cap="off"))
        harness.require_hooks(self.page)
        if not self.FULL_SCREEN:
            self.page.eval("document.documentElement.requestFullscreen = undefined; 1")
        self.wait("scene.index", "0")
        self.shot("1-menu")

        self.wait("ads.interstitial.loaded", "true")  # a player who taps Play at once sees no ad
        shows = int(self.q("ads.interstitial.shows"))
        self.tap("Canvas/Menu/Main/Play")
        self.wait("ads.interstitial.shows", lambda v: int(v) > shows)
        self.shot("2-ad")
        self.close_ad()
        self.wait("scene.index", "1")
        self.shot("3-house")
        if self.FULL_SCREEN:  # taken at the first touch, and still there unless it kept the touch moves
            self.page.wait_for("!!document.fullscreenElement || window.burrowLeftFullScreen", 30, "full screen")
            self.assertEqual(self.page.eval("innerWidth > innerHeight"), self.VIEW["width"] > self.VIEW["height"])

        # Joystick and look at once: the body steps right, towards the shelves, and turns in the same
        # frames. (Few frames: on a software renderer a frame may take a tenth of a second, and a wall
        # ends the step if it runs on.)
        x0, z0, yaw0 = self.where()
        (jx, jy), (px, py), pad = self.centres()
        self.page.fingers([(jx, jy, JOY)])
        self.page.fingers([(jx + 45, jy, JOY)])
        self.page.fingers([(jx + 45, jy, JOY), (px, py, PAD)])
        self.frames(1)
        self.page.fingers([(jx + 45, jy, JOY), (px + 40, py, PAD)])
        self.frames(1)
        self.page.fingers([])
        self.frames(3)
        self.shot("4-walked-and-looked")  # not while a finger is down: a screenshot takes many frames
        x1, z1, yaw1 = self.where()
        self.assertGreater(x1 - x0, 0.1, "the joystick did not move the player to the right")
        self.assertGreater(wrap(yaw1 - yaw0), 1, "the second finger did not turn the view while walking")
        gain = wrap(yaw1 - yaw0) / 40.0  # degrees of turn per CSS px of drag

        # A tin of food from the shelf on the right.
        self.turn_to(FOOD4, gain)
        self.step_towards(FOOD4, lambda: math.hypot(FOOD4[0] - self.where()[0], FOOD4[1] - self.where()[1]) < 2.5,
                          gain)
        self.turn_to(FOOD4, gain)
        self.tap("Canvas/ButtonPick")
        self.wait('pref "Food"', "1")
        self.shot("5-picked")

        # Down to the hatch: its zone shows the put and enter buttons.
        self.step_towards(HATCH, lambda: self.q("ShelterCollider._buttonPutInShelter.active") == "true", gain)
        self.shot("6-hatch")
        self.tap("Canvas/ButtonPut")
        self.wait("GameSceneManager.textItems.text", '"1 / 14"')
        self.assertEqual(self.q("GameSceneManager._itemsInHands"), "0")
        self.wait("ads.interstitial.loaded", "true")
        shows = int(self.q("ads.interstitial.shows"))
        self.tap("Canvas/ButtonEnterShelter")
        self.wait('events "ShowAds" "Bunker"', "1")
        self.wait("ads.interstitial.shows", lambda v: int(v) > shows)
        self.close_ad()
        self.wait("scene.index", "2")
        self.assertEqual(self.q("QuestObjectsManager._foodLeft"), "1")
        self.shot("7-shelter")

        # A day on, the first crew member gets the tin.
        self.tap("Canvas/ButtonNextDay")
        self.wait("Text@DayStatus.text", '"Day: 2"')
        hunger = harness.number(self.q("PlayerStatus#0.foodStatus"))
        self.tap("Canvas/Crew/Member0/AddFood")
        self.wait("QuestObjectsManager._foodLeft", "0")
        self.assertGreater(harness.number(self.q("PlayerStatus#0.foodStatus")), hunger)
        self.shot("8-ration")
        self.assertEqual([t for lvl, t in self.page.console if lvl == "exception"], [])


class UprightTouchRunTest(TouchRunTest):
    """The same run on a phone held upright, full screen asked for at the first touch: nothing turns
    the page sideways, the controls sit where a portrait screen puts them, and the joystick keeps
    working (an emulated phone's full screen keeps the touch moves from the page: the page sees it
    and leaves full screen)."""
    OUT = 'touch-upright'
    VIEW = cdp.PHONE


class NoFullScreenTouchRunTest(TouchRunTest):
    """Upright again, in a browser with no full screen (an iPhone's)."""
    OUT = 'touch-upright-no-full-screen'
    VIEW = cdp.PHONE
    FULL_SCREEN = False


STORED_VOLUME = """new Promise(done => {
  const open = indexedDB.open('/data');
  open.onerror = () => done(null);
  open.onsuccess = () => {
    try {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/settings.json');
      get.onsuccess = () => {
        const file = get.result;
        done(file && file.contents ? JSON.parse(new TextDecoder().decode(file.contents)).masterVolume : null);
      };
      get.onerror = () => done(null);
    } catch (e) { done(null); }
  };
})"""


class SettingKeptTest(harness.PageTest):
    """A player turns the volume down by touch, closes the tab once the page has stored it, and finds it so
    when they come back (the browser closed and opened again on the same profile)."""

    OUT = 'touch-setting'
    BROWSER = False

    def open(self, browser, name):
        page = browser.new_page(PHONE_SIDEWAYS)
        # The second visit waits on the ad kept for a second opening, seconds after the first visit.
        page.goto(harness.page_url(self.server, ads_cap="off"))
        harness.require_hooks(page)
        harness.wait_query(page, "scene.index", "0")
        page.screenshot(os.path.join(self.dir, name + ".png"))
        return page

    def test_volume_kept_after_the_tab_closes(self):
        profile = os.path.join(self.dir, "profile")
        with cdp.Browser(profile) as browser:
            page = self.open(browser, "first-visit")
            harness.tap(page, "Canvas/Menu/Main/Settings")
            harness.wait_query(page, "SettingsPanel.volumeLabel.text", '"Volume: 100%"')
            harness.tap(page, "Canvas/Menu/Settings/VolumeDown")
            harness.wait_query(page, "SettingsPanel.volumeLabel.text", '"Volume: 90%"')
            # the page keeps its data folder in IndexedDB within a second of a change: wait until it is there
            page.wait_for("(%s).then(v => v !== null && Math.abs(v - 0.9) < 1e-3)" % STORED_VOLUME, 30,
                          "the new volume in IndexedDB")
            browser.send("Target.closeTarget", targetId=page.target)
        with cdp.Browser(profile) as browser:
            page = self.open(browser, "second-visit")
            # a returning player gets the ad the game keeps for a second opening, once it has loaded
            harness.wait_query(page, "ads.interstitial.shows", lambda v: int(v) >= 1)
            harness.tap(page, "AdOverlay/Interstitial/Close")
            page.wait_for("window.burrowRect('AdOverlay/Interstitial') === null", 30, "the ad closed")
            harness.tap(page, "Canvas/Menu/Main/Settings")
            harness.wait_query(page, "SettingsPanel.volumeLabel.text", '"Volume: 90%"')
            page.screenshot(os.path.join(self.dir, "settings-kept.png"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
