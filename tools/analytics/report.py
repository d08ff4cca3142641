"""How runs go, from the events in ClickHouse: one self-contained HTML page,
the same charts as PNG files, and the figures as report.json."""

import base64
import datetime
import html
import io
import json
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
# Names and parameters come from the players' lines: a "$" in one is text,
# never the start of a formula for matplotlib to parse.
matplotlib.rcParams["text.parse_math"] = False
matplotlib.rcParams["text.usetex"] = False
import matplotlib.pyplot as plt  # noqa: E402

import chserver  # noqa: E402
import queries  # noqa: E402

CHARTS = ["daily", "active", "retention", "session_lengths", "funnel", "run_ends", "ads", "placements"]
RETURNS = (1, 7, 30)
QUANTILES = ("p10", "p25", "p50", "p75", "p90", "p99")
BLUE, ORANGE, GREEN, RED, GREY = "#3b6ea5", "#e08a2c", "#4f9a55", "#c0463c", "#9a9a9a"


def fetch(address, sql, user):
    answer = chserver.http(address, (sql.strip() + "\nFORMAT JSON").encode(), timeout=600, user=user)
    return json.loads(answer)["data"]


def day_text(number):
    return str(datetime.date(1970, 1, 1) + datetime.timedelta(days=int(number)))


def retention(rows, last_day):
    """One row per first day: its players and the share seen again 1, 7 and
    30 days later (None while that day is still to come)."""
    cohorts = {}
    for r in rows:
        cohorts.setdefault(int(r["first_day"]), {})[int(r["age"])] = int(r["players"])
    table = []
    for first, ages in sorted(cohorts.items()):
        row = {"first_day": day_text(first), "players": ages.get(0, 0)}
        for n in RETURNS:
            row[f"d{n}"] = share(ages.get(n, 0), ages.get(0, 0)) if first + n <= last_day else None
        table.append(row)
    return table


def active(rows):
    days = {}
    for r in rows:
        key = {1: "dau", 7: "wau", 30: "mau"}[int(r["window"])]
        days.setdefault(int(r["until"]), {"dau": 0, "wau": 0, "mau": 0})[key] = int(r["players"])
    return [dict(day=day_text(d), **v) for d, v in sorted(days.items())]


def session_lengths(row):
    figures = {"sessions": int(row["sessions"]), "mean_seconds": round(float(row["mean"] or 0), 2)}
    quantiles = row["quantiles"] if figures["sessions"] else [0] * len(QUANTILES)
    figures.update({name: round(float(q), 2) for name, q in zip(QUANTILES, quantiles)})
    return figures


def share(part, whole):
    return round(part / whole, 4) if whole else None


def gather(address, user):
    """Every figure of the report, as plain numbers."""

    def ask(sql):
        return fetch(address, sql, user)

    totals = {k: int(v) for k, v in ask(queries.TOTALS)[0].items()}
    daily = [{"day": r["day"], "sessions": int(r["sessions"]), "runs": int(r["runs"])} for r in ask(queries.DAILY)]
    runs = [{k: int(v) for k, v in r.items()} for r in ask(queries.RUNS)]
    last_day = totals["last_micros"] // 86_400_000_000
    players = {"retention": retention(ask(queries.RETENTION), last_day), "active": active(ask(queries.ACTIVE)),
               "session_lengths": session_lengths(ask(queries.SESSION_LENGTHS)[0])}

    def count(test):
        return sum(r["runs"] for r in runs if test(r))

    started = count(lambda r: True)
    steps = [("Menu (StarApp)", totals["menu_starts"]), ("Run started (LoadingStart)", started),
             ("Shelter (ShowAds Bunker)", count(lambda r: r["shelter"]))]
    top = max([r["max_day"] for r in runs] + [0])
    for day in range(4, max(top, 8) + 1, 4):
        steps.append((f"Day {day}", count(lambda r, d=day: r["max_day"] >= d)))
    funnel, before = [], None
    for label, n in steps:
        funnel.append({"step": label, "count": n, "share_of_previous": share(n, before) if before is not None else None})
        before = n

    countdown = count(lambda r: r["back"] or r["revive"])
    ends = {
        "runs": started,
        "reached_shelter": count(lambda r: r["shelter"]),
        "countdown": countdown,
        "countdown_back": count(lambda r: r["back"]),
        "countdown_revive": count(lambda r: r["revive"]),
        "left_in_house": count(lambda r: not r["shelter"] and not r["back"] and not r["revive"]),
    }
    ends["countdown_share"] = share(countdown, started)

    ads = {}
    for r in ask(queries.ADS):
        kind = ads.setdefault(r["ad_type"] or "?", {"loads": 0, "fills": 0, "no_fills": 0, "shows": 0,
                                                    "cancels": 0, "clicks": 0, "returns": 0, "started": 0})
        n, result = int(r["n"]), r["result"]
        if r["name"] == "video_ads_available":
            kind["loads"] += n
            kind["fills" if result == "succes" else "no_fills"] += n
        elif r["name"] == "video_ads_started":
            kind["started"] += n
        else:
            key = {"watched": "shows", "canceled": "cancels", "clicked": "clicks", "return_to_game": "returns"}
            if result in key:
                kind[key[result]] += n
    for kind in ads.values():
        kind["fill_rate"] = share(kind["fills"], kind["loads"])

    placements = {}
    for r in ask(queries.PLACEMENTS):
        row = placements.setdefault(r["placement"], {"requests": 0, "shows": 0, "cancels": 0, "fills": 0,
                                                     "no_fills": 0})
        row[r["kind"]] += int(r["n"])
    for row in placements.values():
        row["show_rate"] = share(row["shows"], row["requests"])

    shooter = {"visits": totals["shooter_visits"], "sessions": totals["shooter_sessions"],
               "runs": count(lambda r: r["shooter"]),
               "share_of_shelter_runs": share(count(lambda r: r["shooter"] and r["shelter"]),
                                              ends["reached_shelter"])}
    return {"totals": totals, "daily": daily, "players": players, "funnel": funnel, "ends": ends, "shooter": shooter,
            "ads": ads, "placements": dict(sorted(placements.items(), key=lambda kv: -kv[1]["requests"]))}


# --- charts ------------------------------------------------------------------

def percent(x):
    return "" if x is None else f"{100 * x:.1f}%"


def chart_daily(f, ax):
    days = [d["day"] for d in f["daily"]]
    x = range(len(days))
    ax.bar([i - 0.2 for i in x], [d["sessions"] for d in f["daily"]], 0.4, label="sessions (start_analytics)",
           color=BLUE)
    ax.bar([i + 0.2 for i in x], [d["runs"] for d in f["daily"]], 0.4, label="runs (LoadingStart)", color=ORANGE)
    step = max(1, len(days) // 12)
    ax.set_xticks(list(x)[::step], days[::step], rotation=30, ha="right")
    ax.set_title("Sessions and runs per day (UTC)")
    ax.set_ylim(0, max([d["runs"] for d in f["daily"]] + [d["sessions"] for d in f["daily"]] + [1]) * 1.3)
    ax.legend(loc="upper left", ncols=2)


def chart_active(f, ax):
    days = f["players"]["active"]
    x = range(len(days))
    for key, label, colour in (("dau", "daily", BLUE), ("wau", "weekly (7 days)", ORANGE),
                               ("mau", "monthly (30 days)", GREEN)):
        ax.plot(x, [d[key] for d in days], label=label, color=colour, marker="." if len(days) < 40 else None)
    step = max(1, len(days) // 12)
    ax.set_xticks(list(x)[::step], [d["day"] for d in days][::step], rotation=30, ha="right")
    ax.set_ylim(0, max([d["mau"] for d in days] + [1]) * 1.2)
    ax.set_title("Active players: on the day, in the 7 and the 30 days up to it")
    ax.legend(loc="upper left", ncols=3)


def chart_retention(f, ax):
    rows = f["players"]["retention"]
    keys = [f"d{n}" for n in RETURNS]
    grid = [[float("nan") if r[k] is None else r[k] for k in keys] for r in rows]
    ax.imshow(grid, aspect="auto", cmap="Blues", vmin=0, vmax=1)
    for y, r in enumerate(rows):
        for x, k in enumerate(keys):
            if r[k] is not None and len(rows) <= 40:
                ax.text(x, y, percent(r[k]), ha="center", va="center", color="black" if r[k] < 0.6 else "white",
                        fontsize=8)
    ax.set_xticks(range(len(keys)), [f"day {n}" for n in RETURNS])
    step = max(1, len(rows) // 20)
    ax.set_yticks(range(len(rows))[::step], [f"{r['first_day']} ({r['players']:,})" for r in rows][::step])
    ax.set_title("Retention: the share of each first day's players seen again")
    ax.spines[["left", "bottom"]].set_visible(False)


def chart_session_lengths(f, ax):
    s = f["players"]["session_lengths"]
    bars = ax.bar(QUANTILES, [s[q] for q in QUANTILES], color=BLUE)
    for b, q in zip(bars, QUANTILES):
        ax.text(b.get_x() + b.get_width() / 2, s[q], f"{s[q]:,.0f} s", ha="center", va="bottom")
    ax.set_ylim(0, max([s[q] for q in QUANTILES] + [1]) * 1.2)
    ax.set_title(f"Session length (game seconds) by percentile, {s['sessions']:,} sessions")


def chart_funnel(f, ax):
    steps = f["funnel"]
    y = list(range(len(steps)))[::-1]
    ax.barh(y, [s["count"] for s in steps], color=[GREY, BLUE] + [GREEN] * (len(steps) - 2))
    ax.set_yticks(y, [s["step"] for s in steps])
    top = max([s["count"] for s in steps] + [1])
    for yi, s in zip(y, steps):
        note = f"{s['count']:,}" + (f"  ({percent(s['share_of_previous'])} go on)" if s["share_of_previous"]
                                    is not None else "")
        ax.text(s["count"] + top * 0.01, yi, note, va="center")
    ax.set_xlim(0, top * 1.35)
    ax.set_title("Run funnel: the share that goes on at each step")


def chart_run_ends(f, ax):
    e = f["ends"]
    labels = ["reached the shelter", "countdown ran out:\nback to menu", "countdown ran out:\nrevive pressed",
              "left in the house"]
    values = [e["reached_shelter"], e["countdown_back"], e["countdown_revive"], e["left_in_house"]]
    bars = ax.bar(labels, values, color=[GREEN, RED, ORANGE, GREY])
    for b, v in zip(bars, values):
        ax.text(b.get_x() + b.get_width() / 2, v, f"{v:,}\n{percent(share(v, e['runs']))}", ha="center",
                va="bottom")
    ax.set_ylim(0, max(values + [1]) * 1.25)
    ax.set_title(f"How the {e['runs']:,} runs went (a run may both revive and go back)")


def chart_ads(f, ax):
    kinds = sorted(f["ads"])
    measures = [("loads", GREY), ("fills", GREEN), ("no_fills", RED), ("shows", BLUE), ("cancels", ORANGE)]
    width = 0.8 / len(measures)
    for i, (m, colour) in enumerate(measures):
        xs = [k + (i - (len(measures) - 1) / 2) * width for k in range(len(kinds))]
        vals = [f["ads"][k][m] for k in kinds]
        ax.bar(xs, vals, width, label=m.replace("_", " "), color=colour)
    ax.set_xticks(range(len(kinds)), kinds)
    ax.set_title("Ads by type: loads, fills, shows, cancels")
    ax.legend()


def shown_placements(f):
    """The placements with an interstitial asked for or shown; the table keeps the rest (loads only)."""
    return [n for n, r in f["placements"].items() if r["requests"] or r["shows"]]


def chart_placements(f, ax):
    names = shown_placements(f)
    y = list(range(len(names)))[::-1]
    ax.barh([v + 0.2 for v in y], [f["placements"][n]["requests"] for n in names], 0.4, label="asked for",
            color=GREY)
    ax.barh([v - 0.2 for v in y], [f["placements"][n]["shows"] for n in names], 0.4, label="shown", color=BLUE)
    ax.set_yticks(y, names)
    ax.set_title("Interstitials by the game's placement")
    ax.legend()


DRAW = {"daily": chart_daily, "active": chart_active, "retention": chart_retention,
        "session_lengths": chart_session_lengths, "funnel": chart_funnel, "run_ends": chart_run_ends, "ads": chart_ads,
        "placements": chart_placements}


def draw(figures, name):
    height = {"placements": 3.2 + 0.35 * len(shown_placements(figures)),
              "retention": 2.2 + 0.25 * min(len(figures["players"]["retention"]), 40)}.get(name, 4.2)
    fig, ax = plt.subplots(figsize=(9, height), dpi=100)
    DRAW[name](figures, ax)
    ax.spines[["top", "right"]].set_visible(False)
    fig.tight_layout()
    out = io.BytesIO()
    fig.savefig(out, format="png")
    plt.close(fig)
    return out.getvalue()


# --- the page ----------------------------------------------------------------

def cell(value):
    # Counts read as in the charts' labels: 108,180, not 108180.
    return f"{value:,}" if isinstance(value, int) and not isinstance(value, bool) else str(value)


def table(headers, rows):
    head = "".join(f"<th>{html.escape(h)}</th>" for h in headers)
    head = f"<tr>{head}</tr>" if any(headers) else ""
    body = "".join("<tr>" + "".join(f"<td>{html.escape(cell(c))}</td>" for c in row) + "</tr>" for row in rows)
    return f"<table>{head}{body}</table>"


STYLE = """body{font-family:DejaVu Sans,sans-serif;max-width:960px;margin:2em auto;color:#222}
h1{font-size:1.6em}h2{font-size:1.2em;margin-top:2em}img{max-width:100%}
table{border-collapse:collapse;margin:.5em 0}td,th{border:1px solid #ccc;padding:.2em .6em;text-align:right}
th{background:#f2f2f2}td:first-child,th:first-child{text-align:left}.summary td{text-align:left}
.note{color:#666}"""


def page(figures, images, source, generated):
    t = figures["totals"]
    parts = [f"<h1>Burrow: how runs go</h1><p class=note>From {html.escape(source)}, {generated}.</p>"]
    if t["events"] == 0:
        parts.append("<p><b>No events yet.</b> The table is empty: start a game with the http sink pointed at "
                     "this database, or load an events.jsonl with <code>tools/analytics-db load</code>.</p>")
        return html_page(parts)
    first = datetime.datetime.fromtimestamp(t["first_micros"] / 1e6, datetime.timezone.utc)
    last = datetime.datetime.fromtimestamp(t["last_micros"] / 1e6, datetime.timezone.utc)
    e, s = figures["ends"], figures["shooter"]
    parts.append(table(["", ""], [
        ["events", f"{t['events']:,}"], ["sessions (start_analytics)", f"{t['sessions']:,}"],
        ["runs (LoadingStart)", f"{t['runs']:,}"],
        ["runs ended by the countdown", f"{e['countdown']:,} ({percent(e['countdown_share'])})"],
        ["shooter visits (LoadingShooter)", f"{s['visits']:,} in {s['sessions']:,} sessions"],
        ["from", f"{first:%Y-%m-%d %H:%M} to {last:%Y-%m-%d %H:%M} UTC"]]).replace("<table>", "<table class=summary>"))

    def figure(name, caption, extra=""):
        data = base64.b64encode(images[name]).decode()
        caption = html.escape(caption)
        parts.append(f"<h2>{caption}</h2><img alt='{caption}' src='data:image/png;base64,{data}'>{extra}")

    figure("daily", "Sessions and runs per day", table(["day", "sessions", "runs"],
           [[d["day"], d["sessions"], d["runs"]] for d in figures["daily"]]))
    p = figures["players"]
    figure("active", "Active players", "<p class=note>A player is the install id a line carries after the player's "
           "yes; a line without one counts its session as a player of its own.</p>" +
           table(["day", "daily", "weekly", "monthly"],
                 [[d["day"], d["dau"], d["wau"], d["mau"]] for d in p["active"]]))
    figure("retention", "Retention by first day", table(
        ["first day", "players"] + [f"day {n}" for n in RETURNS],
        [[r["first_day"], r["players"]] + [percent(r[f"d{n}"]) if r[f"d{n}"] is not None else "…" for n in RETURNS]
         for r in p["retention"]]))
    s_len = p["session_lengths"]
    figure("session_lengths", "Session length", table(
        ["sessions", "mean"] + list(QUANTILES),
        [[s_len["sessions"], f"{s_len['mean_seconds']:,.1f} s"] + [f"{s_len[q]:,.1f} s" for q in QUANTILES]]))
    figure("funnel", "Run funnel", table(["step", "count", "go on from the step before"],
           [[f["step"], f["count"], percent(f["share_of_previous"])] for f in figures["funnel"]]))
    figure("run_ends", "How runs end", table(["", "runs", "share of runs"], [
        ["reached the shelter", e["reached_shelter"], percent(share(e["reached_shelter"], e["runs"]))],
        ["countdown ran out (GameOverNonscip or Revive)", e["countdown"], percent(e["countdown_share"])],
        ["… then back to menu (GameOverNonscip)", e["countdown_back"], percent(share(e["countdown_back"], e["runs"]))],
        ["… revive pressed (Revive)", e["countdown_revive"], percent(share(e["countdown_revive"], e["runs"]))],
        ["left in the house", e["left_in_house"], percent(share(e["left_in_house"], e["runs"]))],
        ["visited the shooter range", s["runs"], percent(share(s["runs"], e["runs"]))]]))
    figure("ads", "Ads by type", table(["type", "loads", "fills", "no fill", "fill rate", "shows", "cancels",
                                        "clicks", "back to game"],
           [[k, a["loads"], a["fills"], a["no_fills"], percent(a["fill_rate"]), a["shows"], a["cancels"],
             a["clicks"], a["returns"]] for k, a in sorted(figures["ads"].items())]))
    figure("placements", "Interstitials by the game's placement",
           "<p class=note>An interstitial asked for without a placement is counted under the game event "
           "just before it: its ShowAds parameter, or LoadingStart for a run started from the menu.</p>" +
           table(["placement", "asked for", "shown", "show rate", "closed", "loads filled", "no fill"],
                 [[p, r["requests"], r["shows"], percent(r["show_rate"]), r["cancels"], r["fills"], r["no_fills"]]
                  for p, r in figures["placements"].items()]))
    return html_page(parts)


def html_page(parts):
    return ("<!DOCTYPE html><html lang=en><head><meta charset=utf-8><title>Burrow analytics</title>"
            f"<style>{STYLE}</style></head><body>" + "\n".join(parts) + "</body></html>\n")


def write(address, out_dir, user, source=None):
    """Writes report.html, the PNG charts and report.json into out_dir,
    reading as user (name, password); returns the figures."""
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    figures = gather(address, user)
    empty = figures["totals"]["events"] == 0
    images = {} if empty else {name: draw(figures, name) for name in CHARTS}
    for name in CHARTS:
        png = out / f"{name}.png"
        if name in images:
            png.write_bytes(images[name])
        else:
            png.unlink(missing_ok=True)  # no chart of another database's data left behind
    generated = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    (out / "report.html").write_text(page(figures, images, source or address, generated))
    (out / "report.json").write_text(json.dumps(figures, indent=1) + "\n")
    return figures
