#!/usr/bin/python3
"""Makes a large events.jsonl out of a few played sessions, for trying the
database and the report at scale: players who come back over weeks. Each
player has an install id and a first day within the last DAYS days; each
day after it, the player comes back with a chance that fades with the
days. Every visit is a copy of a played session with a session id of its
own, moved to that day.

  tools/analytics/spread.py IN.jsonl OUT.jsonl EVENTS [--days DAYS] [--seed S]"""

import argparse
import json
import random
import sys

DAY = 86_400_000_000


def visits(rng, days):
    """The days (0 = the oldest) one player comes on."""
    first = rng.randrange(days)
    keen = rng.uniform(0.1, 0.6)  # the chance to come back the next day
    fade = rng.uniform(0.85, 0.99)  # how much of it each further day keeps
    chosen = [first]
    for day in range(first + 1, days):
        if rng.random() < keen * fade ** (day - first):
            chosen.append(day)
    return chosen


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source")
    parser.add_argument("out")
    parser.add_argument("events", type=int)
    parser.add_argument("--days", type=int, default=60)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.days < 1 or args.events < 0:
        print("spread: --days must be at least 1 and EVENTS at least 0", file=sys.stderr)
        return 2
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
    # The newest played day becomes the last of the DAYS.
    last_day = max(int(e["timestamp_micros"]) for s in played for e in s) // DAY
    written, copy, players = 0, 0, 0
    with open(args.out, "w") as out:
        while written < args.events:
            players += 1
            install = f"{rng.getrandbits(128):032x}"
            for day in visits(rng, args.days):
                if written >= args.events:
                    break
                events = rng.choice(played)
                copy += 1
                session = f"{events[0]['session_id']}c{copy}"
                moved = last_day - (args.days - 1 - day) - int(events[0]["timestamp_micros"]) // DAY
                for e in events[: args.events - written]:
                    number = e["event_id"].rsplit("-", 1)[1]
                    e = dict(e, event_id=f"{session}-{number}", session_id=session, install_id=install,
                             timestamp_micros=int(e["timestamp_micros"]) + moved * DAY)
                    out.write(json.dumps(e, separators=(",", ":")) + "\n")
                    written += 1
    print(f"{args.out}: {written} events in {copy} sessions of {players} players over {args.days} days")
    return 0


if __name__ == "__main__":
    sys.exit(main())
