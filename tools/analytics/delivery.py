"""Moves what the spool holds into ClickHouse, in order and in batches: rows
go in with one INSERT per batch, a delete runs when every row before it is
in. Whatever fails stays in the spool and is tried again; nothing goes."""

import threading
import time

import chserver
import deletions
from eventcheck import INSTALL

DELETE_MARK = b"D "


def delete_statement(install_id):
    # Only ever 32 hex digits; quoted all the same.
    if not INSTALL.fullmatch(install_id):
        raise ValueError("not an install id")
    return f"ALTER TABLE {chserver.TABLE} DELETE WHERE install_id = '{install_id}'"


class Delivery:
    def __init__(self, spool, deleted, address, inserter, eraser, log, batch_bytes=8 << 20, linger=0.2):
        self.spool, self.deleted, self.address = spool, deleted, address
        self.inserter, self.eraser = inserter, eraser  # (user, password) pairs
        self.log = log
        self.batch_bytes, self.linger = batch_bytes, linger
        self.stopping = threading.Event()
        self.moved = threading.Condition()
        self.failures = 0
        self.last_warning = 0.0
        self.thread = threading.Thread(target=self.run, name="delivery", daemon=True)

    def start(self):
        self.thread.start()

    def stop(self):
        self.stopping.set()
        with self.spool.grown:
            self.spool.grown.notify_all()
        self.thread.join(30)

    def wait_delivered(self, position, timeout):
        """True once everything up to position is in the database."""
        deadline = time.monotonic() + timeout
        with self.moved:
            while self.spool.delivered < position:
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.moved.wait(left)
        return True

    def run(self):
        while not self.stopping.is_set():
            if not self.spool.waiting_bytes():
                self.spool.wait(0.5)
                continue
            if self.spool.waiting_bytes() < self.batch_bytes // 2:
                self.stopping.wait(self.linger)  # let a few requests' lines make one insert
            data, end = self.spool.read(self.batch_bytes)
            if not data:
                continue
            try:
                self.deliver(data, end)
                self.failures = 0
            except chserver.ServerError as e:
                self.failures += 1
                self.warn(f"delivery: {e}; {self.spool.waiting_bytes():,} bytes wait in the spool")
                self.stopping.wait(min(10.0, 0.2 * 2 ** min(self.failures, 6)))

    def deliver(self, data, end):
        """Delivers data (the spool from its delivered position to end)."""
        segment, offset = self.spool.delivered
        if segment != end[0]:
            offset = end[1] - len(data)
            segment = end[0]
        at = 0
        while at < len(data):
            if data.startswith(DELETE_MARK, at):
                stop = data.index(b"\n", at) + 1
                install_id = data[at + len(DELETE_MARK):stop - 1].decode("ascii", "replace")
                self.erase(install_id)
            else:
                mark = data.find(b"\n" + DELETE_MARK, at)
                stop = len(data) if mark < 0 else mark + 1
                # Another worker may take a delete while these rows wait:
                # rows of an install deleted before are left out, and one
                # deleted while they go in is deleted again after them.
                before = self.deleted.current()
                rows = deletions.without(data[at:stop], before)
                if rows:
                    chserver.http(self.address, rows, query=chserver.INSERT, user=self.inserter)
                for install_id in deletions.among(rows, self.deleted.current() - before):
                    self.erase(install_id.decode())
            at = stop
            self.advance((segment, offset + at))

    def erase(self, install_id):
        try:
            statement = delete_statement(install_id)
        except ValueError:
            return  # never written by this collector: nothing to run
        chserver.http(self.address, statement.encode(), user=self.eraser)
        self.log(f"deleted the rows of one install ({install_id[:6]}...)")

    def advance(self, position):
        self.spool.mark_delivered(position)
        with self.moved:
            self.moved.notify_all()

    def warn(self, message):
        # A database that is down for an hour is a few lines, not thousands.
        now = time.monotonic()
        if now - self.last_warning >= 30:
            self.last_warning = now
            self.log(message)
