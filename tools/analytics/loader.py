"""Sends events.jsonl files to a collector as the game would, so every line
goes through the collector's checks."""

import json
import time
import urllib.error
import urllib.request

import chserver


def batches(path, most_lines=2000, most_bytes=512 << 10):
    """Lists of (line number, bytes) from an events.jsonl, blank lines skipped."""
    batch, size = [], 0
    with open(path, "rb") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip(b"\r\n")
            if not line.strip():
                continue
            if batch and (len(batch) >= most_lines or size + len(line) >= most_bytes):
                yield batch
                batch, size = [], 0
            batch.append((number, line))
            size += len(line) + 1
    if batch:
        yield batch


def post(address, body):
    """(status, answer as a dict, Retry-After seconds) of one POST to /events."""
    request = urllib.request.Request(address + "/events", data=body, method="POST",
                                     headers={"Content-Type": "application/x-ndjson"})
    try:
        with urllib.request.urlopen(request, timeout=60) as answer:
            return answer.status, json.loads(answer.read() or b"{}"), 0
    except urllib.error.HTTPError as refused:
        try:
            text = json.loads(refused.read() or b"{}")
        except ValueError:
            text = {}
        return refused.code, text, float(refused.headers.get("Retry-After") or 1)
    except (urllib.error.URLError, OSError) as failed:
        raise chserver.ServerError(f"cannot reach the collector at {address}: {getattr(failed, 'reason', failed)}")


def send(address, batch, refused):
    """Sends one batch; a line the collector refuses goes to refused(line
    number, reason) and the rest are sent again. Returns how many went in."""
    while batch:
        status, answer, wait = post(address, b"".join(line + b"\n" for _, line in batch))
        if status == 200:
            return len(batch)
        if status == 429 or status == 503:
            time.sleep(min(wait, 30))
            continue
        if status == 400 and answer.get("refused"):
            bad = {r["line"] for r in answer["refused"]}
            for r in answer["refused"]:
                refused(batch[r["line"] - 1][0], r["reason"])
            batch = [entry for i, entry in enumerate(batch, 1) if i not in bad]
            continue
        if status == 413 and len(batch) > 1:
            half = len(batch) // 2
            return send(address, batch[:half], refused) + send(address, batch[half:], refused)
        raise chserver.ServerError(f"the collector answered {status}: {answer.get('error', 'no reason given')}")
    return 0
