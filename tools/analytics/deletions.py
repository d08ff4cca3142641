"""The install ids whose rows a player asked to delete, kept in one file
the collector's workers share: a row of such an install that is still in
a spool when the delete comes is never inserted after it."""

import os
import threading

from eventcheck import INSTALL

FIELD = b'"install_id":"'


class Deletions:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.size, self.ids = -1, frozenset()

    def record(self, install_id):
        """Adds the id, on disk before it returns."""
        fd = os.open(self.path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)
        try:
            os.write(fd, install_id.encode() + b"\n")
            os.fsync(fd)
        finally:
            os.close(fd)

    def current(self):
        """Every id recorded so far, by any worker."""
        with self.lock:
            try:
                size = os.stat(self.path).st_size
            except FileNotFoundError:
                return self.ids
            if size != self.size:
                with open(self.path, "rb") as f:
                    data = f.read(size)
                self.ids = frozenset(i for i in data[: data.rfind(b"\n") + 1].split() if INSTALL.fullmatch(i.decode()))
                self.size = size
            return self.ids


def install_of(row):
    """The install id of one spooled row (as the collector wrote it), or None."""
    at = row.find(FIELD)
    return row[at + len(FIELD):at + len(FIELD) + 32] if at >= 0 else None


def without(data, ids):
    """The rows of data (lines) whose install is not among ids."""
    if not ids:
        return data
    kept = [row for row in data.splitlines(keepends=True) if install_of(row) not in ids]
    return b"".join(kept)


def among(data, ids):
    """The ids of ids that rows of data carry."""
    return {install_of(row) for row in data.splitlines()} & ids if ids else set()
