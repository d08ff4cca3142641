"""What a line the game sends may hold: its fields, the events the game
reports and the parameters each one carries, and how long any text may be.
The collector refuses every line that does not fit."""

import math
import re

# Field: (kind, required). Nothing else may appear on a line.
FIELDS = {
    "event_id": (str, True),
    "name": (str, True),
    "params": (list, True),
    "game_time": ((int, float), True),
    "timestamp_micros": (int, True),
    "session_id": (str, True),
    "app_version": (str, False),
    "platform": (str, False),
    "build_id": (str, False),
    "install_id": (str, False),
}

MAX_TEXT = 256  # any name, value or field text, in characters
SESSION = re.compile(r"[A-Za-z0-9_.]{1,64}")
INSTALL = re.compile(r"[0-9a-fA-F]{32}")
SMALL = re.compile(r"[A-Za-z0-9_.+-]{0,64}")
CONTROL = re.compile(r"[\x00-\x1f\x7f]")

ANY = None  # a parameter name or value the game takes from scene data or the ad SDK
SHOW_ADS = {"Bunker", "GameOverNonscip", "Revive", "3_Shooter", "Scene3 - Back To Menu"}
DAY = re.compile(r"Day [1-9][0-9]{0,6}")
LOADING = {"Start of process of loading"}

# One-parameter events: the parameter names each may carry, its value "NO_VALUE".
SINGLE = {
    "start_analytics": {"NO_PARAMETER"},
    "StarApp": {"App is started"},
    "LoadingStart": LOADING,
    "LoadingShooter": LOADING,
    "Rate": {"Menu", "DeathScreen"},
    "Social": {"VK"},
    "Privacy": ANY,  # the link the button passes
    "MoreGames": ANY,  # the store id the button passes
    "ShowAds": SHOW_ADS,
}
AD_REPORTS = {"video_ads_available", "video_ads_watch", "video_ads_started"}
AD_TYPES = {"banner", "interstitial"}
CONNECTION = {"True", "False"}

NAMES = set(SINGLE) | AD_REPORTS


def text_fault(what, value):
    if len(value) > MAX_TEXT:
        return f"{what} is longer than {MAX_TEXT} characters"
    if CONTROL.search(value):
        return f"{what} holds a control character"
    return None


def params_fault(name, params):
    for pair in params:
        if not (isinstance(pair, list) and len(pair) == 2 and all(isinstance(p, str) for p in pair)):
            return "params must be a list of [name, value] text pairs"
        for part in pair:
            fault = text_fault("a parameter", part)
            if fault:
                return fault
    if name in AD_REPORTS:
        keys = [k for k, _ in params]
        if keys != ["ad_type", "placement", "result", "connection"]:
            return f"{name} carries ad_type, placement, result and connection, in that order"
        if params[0][1] not in AD_TYPES:
            return f"{name}: unknown ad_type"
        if params[3][1] not in CONNECTION:
            return f"{name}: connection is True or False"
        return None
    if len(params) != 1 or params[0][1] != "NO_VALUE":
        return f"{name} carries one parameter whose value is NO_VALUE"
    allowed, key = SINGLE[name], params[0][0]
    if allowed is ANY:
        return None if key else f"{name}: an empty parameter name"
    if key in allowed or (name == "ShowAds" and DAY.fullmatch(key)):
        return None
    return f"{name}: unknown parameter name"


def fault(line):
    """Why a decoded line is refused, or None when it is a line the game sends."""
    if not isinstance(line, dict):
        return "a line is one JSON object"
    for key in line:
        if key not in FIELDS:
            return f"unknown field {key[:40]!r}"
    for key, (kind, required) in FIELDS.items():
        if key not in line:
            if required:
                return f"{key} is missing"
            continue
        value = line[key]
        if isinstance(value, bool) or not isinstance(value, kind):
            return f"{key} has the wrong type"
        if isinstance(value, str):
            problem = text_fault(key, value)
            if problem:
                return problem
    if not SESSION.fullmatch(line["session_id"]):
        return "session_id is 1 to 64 letters, digits, '_' or '.'"
    prefix, _, number = line["event_id"].rpartition("-")
    if prefix != line["session_id"] or not number.isdigit() or len(number) > 12:
        return "event_id is the session_id, '-' and the event's number"
    if "install_id" in line and not INSTALL.fullmatch(line["install_id"]):
        return "install_id is 32 hex digits"
    for key in ("app_version", "platform", "build_id"):
        if key in line and not SMALL.fullmatch(line[key]):
            return f"{key} holds characters a build never sends"
    if not 0 <= line["timestamp_micros"] < 1 << 63:
        return "timestamp_micros is out of range"
    if not (math.isfinite(line["game_time"]) and 0 <= line["game_time"] < 1e12):
        return "game_time is out of range"
    if line["name"] not in NAMES:
        return "unknown event name"
    return params_fault(line["name"], line["params"])
