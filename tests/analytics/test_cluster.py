"""Two shards behind a Distributed table, as a studio runs them past one
machine (without replicas, so without ZooKeeper): the report reads the
same through the Distributed table as from one server."""

import json
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from support import FIXTURES, TOOLS, Database, chserver, tool

from localcollector import LocalCollector  # noqa: E402


class ClusterTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="burrow-cluster-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def start_cluster(self):
        """Two servers sharing one admin password, each a shard; the first
        holds the Distributed table the collector and the report use."""
        tcp = [chserver.free_port(), chserver.free_port()]
        password = chserver.secret(self.folder / "admin.secret")
        replicas = "".join(f"<shard><replica><host>127.0.0.1</host><port>{port}</port><user>{chserver.ADMIN}</user>"
                           f"<password>{password}</password></replica></shard>" for port in tcp)
        collector = LocalCollector(self.folder / "collector")
        servers = []
        for i, port in enumerate(tcp):
            # The first in the data folder's own place, where the tools look.
            name = "clickhouse" if i == 0 else f"shard{i}"
            server = chserver.LocalServer(self.folder / name, f"<tcp_port>{port}</tcp_port><remote_servers>"
                                          f"<burrow>{replicas}</burrow></remote_servers>")
            server.dir.mkdir(parents=True)
            (server.dir / f"{chserver.ADMIN}.secret").write_text(password + "\n")
            self.addCleanup(server.stop)
            server.start(collector.passwords())
            self.run_as_admin(server, "RENAME TABLE burrow.events TO burrow.events_local")
            servers.append(server)
        self.run_as_admin(servers[0], "CREATE TABLE burrow.events AS burrow.events_local "
                          "ENGINE = Distributed(burrow, burrow, events_local, cityHash64(session_id))")
        self.addCleanup(collector.stop)
        return servers, collector.start(servers[0].address())

    @staticmethod
    def run_as_admin(server, sql):
        return chserver.http(server.address(), sql.encode(), user=server.user(chserver.ADMIN)).decode()

    def test_the_report_reads_the_same_through_the_distributed_table(self):
        played = self.folder / "played.jsonl"
        lines = (FIXTURES / "placements.jsonl").read_text() + (FIXTURES / "events.jsonl").read_text()
        played.write_text(lines)
        spread = self.folder / "spread.jsonl"
        subprocess.run([str(TOOLS / "analytics" / "spread.py"), played, spread, "3000", "--days", "40"], check=True,
                       capture_output=True)
        want = len({(e["session_id"], e["event_id"]) for e in map(json.loads, spread.read_text().splitlines())})

        single = Database()
        self.addCleanup(single.close)
        single.start()
        tool("analytics-db", "--data-dir", single.data_dir, "load", spread)
        single.wait_count(want)
        tool("analytics-report", "--data-dir", single.data_dir, "--out", self.folder / "one")

        servers, collector = self.start_cluster()
        subprocess.run([str(TOOLS / "analytics-db"), "--data-dir", self.folder, "load", spread], check=True,
                       capture_output=True)
        counts, deadline = [0, 0], time.monotonic() + 60
        while sum(counts) < want:  # the Distributed table sends on to the shards in the background
            self.assertLess(time.monotonic(), deadline, f"{sum(counts)} of {want} events reached the shards")
            time.sleep(0.1)
            counts = [int(self.run_as_admin(s, "SELECT count() FROM burrow.events_local FINAL")) for s in servers]
        self.assertTrue(all(counts), f"both shards hold events: {counts}")
        tool("analytics-report", "--data-dir", self.folder, "--out", self.folder / "two")
        one, two = (json.loads((self.folder / name / "report.json").read_text()) for name in ("one", "two"))
        self.assertEqual(two, one)
        self.assertGreater(len(one["players"]["retention"]), 10)


if __name__ == "__main__":
    unittest.main()
