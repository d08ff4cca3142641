"""Many clients posting to one collector as fast as it answers, each
batch sent again until it is taken, as the game does; optionally killing
ClickHouse and the collector now and then. Counts what was taken and what
the database holds at the end."""

import http.client
import json
import multiprocessing
import os
import signal
import time
import urllib.parse

import chserver

BATCH = 500
# One client address posts all the load: the per-address limit is lifted.
LIMITS = {"requests_per_second_per_address": 1e6, "request_burst_per_address": 1e6}
NAMES = [("StarApp", [["App is started", "NO_VALUE"]]), ("ShowAds", [["Day 4", "NO_VALUE"]]),
         ("video_ads_watch", [["ad_type", "interstitial"], ["placement", "no_placement"], ["result", "watched"],
                              ["connection", "True"]])]


def batch_template():
    lines = []
    for i in range(BATCH):
        name, params = NAMES[i % len(NAMES)]
        lines.append(json.dumps({"event_id": f"SESSION-{i}", "name": name, "params": params, "game_time": i * 0.5,
                                 "timestamp_micros": 1798600000000000 + i, "session_id": "SESSION",
                                 "app_version": "0.3.0", "platform": "desktop", "build_id": "4f2c9e1"},
                                separators=(",", ":")))
    return ("\n".join(lines) + "\n").encode()


TEMPLATE = batch_template()


def batch_body(client, number):
    # Made from one template: the clients spend their time posting, not encoding.
    return TEMPLATE.replace(b"SESSION", f"L{client}x{number}".encode())


def client_loop(address, client, stop, taken):
    """Posts batches until stop is set; puts how many were taken into taken."""
    url = urllib.parse.urlsplit(address)
    connection, number, accepted = None, 0, 0
    body = batch_body(client, number)
    while not stop.is_set():
        try:
            if connection is None:
                connection = http.client.HTTPConnection(url.hostname, url.port, timeout=30)
            connection.request("POST", "/events", body, {"Content-Type": "application/x-ndjson"})
            answer = connection.getresponse()
            answer.read()
            if answer.status == 200:
                accepted += 1
                number += 1
                body = batch_body(client, number)
            else:
                time.sleep(0.05)
        except (OSError, http.client.HTTPException):
            connection = None  # the collector is gone for now: the same batch again
            time.sleep(0.05)
    taken.put((client, accepted))


def run(server, collector, seconds, clients, kills=0, restart=None):
    """Runs the load; returns ({client: batches taken}, seconds). restart()
    brings the killed pair back; kills are spread over the run."""
    stop = multiprocessing.Event()
    taken = multiprocessing.Queue()
    workers = [multiprocessing.Process(target=client_loop, args=(collector.address(), c, stop, taken))
               for c in range(clients)]
    started = time.monotonic()
    for w in workers:
        w.start()
    for k in range(kills):
        time.sleep(seconds / (kills + 1))
        for pid in (collector.pid(), server.pid()):
            if pid:
                os.kill(pid, signal.SIGKILL)
                while os.path.exists(f"/proc/{pid}") and "Z" not in state(pid):
                    time.sleep(0.01)
        time.sleep(0.5)  # clients meet a closed port meanwhile
        restart()
    time.sleep(max(0.0, seconds - (time.monotonic() - started)))
    stop.set()
    accepted = dict(taken.get() for _ in workers)
    elapsed = time.monotonic() - started
    for w in workers:
        w.join()
    return accepted, elapsed


def state(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "Z"


def missing(server, accepted, timeout):
    """How many taken lines the table lacks, once none are missing or the
    timeout has passed."""
    deadline = time.monotonic() + timeout
    admin = server.user(chserver.ADMIN)
    want = {f"L{c}x{n}" for c, batches in accepted.items() for n in range(batches)}
    while True:
        answer = chserver.http(server.address(), b"SELECT session_id, uniqExact(event_id) FROM burrow.events "
                               b"WHERE session_id LIKE 'L%' GROUP BY session_id FORMAT TSV", user=admin)
        have = dict(line.split("\t") for line in answer.decode().splitlines())
        lost = sum(BATCH - min(BATCH, int(have.get(s, 0))) for s in want)
        if not lost or time.monotonic() > deadline:
            return lost
        time.sleep(0.5)
