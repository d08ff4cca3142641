"""A local ClickHouse for the game's analytics events: one server per folder,
listening on 127.0.0.1 only, started and stopped by its own PID."""

import base64
import errno
import hashlib
import os
import secrets
import socket
import sys
import time
import urllib.error
import urllib.parse
import urllib.request
from pathlib import Path

from daemon import Daemon

HERE = Path(__file__).resolve().parent
SCHEMA = HERE / "schema.sql"
TABLE = "burrow.events"
INSERT = f"INSERT INTO {TABLE} FORMAT JSONEachRow"


class ServerError(Exception):
    """A one-line reason the server or a query failed; status is the HTTP
    status of a refusal, 0 when the server was not reached."""

    def __init__(self, message, status=0):
        super().__init__(message)
        self.status = status



def default_data_dir():
    base = os.environ.get("XDG_DATA_HOME") or str(Path.home() / ".local" / "share")
    return Path(base) / "burrow"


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
  <default_profile>admin</default_profile>
  <default_database>default</default_database>
  <timezone>UTC</timezone>
  <mark_cache_size>268435456</mark_cache_size>
  <uncompressed_cache_size>268435456</uncompressed_cache_size>
  <max_concurrent_queries>100</max_concurrent_queries>
</yandex>
"""

ADMIN, COLLECTOR, ERASER, REPORT = "burrow_admin", "burrow_collector", "burrow_eraser", "burrow_report"

# No user called default: a request without a user and password is refused.
# The admin makes the schema and resets tables, from this machine's tools
# only; the collector inserts; the eraser runs the collector's deletes; the
# report reads (readonly=1 also refuses url(), SET and KILL).
USERS = """<?xml version="1.0"?>
<yandex>
  <profiles>
    <admin><max_memory_usage>4000000000</max_memory_usage></admin>
    <collector><allow_ddl>0</allow_ddl><max_memory_usage>2000000000</max_memory_usage></collector>
    <eraser><max_memory_usage>1000000000</max_memory_usage><max_execution_time>60</max_execution_time></eraser>
    <report>
      <readonly>1</readonly><max_memory_usage>4000000000</max_memory_usage><max_execution_time>600</max_execution_time>
    </report>
  </profiles>
  <users>
{users}
  </users>
  <quotas>
{quotas}
  </quotas>
</yandex>
"""

USER = """    <{name}>
      <password_sha256_hex>{hash}</password_sha256_hex>
      <networks><ip>127.0.0.1</ip></networks>
      <profile>{profile}</profile>
      <quota>{profile}</quota>{databases}
    </{name}>"""

# Per hour: queries, errors, and seconds of execution (0: no limit).
QUOTAS = {"admin": (0, 0, 0), "collector": (200000, 1000, 7200), "eraser": (2000, 100, 600),
          "report": (20000, 1000, 7200)}
QUOTA = """    <{name}><interval>
      <duration>3600</duration><queries>{queries}</queries><errors>{errors}</errors>
      <result_rows>0</result_rows><read_rows>0</read_rows><execution_time>{seconds}</execution_time>
    </interval></{name}>"""


def users_xml(passwords):
    """users.xml for the given {user: plain password}: only their sha256 is written."""
    profiles = {ADMIN: "admin", COLLECTOR: "collector", ERASER: "eraser", REPORT: "report"}
    users = []
    for name, profile in profiles.items():
        databases = "" if name == ADMIN else "\n      <allow_databases><database>burrow</database></allow_databases>"
        digest = hashlib.sha256(passwords[name].encode()).hexdigest()
        users.append(USER.format(name=name, hash=digest, profile=profile, databases=databases))
    quotas = [QUOTA.format(name=n, queries=q, errors=e, seconds=t) for n, (q, e, t) in QUOTAS.items()]
    return USERS.format(users="\n".join(users), quotas="\n".join(quotas))


def secret(path):
    """The password kept in path (0600), made the first time."""
    path = Path(path)
    try:
        return path.read_text().strip()
    except FileNotFoundError:
        pass
    path.parent.mkdir(parents=True, exist_ok=True, mode=0o700)
    value = secrets.token_hex(24)
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, "w") as f:
        f.write(value + "\n")
    return value


def http(address, body=b"", query=None, settings="", timeout=60.0, user=None):
    """POSTs body to the server (the SQL itself when no query is given) as
    user, a (name, password) pair; returns the answer, raises ServerError
    with the server's own message on a refusal."""
    url = address + "/"
    if query is not None:
        url += "?query=" + urllib.parse.quote(query) + (f"&{settings}" if settings else "")
    request = urllib.request.Request(url, data=body, method="POST")
    if user:
        token = base64.b64encode(f"{user[0]}:{user[1]}".encode()).decode()
        request.add_header("Authorization", "Basic " + token)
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


class LocalServer(Daemon):
    """The ClickHouse kept in DIR: config, data, log, the chosen port and the PID."""

    def __init__(self, folder, extra_config=""):
        """extra_config: XML the server's config holds besides its own, such as a cluster."""
        self.dir = Path(folder).resolve()
        self.extra_config = extra_config
        self.config = self.dir / "config.xml"
        self.pid_file = self.dir / "server.pid"
        self.port_file = self.dir / "port"

    def user(self, name):
        """(name, password) of one of this server's users kept in this folder."""
        return name, secret(self.dir / f"{name}.secret")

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
    def start(self, passwords, port=None, binary="clickhouse-server", timeout=120.0):
        """Starts the server unless it runs, with the collector's users of
        passwords ({user: password}) beside the admin and the report user;
        creates the schema; returns the address."""
        for name in (ADMIN, REPORT):
            passwords = dict(passwords, **{name: self.user(name)[1]})
        self.dir.mkdir(parents=True, exist_ok=True, mode=0o700)
        write_private(self.dir / "users.xml", users_xml(passwords))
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
        self.config.write_text(CONFIG.format(dir=self.dir, port=port).replace("</yandex>",
                                                                              self.extra_config + "</yandex>"))
        self.port_file.write_text(f"{port}\n")
        try:
            process = self.spawn([binary, f"--config-file={self.config}"], self.dir / "log" / "console.log")
        except OSError as e:
            raise ServerError(f"cannot run {binary}: {e.strerror}") from None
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
        admin = self.user(ADMIN)
        self.move_older_table(admin)
        lines = [l for l in SCHEMA.read_text().splitlines() if not l.strip().startswith("--")]
        for statement in "\n".join(lines).split(";"):
            if statement.strip():
                http(self.address(), statement.strip().encode(), user=admin)
        if self.older:
            # Its rows come over with their own time as the receive time.
            http(self.address(), f"""INSERT INTO {TABLE} (event_id, name, params, game_time, timestamp_micros,
                 session_id, app_version, platform, build_id, received_micros, ingest_id, first_copy)
                 SELECT event_id, name, params, game_time, timestamp_micros, session_id, app_version, platform,
                 build_id, timestamp_micros, 'moved', 18446744073709551615 - timestamp_micros
                 FROM {self.older}""".encode(), user=admin)

    def move_older_table(self, admin):
        """A table made before the collector (no first_copy) is renamed so
        the new one takes its name and its rows; the old one stays."""
        self.older = None
        columns = http(self.address(), b"SELECT name FROM system.columns WHERE database = 'burrow' "
                       b"AND table = 'events'", user=admin).decode().split()
        if columns and "first_copy" not in columns:
            self.older = f"burrow.events_before_collector_{int(time.time())}"
            http(self.address(), f"RENAME TABLE {TABLE} TO {self.older}".encode(), user=admin)

    # --- data -------------------------------------------------------------
    def query(self, sql, user=REPORT):
        """Runs one statement as the readonly report user (or the admin)."""
        address = self.address()
        if not address or not self.pid():
            raise ServerError(f"no server runs in {self.dir}: start it with tools/analytics-db start")
        return http(address, sql.encode(), user=self.user(user))


def write_private(path, text):
    """Writes a file only its owner reads, whatever the umask."""
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    os.fchmod(fd, 0o600)
    with os.fdopen(fd, "w") as f:
        f.write(text)


def fail(message, code=1):
    print(f"analytics-db: {message}", file=sys.stderr)
    sys.exit(code)
