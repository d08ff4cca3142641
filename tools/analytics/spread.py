#!/usr/bin/python3
"""Makes a large events.jsonl out of a few played sessions, for trying the
database and the report at scale: each copy of a session gets a session id
of its own and is moved back by a whole number of days, up to DAYS.

  tools/analytics/spread.py IN.jsonl OUT.jsonl EVENTS [--days DAYS] [--seed S]"""

import argparse
import json
import random
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source")
    parser.add_argument("out")
    parser.add_argument("events", type=int)
    parser.add_argument("--days", type=int, default=30)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    sessions = {}
    with open(args.source) as f:
        for line in f:
            if line.strip():
                e = json.loads(line)
                sessions.setdefault(e["session_id"], []).append(e)
    if not sessions:
        print(f"spread: {args.source} holds no events", file=sys.stderr)
        return 1
    rng = random.Random(args.seed)
    played = list(sessions.values())
    written, copy = 0, 0
    with open(args.out, "w") as out:
        while written < args.events:
            events = rng.choice(played)
            copy += 1
            session = f"{events[0]['session_id']}c{copy}"
            shift = rng.randrange(args.days) * 86_400_000_000
            for e in events[: args.events - written]:
                number = e["event_id"].rsplit("-", 1)[1]
                e = dict(e, event_id=f"{session}-{number}", session_id=session,
                         timestamp_micros=int(e["timestamp_micros"]) - shift)
                out.write(json.dumps(e, separators=(",", ":")) + "\n")
                written += 1
    print(f"{args.out}: {written} events in {copy} sessions")
    return 0


if __name__ == "__main__":
    sys.exit(main())
