#!/usr/bin/python3
"""./play without a display plays its demo in a fresh folder of its own: a folder or link that
another user planted under the demo's old fixed name in /tmp is never written to."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Stands in for the game: says where its data folder is and what it looks like, then writes there.
FAKE_GAME = """#!/bin/sh
while [ $# -gt 0 ]; do [ "$1" = --data-dir ] && data=$2; shift; done
stat -c '%F %a %u' "$data" > "$PLAY_SEEN"
echo "$data" >> "$PLAY_SEEN"
echo line >> "$data/log.txt"
"""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


class PlayDemoTest(unittest.TestCase):
    def test_the_demo_never_follows_a_planted_folder(self):
        with tempfile.TemporaryDirectory() as top:
            tree = os.path.join(top, "clone")
            os.makedirs(tree)
            shutil.copy(os.path.join(REPO, "play"), os.path.join(tree, "play"))
            write(os.path.join(tree, "tools", "install-deps"), "#!/bin/sh\n")
            write(os.path.join(tree, "build", "game", "burrow"), FAKE_GAME)
            write(os.path.join(top, "bin", "cmake"), "#!/bin/sh\n")
            shared = os.path.join(top, "tmp")
            victim = os.path.join(top, "victim")
            os.makedirs(shared)
            os.makedirs(victim)
            os.symlink(victim, os.path.join(shared, "burrow-demo"))
            seen = os.path.join(top, "seen")
            env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            env.update(PATH=os.path.join(top, "bin") + os.pathsep + env["PATH"], TMPDIR=shared, PLAY_SEEN=seen)
            r = subprocess.run([os.path.join(tree, "play")], env=env, capture_output=True, text=True, timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(os.listdir(victim), [])
            with open(seen) as f:
                kind_mode_owner, data = f.read().split("\n")[:2]
            self.assertEqual(kind_mode_owner, "directory 700 %d" % os.getuid())
            self.assertEqual(os.path.dirname(data), shared)
            self.assertNotEqual(os.path.basename(data), "burrow-demo")
            self.assertFalse(os.path.exists(data), "the demo's folder goes with the run")


if __name__ == "__main__":
    unittest.main(verbosity=2)
