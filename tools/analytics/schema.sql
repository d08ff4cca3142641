-- The game's analytics events, one row per line the game sends.
-- A batch sent twice (the collector answered late, the game retried) lands
-- twice; event_id tells the copies apart from real events, so every query
-- reads the table with FINAL (or groups by event_id). Two real events always
-- have different ids, even in the same microsecond.
-- app_version, platform and build_id are empty for lines from builds that
-- did not send them.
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
    build_id String
) ENGINE = ReplacingMergeTree
PARTITION BY toYYYYMM(toDateTime(intDiv(timestamp_micros, 1000000)))
ORDER BY (session_id, event_id);
