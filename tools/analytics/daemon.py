"""A program this folder runs in the background: its PID file, its port
file, starting it with its output in a log, stopping it by its own PID."""

import os
import signal
import subprocess
import time
from pathlib import Path


class Daemon:
    """Subclasses set dir, config (the file the program is started with),
    pid_file and port_file."""

    def port(self):
        try:
            return int(self.port_file.read_text().strip())
        except (OSError, ValueError):
            return None

    def address(self):
        port = self.port()
        return f"http://127.0.0.1:{port}" if port else None

    def pid(self):
        """The PID of this folder's program if it is running, else None."""
        try:
            pid = int(self.pid_file.read_text().strip())
        except (OSError, ValueError):
            return None
        try:
            cmdline = Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")
        except OSError:
            return None
        # A PID reused by another program is not ours to stop.
        if not any(arg.endswith(str(self.config).encode()) for arg in cmdline):
            return None
        try:
            state = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
        except (OSError, IndexError):
            return None
        return None if state == "Z" else pid

    def spawn(self, command, log):
        """Starts command in its own session, output appended to log; returns the process."""
        log.parent.mkdir(parents=True, exist_ok=True)
        out = open(log, "ab")
        try:
            process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out, stderr=out, cwd=self.dir,
                                       start_new_session=True)
        finally:
            out.close()
        self.pid_file.write_text(f"{process.pid}\n")
        return process

    def stop(self, timeout=60.0):
        """Stops this folder's program by its PID; False when it was not running."""
        pid = self.pid()
        if not pid:
            self.pid_file.unlink(missing_ok=True)
            return False
        os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + timeout
        while self.pid() == pid:
            if time.monotonic() > deadline:
                os.kill(pid, signal.SIGKILL)
                deadline = time.monotonic() + 10
            time.sleep(0.05)
        self.pid_file.unlink(missing_ok=True)
        return True
