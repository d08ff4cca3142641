"""The collector's spool on its own: what it answered for survives a
restart, a torn write and fewer workers, and delivery picks up where it
stopped; rows of a deleted install are left out."""

import shutil
import tempfile
import unittest
from pathlib import Path

import support  # noqa: F401, I001  (puts tools/analytics on the path)

import collector  # noqa: E402
import deletions  # noqa: E402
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


class WorkersAndDeletionsTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="burrow-spool-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def test_the_spool_of_a_worker_no_longer_running_goes_to_one_that_is(self):
        config = {"spool": str(self.folder)}
        gone = spool.Spool(collector.worker_spool(config, 3))
        gone.append(b"delivered\nwaiting\n")
        gone.mark_delivered(gone.read(10)[1])
        gone.close()
        collector.take_over_spools(config, 2)
        self.assertFalse(collector.worker_spool(config, 3).exists())
        heir = spool.Spool(collector.worker_spool(config, 1))
        self.assertEqual(heir.read(1 << 20)[0], b"waiting\n")

    def test_rows_of_a_deleted_install_are_left_out(self):
        a, b = "a" * 32, "b" * 32
        rows = (f'{{"event_id":"s-0","install_id":"{a}"}}\n{{"event_id":"s-1"}}\n'
                f'{{"event_id":"t-0","install_id":"{b}"}}\n').encode()
        record = deletions.Deletions(self.folder / "deleted")
        self.assertEqual(deletions.without(rows, record.current()), rows)
        record.record(a)
        ids = deletions.Deletions(self.folder / "deleted").current()  # as another worker reads it
        self.assertEqual(deletions.without(rows, ids).count(b"\n"), 2)
        self.assertNotIn(a.encode(), deletions.without(rows, ids))
        self.assertEqual(deletions.among(rows, ids), {a.encode()})
