"""The collector of one data folder: its config (with the database
passwords, 0600), its spool, its log, the chosen port and the PID."""

import json
import secrets
import time
import urllib.error
import urllib.request
from pathlib import Path

import chserver
from daemon import Daemon

PROGRAM = Path(__file__).resolve().parents[1] / "analytics-collector"


class LocalCollector(Daemon):
    def __init__(self, folder):
        self.dir = Path(folder).resolve()
        self.config = self.dir / "collector.json"
        self.pid_file = self.dir / "collector.pid"
        self.port_file = self.dir / "port"
        self.log = self.dir / "log" / "collector.log"

    def settings(self):
        """The config, made with fresh passwords the first time."""
        try:
            return json.loads(self.config.read_text())
        except FileNotFoundError:
            pass
        except ValueError as e:
            raise chserver.ServerError(f"{self.config}: not JSON ({e})") from None
        self.dir.mkdir(parents=True, exist_ok=True, mode=0o700)
        settings = {"listen": "127.0.0.1", "port": 0, "origins": [], "spool": str(self.dir / "spool"),
                    "clickhouse": {"address": "", "user": chserver.COLLECTOR, "password": secrets.token_hex(24),
                                   "eraser": chserver.ERASER, "eraser_password": secrets.token_hex(24)}}
        self.save(settings)
        return settings

    def save(self, settings):
        chserver.write_private(self.config, json.dumps(settings, indent=1) + "\n")

    def passwords(self):
        """{user: password} of the database users the collector uses."""
        ch = self.settings()["clickhouse"]
        return {ch["user"]: ch["password"], ch["eraser"]: ch["eraser_password"]}

    def sink(self):
        address = self.address()
        return f"http:{address}/events" if address else None

    def ready(self):
        address = self.address()
        if not address:
            return False
        try:
            with urllib.request.urlopen(address + "/ping", timeout=2) as answer:
                return answer.status == 200
        except (urllib.error.URLError, OSError):
            return False

    def start(self, clickhouse, port=None, origins=None, timeout=30.0, limits=None, cores=None):
        """Starts the collector in front of the server at clickhouse unless
        it runs as asked; returns its address. limits overrides settings
        such as the rate limits; cores pins it (taskset's list)."""
        settings = self.settings()
        changed = settings["clickhouse"]["address"] != clickhouse or (origins is not None and
                                                                      origins != settings["origins"])
        changed = changed or any(settings.get(k) != v for k, v in (limits or {}).items())
        if self.pid() and not changed and (not port or port == self.port()):
            return self.address()
        self.stop()
        port = port or self.port() or chserver.free_port()
        deadline = time.monotonic() + 5
        while chserver.port_in_use(port) and time.monotonic() < deadline:
            time.sleep(0.05)  # the workers of a collector killed just now are on their way out
        if chserver.port_in_use(port):
            raise chserver.ServerError(f"port {port} (the collector's) is in use by another program; "
                                       "free it or start with --collector-port N")
        settings["clickhouse"]["address"] = clickhouse
        settings["port"] = port
        if origins is not None:
            settings["origins"] = origins
        settings.update(limits or {})
        self.save(settings)
        self.port_file.write_text(f"{port}\n")
        pin = ["taskset", "-c", cores] if cores else []
        process = self.spawn(pin + [str(PROGRAM), "--config", str(self.config)], self.log)
        deadline = time.monotonic() + timeout
        while not self.ready():
            if process.poll() is not None:
                self.pid_file.unlink(missing_ok=True)
                raise chserver.ServerError(f"the collector stopped at start (exit {process.returncode}): "
                                           f"{self.last_line()}")
            if time.monotonic() > deadline:
                raise chserver.ServerError(f"the collector did not answer within {timeout:.0f} s: {self.last_line()}")
            time.sleep(0.05)
        return self.address()

    def last_line(self):
        try:
            lines = self.log.read_text(errors="replace").strip().splitlines()
        except OSError:
            lines = []
        return lines[-1] if lines else f"see {self.log}"
