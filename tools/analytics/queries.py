"""The report's questions to the events table, answered in ClickHouse.

Every query reads the table with FINAL, so a batch that arrived twice counts
once. Within a session the events are ordered by the number at the end of
their event_id (the game counts them), not by the clock."""

from chserver import TABLE

# FINAL inside a subquery of every column: a Distributed table of 18.16
# passes FINAL on to its shards only with the key and version columns.
EVENTS = f"(SELECT * FROM {TABLE} FINAL)"

# Seq, name, first parameter's name, then the ad reports' ad_type, placement
# and result values.
EVENT = ("(toUInt64OrZero(splitByChar('-', event_id)[-1]), name, params[1][1], "
         "params[1][2], params[2][2], params[3][2])")

TOTALS = f"""
SELECT count() AS events, uniqExact(session_id) AS sessions_seen,
       countIf(name = 'start_analytics') AS sessions, countIf(name = 'StarApp') AS menu_starts,
       countIf(name = 'LoadingStart') AS runs, countIf(name = 'LoadingShooter') AS shooter_visits,
       uniqExactIf(session_id, name = 'LoadingShooter') AS shooter_sessions,
       min(timestamp_micros) AS first_micros, max(timestamp_micros) AS last_micros
FROM {EVENTS}
"""

DAILY = f"""
SELECT toString(toDate(toDateTime(intDiv(timestamp_micros, 1000000)))) AS day,
       countIf(name = 'start_analytics') AS sessions, countIf(name = 'LoadingStart') AS runs
FROM {EVENTS}
WHERE name IN ('start_analytics', 'LoadingStart')
GROUP BY day ORDER BY day
"""

# One row per kind of run: a run is what follows a LoadingStart in its
# session, up to the next one.
RUNS = f"""
SELECT shelter, back, revive, shooter, max_day, count() AS runs FROM (
  SELECT session_id, run,
         max(tupleElement(e, 2) = 'ShowAds' AND tupleElement(e, 3) = 'Bunker') AS shelter,
         max(tupleElement(e, 2) = 'ShowAds' AND tupleElement(e, 3) = 'GameOverNonscip') AS back,
         max(tupleElement(e, 2) = 'ShowAds' AND tupleElement(e, 3) = 'Revive') AS revive,
         max(tupleElement(e, 2) = 'LoadingShooter') AS shooter,
         max(if(tupleElement(e, 2) = 'ShowAds' AND match(tupleElement(e, 3), '^Day [0-9]+$'),
                toUInt32OrZero(substring(tupleElement(e, 3), 5)), 0)) AS max_day
  FROM (
    SELECT session_id, evs, arrayCumSum(e -> tupleElement(e, 2) = 'LoadingStart', evs) AS runs
    FROM (
      SELECT session_id, arraySort(e -> tupleElement(e, 1), groupArray({EVENT})) AS evs
      FROM {EVENTS}
      WHERE name IN ('LoadingStart', 'ShowAds', 'LoadingShooter')
      GROUP BY session_id
    )
  ) ARRAY JOIN evs AS e, runs AS run
  WHERE run > 0
  GROUP BY session_id, run
)
GROUP BY shelter, back, revive, shooter, max_day
"""

ADS = f"""
SELECT params[1][2] AS ad_type, name, params[3][2] AS result, count() AS n
FROM {EVENTS}
WHERE name IN ('video_ads_available', 'video_ads_watch', 'video_ads_started')
GROUP BY ad_type, name, result
"""

# Interstitials by the game's own placement. The ad reports of an
# interstitial asked for with no placement carry "no_placement"; the game's
# placement is the request just before: a ShowAds event (its parameter), or
# a run started from the menu (LoadingStart, which asks for one without a
# ShowAds). An interstitial closes after it opened, so the n-th close of a
# session belongs to the n-th show.
PLACEMENTS = f"""
SELECT placement, kind, count() AS n FROM (
  SELECT
    multiIf(tupleElement(e, 2) = 'ShowAds' OR tupleElement(e, 2) = 'LoadingStart', 'requests',
            tupleElement(e, 2) = 'video_ads_available', if(tupleElement(e, 6) = 'succes', 'fills', 'no_fills'),
            tupleElement(e, 2) != 'video_ads_watch', 'other',
            tupleElement(e, 6) = 'watched', 'shows',
            tupleElement(e, 6) = 'canceled', 'cancels', 'other') AS kind,
    multiIf(kind = 'requests', reqs[r],
            kind = 'cancels', if(c <= length(shows),
                                 if(tupleElement(shows[c], 5) != 'no_placement', tupleElement(shows[c], 5),
                                    if(show_req[c] > 0, reqs[show_req[c]], 'no_placement')),
                                 'no_placement'),
            tupleElement(e, 5) != 'no_placement', tupleElement(e, 5),
            r > 0, reqs[r], 'no_placement') AS placement
  FROM (
    SELECT evs,
      arrayCumSum(e -> tupleElement(e, 2) = 'ShowAds' OR tupleElement(e, 2) = 'LoadingStart', evs) AS req_no,
      arrayMap(e -> if(tupleElement(e, 2) = 'LoadingStart', 'LoadingStart', tupleElement(e, 3)),
               arrayFilter(e -> tupleElement(e, 2) = 'ShowAds' OR tupleElement(e, 2) = 'LoadingStart', evs)) AS reqs,
      arrayFilter(e -> tupleElement(e, 2) = 'video_ads_watch' AND tupleElement(e, 6) = 'watched', evs) AS shows,
      arrayFilter((r, e) -> tupleElement(e, 2) = 'video_ads_watch' AND tupleElement(e, 6) = 'watched',
                  req_no, evs) AS show_req,
      arrayCumSum(e -> tupleElement(e, 2) = 'video_ads_watch' AND tupleElement(e, 6) = 'canceled', evs) AS close_no
    FROM (
      SELECT session_id, arraySort(e -> tupleElement(e, 1), groupArray({EVENT})) AS evs
      FROM {EVENTS}
      WHERE name IN ('ShowAds', 'LoadingStart')
         OR (name IN ('video_ads_available', 'video_ads_watch') AND params[1][2] = 'interstitial')
      GROUP BY session_id
    )
  ) ARRAY JOIN evs AS e, req_no AS r, close_no AS c
)
WHERE kind != 'other'
GROUP BY placement, kind
"""

# A player is the install id a line carries after the player's yes; a line
# without one (an older build) counts its session as a player of its own.
PLAYER = "if(install_id != '', install_id, session_id)"
DAY_NUMBER = "toRelativeDayNum(toDateTime(intDiv(timestamp_micros, 1000000)))"

# For each first day, how many of its players were seen again 1, 7 and 30
# days later (age 0 is the whole cohort).
RETENTION = f"""
SELECT first_day, age, count() AS players FROM (
  SELECT player, days, arrayReduce('min', days) AS first_day FROM (
    SELECT {PLAYER} AS player, groupUniqArray({DAY_NUMBER}) AS days
    FROM {EVENTS} GROUP BY player
  )
) ARRAY JOIN arrayMap(d -> d - first_day, days) AS age
WHERE age IN (0, 1, 7, 30)
GROUP BY first_day, age ORDER BY first_day, age
"""

# Players seen on the day, in the 7 days and in the 30 days up to it.
ACTIVE = f"""
SELECT window, day + k AS until, uniqExact(player) AS players FROM (
  SELECT player, day, arrayJoin([1, 7, 30]) AS window FROM (
    SELECT DISTINCT {PLAYER} AS player, {DAY_NUMBER} AS day FROM {EVENTS}
  )
) ARRAY JOIN range(window) AS k
WHERE until <= (SELECT max({DAY_NUMBER}) FROM {TABLE})
GROUP BY window, until ORDER BY window, until
"""

# A session lasts until the game time of its last event.
SESSION_LENGTHS = f"""
SELECT count() AS sessions, avg(seconds) AS mean,
       quantilesExact(0.1, 0.25, 0.5, 0.75, 0.9, 0.99)(seconds) AS quantiles
FROM (SELECT session_id, max(game_time) AS seconds FROM {EVENTS} GROUP BY session_id)
"""
