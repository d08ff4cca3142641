-- The game's analytics events, one row per line the collector accepted.
-- A batch sent twice (the collector's answer was lost, the game retried)
-- lands twice; (session_id, event_id) tells the copies apart from real
-- events, so every query reads the table with FINAL. Two real events always
-- have different ids, even in the same microsecond.
-- The first copy wins: first_copy is 2^64-1 minus the collector's receive
-- time, and the ReplacingMergeTree keeps the row where it is highest, so a
-- later line with the same ids never replaces the one that came first.
-- app_version, platform, build_id and install_id are empty for lines from
-- builds that did not send them.
CREATE DATABASE IF NOT EXISTS burrow;

CREATE TABLE IF NOT EXISTS burrow.events (
    event_id String,
    name String,
    params Array(Array(String)),
    game_time Float64,
    timestamp_micros UInt64,
    session_id String,
    app_version String,
    platform String,
    build_id String,
    install_id String,
    received_micros UInt64,
    ingest_id String,
    first_copy UInt64
) ENGINE = ReplacingMergeTree(first_copy)
PARTITION BY toYYYYMM(toDateTime(intDiv(timestamp_micros, 1000000)))
ORDER BY (session_id, event_id);
