"""The collector's spool on its own: what it answered for survives a
restart and a torn write, and delivery picks up where it stopped."""

import shutil
import tempfile
import unittest
from pathlib import Path

from support import chserver  # noqa: F401  (puts tools/analytics on the path)

import spool  # noqa: E402


class FullDisk:
    """A file that takes the first half of a write, then fails as a full disk does."""

    def __init__(self, real):
        self.real = real

    def write(self, data):
        self.real.write(data[: len(data) // 2])
        self.real.flush()
        raise OSError(28, "No space left on device")

    def __getattr__(self, name):
        return getattr(self.real, name)


class SpoolTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="burrow-spool-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def everything(self, s):
        data, _ = s.read(1 << 20)
        return data.splitlines()

    def test_a_write_the_disk_cut_short_leaves_no_half_line(self):
        s = spool.Spool(self.folder)
        s.append(b"one\n")
        s.file = FullDisk(s.file)
        with self.assertRaises(OSError):
            s.append(b"two that did not fit\n")
        s.append(b"three\n")
        self.assertEqual(self.everything(s), [b"one", b"three"])
        s.close()
        self.assertEqual(self.everything(spool.Spool(self.folder)), [b"one", b"three"])

    def test_a_restart_keeps_what_was_not_delivered_and_drops_a_torn_tail(self):
        s = spool.Spool(self.folder)
        s.append(b"one\ntwo\n")
        _, after_one = s.read(4)
        s.mark_delivered(after_one)
        s.append(b"three\n")
        s.close()
        with open(s.path(s.segment), "ab") as f:
            f.write(b"half a li")  # a crash mid-write, never answered
        again = spool.Spool(self.folder)
        self.assertEqual(self.everything(again), [b"two", b"three"])
        again.append(b"four\n")
        self.assertEqual(self.everything(again), [b"two", b"three", b"four"])

    def test_delivery_crosses_segments_and_removes_the_delivered_ones(self):
        old = spool.SEGMENT_BYTES
        spool.SEGMENT_BYTES = 8
        self.addCleanup(setattr, spool, "SEGMENT_BYTES", old)
        s = spool.Spool(self.folder)
        for word in (b"alpha\n", b"bravo\n", b"charlie\n"):
            s.append(word)
        got = []
        while True:
            data, end = s.read(1 << 20)
            if not data:
                break
            got += data.splitlines()
            s.mark_delivered(end)
        self.assertEqual(got, [b"alpha", b"bravo", b"charlie"])
        self.assertEqual(len(s.segments()), 1, "only the one being written stays")
