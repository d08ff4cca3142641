"""A local ClickHouse for the game's analytics events: one server per folder,
listening on 127.0.0.1 only, started and stopped by its own PID."""

import errno
import os
import signal
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.parse
import urllib.request
from pathlib import Path

HERE = Path(__file__).resolve().parent
SCHEMA = HERE / "schema.sql"
TABLE = "burrow.events"
INSERT = f"INSERT INTO {TABLE} FORMAT JSONEachRow"
# Fields a newer build adds must not get its lines refused by an older table.
INSERT_SETTINGS = "input_format_skip_unknown_fields=1"


class ServerError(Exception):
    """A one-line reason the server or a query failed; status is the HTTP
    status of a refusal, 0 when the server was not reached."""

    def __init__(self, message, status=0):
        super().__init__(message)
        self.status = status



def default_data_dir():
    base = os.environ.get("XDG_DATA_HOME") or str(Path.home() / ".local" / "share")
    return Path(base) / "burrow"


def sink_url(address):
    """The address the game's http sink posts its batches to."""
    query = urllib.parse.quote(INSERT)
    return f"{address}/?query={query}&{INSERT_SETTINGS}"


CONFIG = """<?xml version="1.0"?>
<yandex>
  <logger>
    <level>warning</level>
    <log>{dir}/log/server.log</log>
    <errorlog>{dir}/log/server.err.log</errorlog>
    <size>10M</size>
    <count>2</count>
  </logger>
  <http_port>{port}</http_port>
  <listen_host>127.0.0.1</listen_host>
  <path>{dir}/data/</path>
  <tmp_path>{dir}/data/tmp/</tmp_path>
  <user_files_path>{dir}/data/user_files/</user_files_path>
  <format_schema_path>{dir}/data/format_schemas/</format_schema_path>
  <users_config>{dir}/users.xml</users_config>
  <default_profile>default</default_profile>
  <default_database>default</default_database>
  <timezone>UTC</timezone>
  <mark_cache_size>268435456</mark_cache_size>
  <uncompressed_cache_size>268435456</uncompressed_cache_size>
  <max_concurrent_queries>100</max_concurrent_queries>
</yandex>
"""

# Only this machine reaches the server, so the default user needs no password.
USERS = """<?xml version="1.0"?>
<yandex>
  <profiles>
    <default>
      <max_memory_usage>4000000000</max_memory_usage>
    </default>
  </profiles>
  <users>
    <default>
      <password></password>
      <networks><ip>127.0.0.1</ip></networks>
      <profile>default</profile>
      <quota>default</quota>
    </default>
  </users>
  <quotas>
    <default>
      <interval>
        <duration>3600</duration>
        <queries>0</queries>
        <errors>0</errors>
        <result_rows>0</result_rows>
        <read_rows>0</read_rows>
        <execution_time>0</execution_time>
      </interval>
    </default>
  </quotas>
</yandex>
"""


def http(address, body=b"", query=None, settings="", timeout=60.0):
    """POSTs body to the server (the SQL itself when no query is given);
    returns the answer, raises ServerError with the server's own message on
    a refusal."""
    url = address + "/"
    if query is not None:
        url += "?query=" + urllib.parse.quote(query) + (f"&{settings}" if settings else "")
    request = urllib.request.Request(url, data=body, method="POST")
    try:
        with urllib.request.urlopen(request, timeout=timeout) as answer:
            return answer.read()
    except urllib.error.HTTPError as refused:
        text = refused.read().decode("utf-8", "replace").strip()
        raise ServerError(f"HTTP {refused.code}: {text.splitlines()[0] if text else refused.reason}",
                          refused.code) from None
    except (urllib.error.URLError, OSError) as failed:
        reason = getattr(failed, "reason", failed)
        raise ServerError(f"cannot reach {address}: {reason}") from None


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def port_in_use(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind(("127.0.0.1", port))
        except OSError as e:
            return e.errno == errno.EADDRINUSE
    return False


class LocalServer:
    """The ClickHouse kept in DIR: config, data, log, the chosen port and the PID."""

    def __init__(self, folder):
        self.dir = Path(folder).resolve()
        self.config = self.dir / "config.xml"
        self.pid_file = self.dir / "server.pid"
        self.port_file = self.dir / "port"

    # --- what is known about it -------------------------------------------
    def port(self):
        try:
            return int(self.port_file.read_text().strip())
        except (OSError, ValueError):
            return None

    def address(self):
        port = self.port()
        return f"http://127.0.0.1:{port}" if port else None

    def pid(self):
        """The PID of this folder's server if it is running, else None."""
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

    def ready(self):
        address = self.address()
        if not address:
            return False
        try:
            with urllib.request.urlopen(address + "/ping", timeout=2) as answer:
                return answer.read().strip() == b"Ok."
        except (urllib.error.URLError, OSError):
            return False

    # --- start and stop ---------------------------------------------------
    def start(self, port=None, binary="clickhouse-server", timeout=120.0):
        """Starts the server unless it runs; creates the schema; returns the address."""
        if self.pid():
            if port and port != self.port():
                raise ServerError(f"already running in {self.dir} on port {self.port()}, not {port}")
            self.wait_ready(timeout)
            self.create_schema()
            return self.address()
        kept = self.port()
        port = port or kept or free_port()
        if port_in_use(port):
            where = f" (kept in {self.port_file})" if port == kept else ""
            raise ServerError(f"port {port}{where} is in use by another program; free it or start with --port N")
        for sub in ("data", "log"):
            (self.dir / sub).mkdir(parents=True, exist_ok=True)
        self.config.write_text(CONFIG.format(dir=self.dir, port=port))
        (self.dir / "users.xml").write_text(USERS)
        self.port_file.write_text(f"{port}\n")
        out = open(self.dir / "log" / "console.log", "ab")
        try:
            process = subprocess.Popen(
                [binary, f"--config-file={self.config}"],
                stdin=subprocess.DEVNULL, stdout=out, stderr=out, cwd=self.dir, start_new_session=True)
        except OSError as e:
            raise ServerError(f"cannot run {binary}: {e.strerror}") from None
        finally:
            out.close()
        self.pid_file.write_text(f"{process.pid}\n")
        try:
            self.wait_ready(timeout, process)
        except ServerError:
            if process.poll() is None:
                process.kill()
                process.wait()
            self.pid_file.unlink(missing_ok=True)
            raise
        self.create_schema()
        return self.address()

    def wait_ready(self, timeout, process=None):
        deadline = time.monotonic() + timeout
        while not self.ready():
            if process is not None and process.poll() is not None:
                raise ServerError(f"the server stopped at start (exit {process.returncode}): {self.last_error()}")
            if time.monotonic() > deadline:
                raise ServerError(f"the server did not answer within {timeout:.0f} s: {self.last_error()}")
            time.sleep(0.05)

    def last_error(self):
        for name in ("server.err.log", "console.log"):
            try:
                lines = (self.dir / "log" / name).read_text(errors="replace").strip().splitlines()
            except OSError:
                continue
            if lines:
                return lines[-1].strip()
        return f"see {self.dir / 'log'}"

    def create_schema(self):
        lines = [l for l in SCHEMA.read_text().splitlines() if not l.strip().startswith("--")]
        for statement in "\n".join(lines).split(";"):
            if statement.strip():
                http(self.address(), statement.strip().encode())

    def stop(self, timeout=60.0):
        """Stops this folder's server by its PID; False when it was not running."""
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

    # --- data -------------------------------------------------------------
    def query(self, sql, body=b""):
        address = self.address()
        if not address or not self.pid():
            raise ServerError(f"no server runs in {self.dir}: start it with tools/analytics-db start")
        return http(address, body, query=sql) if body else http(address, sql.encode())


def insert_lines(address, lines, refused):
    """Inserts NDJSON lines; a batch the server refuses is split until only
    the refused lines are left, each handed to refused(index, message).
    Returns how many lines went in."""
    if not lines:
        return 0
    body = b"".join(line + b"\n" for _, line in lines)
    try:
        http(address, body, query=INSERT, settings=INSERT_SETTINGS)
        return len(lines)
    except ServerError as e:
        # A missing table (404) or a gone server is no fault of the lines.
        if e.status not in (400, 413, 422, 500):
            raise
        if len(lines) == 1:
            refused(lines[0][0], str(e))
            return 0
    half = len(lines) // 2
    return insert_lines(address, lines[:half], refused) + insert_lines(address, lines[half:], refused)


def read_batches(path, batch_lines=50000, batch_bytes=16 << 20):
    """Yields lists of (line number, bytes) from an events.jsonl, blank lines skipped."""
    batch, size = [], 0
    with open(path, "rb") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip(b"\r\n")
            if not line.strip():
                continue
            batch.append((number, line))
            size += len(line)
            if len(batch) >= batch_lines or size >= batch_bytes:
                yield batch
                batch, size = [], 0
    if batch:
        yield batch


def fail(message, code=1):
    print(f"analytics-db: {message}", file=sys.stderr)
    sys.exit(code)
