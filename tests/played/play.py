#!/usr/bin/env python3
"""One run of the game played as a player plays it: a window on an X server,
real mouse and key events (xdotool), from the menu's Play through the house
against its countdown to the shelter's third day.

Every step waits on what the game reports about itself (--watch lines on its
stdout), never on the clock, and steers by feedback: it turns by dragging,
reads where the view now points, and drags again until it points the right way.
A limit on a wait only turns a hang into a failure that says what it waited for.

  play.py --burrow BUILD/game/burrow --size 1280x720 --out DIR [--pointer]

With --pointer it plays as on a phone, by the on-screen controls only (the
stick, the drag area and the buttons, pressed with the mouse); otherwise with
the keyboard (WASD, E, F, Return) and mouse drags to look.
Prints the figures of the run; exits 0 when the third day arrived.
"""

import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import threading
import time

INTERSTITIAL_CLOSE = "AdOverlay/Interstitial/Close"

# What the game reports after every frame. Paths into a scene that is not loaded read as null.
WATCH = [
    "scene.name",
    "time",
    "ads.interstitial.loaded",
    f'screen "{INTERSTITIAL_CLOSE}"',
    'screen "Canvas/Consent/Main/Yes"',
    'screen "Canvas/Menu/Main/Play"',
    'screen "Canvas/TouchControls/Joystick"',
    'screen "Canvas/ButtonPick"',
    'screen "Canvas/ButtonPut"',
    'screen "Canvas/ButtonEnterShelter"',
    "CharacterCapsule.transform.position",
    "CharacterCapsule.transform.eulerAngles.y",
    "PlayerController.m_Pitch",
    "GameCanvas.timeLeft",
    "GameCanvas.textTimer.text",
    "GameSceneManager._itemsInHands",
    "GameSceneManager.textItems.text",
    "PickHint.label.text",
    "Text@GuideCanvas/HatchArrow.gameObject.activeInHierarchy",
    "Text@GuideCanvas/HatchArrow.text",
    "Text@DayStatus.text",
    "QuestObjectsManager._foodLeft",
    "PlayerStatus#0.foodStatus",
    'screen "Canvas/Crew/Member0/AddFood"',
    'screen "Canvas/ButtonNextDay"',
]

# The house, in metres: the rack in the hall with the food and the gas mask on it, the doorway to the bedroom
# wing and the hatch beyond it.
RACK_ITEMS = [("Food", (7.5, 1.5, -3.2)), ("GasMask", (7.5, 1.5, -2.4))]
PICK_FROM_X = 6.35  # standing in the hall, an arm's length from the rack
DOORWAY = (5.25, -0.9)
HATCH = (5.25, 2.0)
EYE_HEIGHT = 0.6  # the camera above the capsule's centre


class Failed(Exception):
    pass


TRACE = None


def note(text):
    """One line of what the player did and saw, in DIR/player.log, for a person reading a failure."""
    if TRACE:
        TRACE.write(f"{time.monotonic():.3f} {text}\n")
        TRACE.flush()


def wrap(degrees):
    return (degrees + 180.0) % 360.0 - 180.0


def bearing(frm, to):
    """Yaw that looks from `frm` to `to` on the floor (0 along +z, 90 along +x)."""
    return math.degrees(math.atan2(to[0] - frm[0], to[1] - frm[1]))


def flat(position):
    return (position[0], position[2])


def distance(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


class Game:
    """The game process and the latest state it reported."""

    def __init__(self, burrow, out, size):
        self.out = out
        data = os.path.join(out, "data")
        shutil.rmtree(data, ignore_errors=True)
        os.makedirs(data)
        width, height = size
        with open(os.path.join(data, "settings.json"), "w") as f:
            json.dump({"windowWidth": width, "windowHeight": height}, f)
        # The run waits on interstitials that fill at once, well inside the cap's quiet minutes.
        args = [burrow, "--data-dir", data, "--fresh", "--ads-cap", "off"]
        for w in WATCH:
            args += ["--watch", w]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        self.stderr = open(os.path.join(out, "game.log"), "w")
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=self.stderr, text=True, env=env)
        self.state = {}
        self.cond = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            if not line.startswith("watch "):
                continue
            state = json.loads(line[len("watch "):])
            with self.cond:
                self.state = state
                self.cond.notify_all()
        with self.cond:
            self.cond.notify_all()

    def wait(self, what, test, limit=30.0):
        """Waits until `test(state)` holds and returns that state."""
        deadline = time.monotonic() + limit
        with self.cond:
            while True:
                if self.state and test(self.state):
                    return dict(self.state)
                if self.proc.poll() is not None:
                    raise Failed(f"the game ended (exit {self.proc.returncode}) while waiting for {what}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failed(f"no {what} within {limit:.0f} s; the game's last report: {json.dumps(self.state)}")
                self.cond.wait(min(left, 1.0))

    def frames(self, n):
        """The state once `n` more frames have run: what the last input did has been seen."""
        start = self.wait("a first frame", lambda s: True)["frame"]
        return self.wait(f"{n} more frames", lambda s: s["frame"] >= start + n)

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.stderr.close()


class Player:
    """Real X input into the game's window."""

    def __init__(self, game, pointer):
        self.game = game
        self.pointer = pointer
        self.window = None
        self.look_gain = None  # degrees of yaw per pixel dragged, measured on the first drag
        self.keys_down = set()
        self.lead = 0.35  # metres the player goes on after a walk is let go; learnt as it plays

    def xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], check=True)

    def find_window(self):
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.game.proc.pid)],
                               capture_output=True, text=True, timeout=60)
        ids = found.stdout.split()
        if not ids:
            raise Failed("the game's window did not appear")
        self.window = ids[0]
        self.xdo("windowfocus", "--sync", self.window)

    def click(self, at):
        x, y = int(round(at[0])), int(round(at[1]))
        self.xdo("mousemove", "--window", self.window, x, y, "mousedown", 1, "mouseup", 1)

    def click_when_shown(self, path, what, limit=30.0):
        key = f'screen "{path}"'
        state = self.game.wait(what, lambda s: s.get(key) is not None, limit)
        self.click(state[key])
        return state

    def key(self, name, down):
        self.xdo("keydown" if down else "keyup", name)
        (self.keys_down.add if down else self.keys_down.discard)(name)

    def release_all(self):
        for k in list(self.keys_down):
            self.key(k, False)
        self.xdo("mouseup", 1)

    # --- looking ----------------------------------------------------------

    def look_anchor(self):
        """Where a drag looks: the open view above the crosshair, away from every button."""
        width, height = self.game.size
        return int(width * 0.5), int(height * 0.3)

    def drag(self, dx, dy=0):
        x, y = self.look_anchor()
        steps = max(2, int(max(abs(dx), abs(dy)) // 20))
        moves = []
        for i in range(1, steps + 1):
            moves += ["mousemove", "--window", self.window, int(x + dx * i / steps), int(y + dy * i / steps)]
        self.xdo("mousemove", "--window", self.window, x, y, "mousedown", 1, *moves, "mouseup", 1)

    def settled(self):
        """The state once the view and the body have stopped moving (two frames alike)."""
        def still(s):
            prev = getattr(self, "_prev", None)
            self._prev = s
            if prev is None or prev is s or s["frame"] == prev["frame"]:
                return False
            a, b = prev["CharacterCapsule.transform.position"], s["CharacterCapsule.transform.position"]
            if a is None or b is None:
                return False
            yaw_still = abs(wrap(s["CharacterCapsule.transform.eulerAngles.y"] -
                                 prev["CharacterCapsule.transform.eulerAngles.y"])) < 0.05
            return yaw_still and math.dist(a, b) < 0.002

        self._prev = None
        self.game.frames(2)
        return self.game.wait("the player standing still", still, 10)

    def turn_to(self, yaw, tolerance=2.5):
        for _ in range(20):
            s = self.settled()
            error = wrap(yaw - s["CharacterCapsule.transform.eulerAngles.y"])
            if abs(error) <= tolerance:
                return s
            if self.look_gain is None:
                probe = 60 if error > 0 else -60
                self.drag(probe)
                after = self.settled()["CharacterCapsule.transform.eulerAngles.y"]
                turned = wrap(after - s["CharacterCapsule.transform.eulerAngles.y"])
                if abs(turned) < 0.5:
                    raise Failed(f"a {probe} px drag did not turn the view (turned {turned:.2f} degrees)")
                self.look_gain = turned / probe
                note(f"look gain {self.look_gain:.4f} degrees a pixel")
                continue
            width = self.game.size[0]
            px = max(-width * 0.45, min(width * 0.45, error / self.look_gain))
            if abs(px) < 3:
                px = 3 if px > 0 else -3
            note(f"turn: yaw {s['CharacterCapsule.transform.eulerAngles.y']:.1f} to {yaw:.1f}, drag {px:.0f} px")
            self.drag(px)
        raise Failed(f"could not turn to {yaw:.1f} degrees (now {s['CharacterCapsule.transform.eulerAngles.y']:.1f})")

    def level_view(self):
        """Looks straight ahead, neither at the floor nor the ceiling."""
        for _ in range(10):
            s = self.settled()
            pitch = s["PlayerController.m_Pitch"]
            if pitch is None or abs(pitch) < 4:
                return
            # Pitch gain is taken to match the yaw's: a drag up looks up.
            gain = abs(self.look_gain or 0.1)
            self.drag(0, pitch / gain)

    # --- walking ----------------------------------------------------------

    def move(self, way, down):
        """Holds or lets go of a walk forward (way 1) or back (way -1): the key, or the stick pushed that way."""
        if not self.pointer:
            self.key("w" if way > 0 else "s", down)
            return
        if down:
            key = 'screen "Canvas/TouchControls/Joystick"'
            x, y = self.game.wait("the stick", lambda s: s.get(key) is not None)[key][:2]
            reach = int(min(self.game.size) * 0.15) * way
            self.xdo("mousemove", "--window", self.window, int(x), int(y), "mousedown", 1,
                     "mousemove", "--window", self.window, int(x), int(y - reach / 2),
                     "mousemove", "--window", self.window, int(x), int(y - reach))
        else:
            self.xdo("mouseup", 1)

    def walk_to(self, target, near=0.3, until=None):
        """Walks to `target` (x, z) in straight legs, turning between them, or until `until(state)` holds.

        A body does not stop the frame the key is let go: each leg ends `lead` metres early, and the lead is
        learnt from how far the player went on after the last ones."""
        for _ in range(16):
            s = self.settled()
            here = flat(s["CharacterCapsule.transform.position"])
            if distance(here, target) <= near or (until and until(s)):
                return s
            want = bearing(here, target)
            yaw = s["CharacterCapsule.transform.eulerAngles.y"]
            # Just past it: step back rather than turn round.
            way = -1 if distance(here, target) < 1.5 and abs(wrap(want - yaw)) > 100 else 1
            note(f"leg {'back ' if way < 0 else ''}from {here[0]:.2f},{here[1]:.2f} yaw {yaw:.1f} to {target},"
                 f" lead {self.lead:.2f}")
            s = self.turn_to(want if way > 0 else want + 180.0)
            here = flat(s["CharacterCapsule.transform.position"])
            best = [distance(here, target), time.monotonic()]
            stop = max(self.lead, near * 0.5)

            def arrived(st):
                pos = st["CharacterCapsule.transform.position"]
                if pos is None or (until and until(st)):
                    return True
                p = flat(pos)
                d = distance(p, target)
                # Close enough to let go, or off course, or held up by something: stop and look again.
                if d <= stop or d > best[0] + 0.1:
                    return True
                heading = st["CharacterCapsule.transform.eulerAngles.y"] + (0.0 if way > 0 else 180.0)
                if d > 0.8 and abs(wrap(bearing(p, target) - heading)) > 12:
                    return True
                if d < best[0] - 0.02:
                    best[0], best[1] = d, time.monotonic()
                return time.monotonic() - best[1] > 1.5

            self.move(way, True)
            try:
                let_go = self.game.wait(f"the walk to {target}", arrived, 20)
            finally:
                self.move(way, False)
            after = self.settled()
            if let_go["CharacterCapsule.transform.position"] and after["CharacterCapsule.transform.position"]:
                went_on = distance(flat(let_go["CharacterCapsule.transform.position"]),
                                   flat(after["CharacterCapsule.transform.position"]))
                self.lead = min(1.0, 0.5 * self.lead + 0.5 * went_on)
                note(f"leg ends at {after['CharacterCapsule.transform.position']}, {went_on:.2f} m after letting go")
        raise Failed(f"could not walk to {target}")


def parse_size(text):
    w, h = text.lower().split("x")
    return int(w), int(h)


def run(args):
    global TRACE
    size = parse_size(args.size)
    os.makedirs(args.out, exist_ok=True)
    TRACE = open(os.path.join(args.out, "player.log"), "w")
    game = Game(args.burrow, args.out, size)
    game.size = size
    player = Player(game, args.pointer)
    figures = {"size": args.size, "input": "on-screen controls by mouse" if args.pointer else "keyboard and mouse"}
    try:
        player.find_window()

        # The menu: a first start asks for consent, and the first open may show an ad.
        s = game.wait("the menu", lambda s: s["scene.name"] == "menu" and (
            s['screen "Canvas/Menu/Main/Play"'] is not None or s['screen "Canvas/Consent/Main/Yes"'] is not None
            or s[f'screen "{INTERSTITIAL_CLOSE}"'] is not None))
        for _ in range(6):
            s = game.frames(2)
            if s[f'screen "{INTERSTITIAL_CLOSE}"'] is not None:
                player.click(s[f'screen "{INTERSTITIAL_CLOSE}"'])
                game.wait("the ad to close", lambda s: s[f'screen "{INTERSTITIAL_CLOSE}"'] is None)
            elif s['screen "Canvas/Consent/Main/Yes"'] is not None:
                player.click(s['screen "Canvas/Consent/Main/Yes"'])
                game.wait("the consent dialog to close", lambda s: s['screen "Canvas/Consent/Main/Yes"'] is None)
            elif s['screen "Canvas/Menu/Main/Play"'] is not None:
                break
        # Only a loaded ad shows: a player reads the menu for longer than the ad takes to arrive.
        game.wait("an ad loaded", lambda s: s["ads.interstitial.loaded"] is True)
        player.click_when_shown("Canvas/Menu/Main/Play", "the Play button")
        started = time.monotonic()

        # The house opens under a full-screen ad; the countdown waits for its close.
        s = game.wait("the house", lambda s: s["scene.name"] == "gathering" and s["GameCanvas.timeLeft"] is not None)
        s = game.wait("the interstitial over the house", lambda s: s[f'screen "{INTERSTITIAL_CLOSE}"'] is not None)
        held = s["GameCanvas.timeLeft"]
        s = game.frames(10)
        if s["GameCanvas.timeLeft"] != held:
            raise Failed(f"the countdown ran under the ad: {held} then {s['GameCanvas.timeLeft']}")
        player.click(s[f'screen "{INTERSTITIAL_CLOSE}"'])
        game.wait("the ad to close", lambda s: s[f'screen "{INTERSTITIAL_CLOSE}"'] is None)
        s = game.wait("the countdown to run", lambda s: s["GameCanvas.timeLeft"] < held)
        figures["countdown at the ad's close"] = round(held, 1)
        clock_started = time.monotonic()
        if not player.pointer:
            player.xdo("windowfocus", "--sync", player.window)

        start_yaw = s["CharacterCapsule.transform.eulerAngles.y"]
        here = flat(s["CharacterCapsule.transform.position"])
        facing_hatch = abs(wrap(bearing(here, HATCH) - start_yaw))
        if facing_hatch > 20:
            raise Failed(f"the player starts {facing_hatch:.0f} degrees away from the hatch")

        # The rack in the hall: the food, then the gas mask.
        carried = []
        for name, at in RACK_ITEMS:
            player.walk_to((PICK_FROM_X, at[2]), near=0.35)
            player.level_view()
            s = player.turn_to(bearing(flat(s["CharacterCapsule.transform.position"]), (at[0], at[2])), 2.0)
            s = player.turn_to(bearing(flat(s["CharacterCapsule.transform.position"]), (at[0], at[2])), 2.0)
            label = f"{name} · "
            s = game.wait(f"the hint '{label}...' under the crosshair",
                          lambda s: (s["PickHint.label.text"] or "").startswith(label), 10)
            hands = s["GameSceneManager._itemsInHands"]
            if player.pointer:
                player.click_when_shown("Canvas/ButtonPick", "the Pick button")
            else:
                player.xdo("key", "e")
            s = game.wait(f"the {name} in hand", lambda s: s["GameSceneManager._itemsInHands"] > hands, 10)
            carried.append(name)
            if not s["Text@GuideCanvas/HatchArrow.gameObject.activeInHierarchy"]:
                raise Failed("carrying, and no arrow to the hatch")

        # Follow the arrow: through the doorway, then straight on until the put button shows.
        s = player.walk_to(DOORWAY, near=0.3)
        s = player.turn_to(bearing(flat(s["CharacterCapsule.transform.position"]), HATCH))
        arrow = s["Text@GuideCanvas/HatchArrow.text"] or ""
        if not arrow.startswith("↑"):
            raise Failed(f"facing the hatch, the arrow reads {arrow!r}")
        figures["arrow at the doorway"] = arrow
        put_shown = lambda s: s['screen "Canvas/ButtonPut"'] is not None
        s = player.walk_to(HATCH, near=0.3, until=put_shown)
        s = game.wait("the Put button in the hatch zone", put_shown, 10)
        if player.pointer:
            player.click(s['screen "Canvas/ButtonPut"'])
        else:
            player.xdo("key", "f")
        put_text = f"{len(carried)} / "
        s = game.wait("the put items counted", lambda s: (s["GameSceneManager.textItems.text"] or "").startswith(
            put_text) and s["GameSceneManager._itemsInHands"] == 0, 10)
        figures["items put"] = s["GameSceneManager.textItems.text"]
        figures["countdown left at the put"] = round(s["GameCanvas.timeLeft"], 1)
        figures["seconds in the house"] = round(time.monotonic() - clock_started, 1)

        # Into the shelter: another ad, then the crew.
        if player.pointer:
            player.click_when_shown("Canvas/ButtonEnterShelter", "the Enter button")
        else:
            player.xdo("key", "Return")
        s = game.wait("the ad before the shelter",
                      lambda s: s[f'screen "{INTERSTITIAL_CLOSE}"'] is not None or s["scene.name"] == "shelter")
        if s[f'screen "{INTERSTITIAL_CLOSE}"'] is not None:
            player.click(s[f'screen "{INTERSTITIAL_CLOSE}"'])
        s = game.wait("the shelter", lambda s: s["scene.name"] == "shelter" and s["Text@DayStatus.text"] is not None)
        s = game.wait("the first day", lambda s: s["Text@DayStatus.text"] == "Day: 1" and
                      s[f'screen "{INTERSTITIAL_CLOSE}"'] is None)

        # The crew start the first day fed: a night, a ration of food for the first of them, another night.
        food = s["QuestObjectsManager._foodLeft"]
        if not food:
            raise Failed(f"the shelter has no food after the food was put ({food})")
        player.click_when_shown("Canvas/ButtonNextDay", "the Next day button")
        s = game.wait("the second day", lambda s: s["Text@DayStatus.text"] == "Day: 2", 10)
        hungry = s["PlayerStatus#0.foodStatus"]
        player.click_when_shown("Canvas/Crew/Member0/AddFood", "the first member's food button")
        s = game.wait("the ration eaten", lambda s: s["QuestObjectsManager._foodLeft"] == food - 1 and
                      s["PlayerStatus#0.foodStatus"] > hungry, 10)
        player.click_when_shown("Canvas/ButtonNextDay", "the Next day button")
        s = game.wait("the third day", lambda s: s["Text@DayStatus.text"] == "Day: 3", 10)
        figures["items carried"] = len(carried)
        figures["days reached"] = 3
        figures["seconds from Play to the third day"] = round(time.monotonic() - started, 1)
        player.xdo("key", "F12")
        game.frames(3)
        figures["frames"] = s["frame"]
        print(f"played {args.size}: " + json.dumps(figures, ensure_ascii=False))
        return 0
    except Failed as e:
        note(f"FAILED: {e}")
        try:
            player.xdo("key", "F12")  # what the player saw, in the data folder
            game.frames(3)
        except Exception:
            pass
        print(f"played {args.size}: FAILED: {e}", file=sys.stderr)
        print(f"played {args.size}: the game's log is {os.path.join(args.out, 'game.log')}", file=sys.stderr)
        return 1
    finally:
        try:
            player.release_all()
        except Exception:
            pass
        game.close()


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--burrow", required=True)
    p.add_argument("--size", required=True, help="WIDTHxHEIGHT of the window, as of the X screen")
    p.add_argument("--out", required=True, help="folder for the game's data, its log and screenshots")
    p.add_argument("--pointer", action="store_true", help="play by the on-screen controls only")
    sys.exit(run(p.parse_args()))


if __name__ == "__main__":
    main()
