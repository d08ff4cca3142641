"""The collector's disk queue: every accepted record is on disk (fsynced)
before its request is answered, and stays there until the database has it.

Records are lines in numbered segment files; `delivered` holds the segment
and offset up to which the database has them. Many requests that arrive
together share one fsync."""

import os
import threading
from pathlib import Path

SEGMENT_BYTES = 64 << 20


class Spool:
    def __init__(self, folder):
        self.dir = Path(folder)
        self.dir.mkdir(parents=True, exist_ok=True, mode=0o700)
        self.state = self.dir / "delivered"
        self.lock = threading.Lock()  # the file and the written position
        self.sync_lock = threading.Lock()  # one fsync at a time; the others wait for it
        self.grown = threading.Condition(threading.Lock())
        self.delivered = self.read_state()
        segments = self.segments()
        self.segment = segments[-1] if segments else max(self.delivered[0], 1)
        path = self.path(self.segment)
        self.drop_torn_tail(path)
        self.file = open(path, "ab")
        self.written = self.synced = (self.segment, self.file.tell())
        sync_folder(self.dir)

    # --- where things are -------------------------------------------------
    def path(self, segment):
        return self.dir / f"{segment:012d}.ndjson"

    def segments(self):
        return sorted(int(p.stem) for p in self.dir.glob("*.ndjson") if p.stem.isdigit())

    def read_state(self):
        try:
            segment, offset = self.state.read_text().split()
            return int(segment), int(offset)
        except (OSError, ValueError):
            return (0, 0)

    @staticmethod
    def drop_torn_tail(path):
        """A record cut short by a crash was never answered: it goes."""
        if not path.exists():
            return
        with open(path, "rb+") as f:
            data = f.read()
            end = data.rfind(b"\n") + 1
            if end != len(data):
                f.truncate(end)
                os.fsync(f.fileno())

    # --- writing ----------------------------------------------------------
    def append(self, records):
        """Writes the records (bytes, each line ending in a newline) and
        returns, once they are on disk, the position after them."""
        with self.lock:
            if self.written[1] >= SEGMENT_BYTES:
                self.rotate()
            try:
                self.file.write(records)
                self.file.flush()
            except OSError:
                # A full disk took part of it: cut it off, or the next
                # records would follow half a line.
                self.file = self.reopen_at(self.written[1])
                raise
            self.written = mine = (self.segment, self.file.tell())
        with self.sync_lock:
            if self.synced < mine:
                with self.lock:
                    # A copy of the descriptor: a rotation may close the file meanwhile.
                    target, fd = self.written, os.dup(self.file.fileno())
                try:
                    os.fsync(fd)
                finally:
                    os.close(fd)
                self.synced = max(self.synced, target)
        with self.grown:
            self.grown.notify_all()
        return mine

    def reopen_at(self, size):
        try:
            self.file.close()  # its buffer may still hold the part that did not fit
        except OSError:
            pass
        path = self.path(self.segment)
        os.truncate(path, size)
        return open(path, "ab")

    def rotate(self):
        # Called with self.lock held: the old segment is made durable first.
        self.file.flush()
        os.fsync(self.file.fileno())
        self.file.close()
        self.segment += 1
        self.file = open(self.path(self.segment), "ab")
        sync_folder(self.dir)
        self.written = (self.segment, 0)

    def close(self):
        with self.lock:
            self.file.close()

    # --- reading for delivery ---------------------------------------------
    def wait(self, timeout):
        """Waits until something is waiting for delivery or the timeout passes."""
        with self.grown:
            if self.delivered >= self.synced:
                self.grown.wait(timeout)

    def waiting_bytes(self):
        synced, (segment, offset) = self.synced, self.delivered
        if synced <= self.delivered:
            return 0
        if synced[0] == segment:
            return synced[1] - offset
        return SEGMENT_BYTES  # at least a segment's worth

    def read(self, most_bytes):
        """The records after the delivered position, up to most_bytes, as
        (data, position after them); (b"", position) when there are none."""
        segment, offset = self.delivered
        synced = self.synced
        while True:
            end = synced[1] if synced[0] == segment else None
            path = self.path(segment)
            if path.exists():
                with open(path, "rb") as f:
                    f.seek(offset)
                    size = most_bytes if end is None else min(most_bytes, end - offset)
                    data = f.read(max(size, 0))
                cut = data.rfind(b"\n") + 1
                if cut:
                    return data[:cut], (segment, offset + cut)
                if len(data) >= size and end is None and size == most_bytes:
                    # One record longer than most_bytes: read it whole.
                    return self.read(most_bytes * 2)
            if segment >= synced[0]:
                return b"", (segment, offset)
            segment, offset = segment + 1, 0  # that segment is done

    def mark_delivered(self, position):
        temp = self.state.with_suffix(".tmp")
        with open(temp, "w") as f:
            f.write(f"{position[0]} {position[1]}\n")
            f.flush()
            os.fsync(f.fileno())
        os.replace(temp, self.state)
        sync_folder(self.dir)
        self.delivered = position
        for segment in self.segments():
            if segment < position[0]:
                self.path(segment).unlink(missing_ok=True)


def sync_folder(folder):
    fd = os.open(folder, os.O_RDONLY)
    try:
        os.fsync(fd)
    finally:
        os.close(fd)
