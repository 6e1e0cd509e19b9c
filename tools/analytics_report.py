#!/usr/bin/env python3
"""A day of the game's analytics, read from the logs in its data folder, for designers.

  tools/analytics_report.py [--data-dir DIR] [--day YYYY-MM-DD] [--json]

Prints the day's analytics events by name (data folder's analytics/), the attribution
events by token (attribution/), and the ad funnel: per ad type and placement, how many ads
were shown, completed and failed, from the "log_ads" events the attribution log carries
with their type, state and placement. The day is a UTC day, today when not given. The data
folder is found as the game finds it: --data-dir, $LIFT_DATA_DIR, $XDG_DATA_HOME/
lifting-game, ~/.local/share/lifting-game, ./data. Lines that are not JSON (a run cut off
while writing) are skipped and counted. --json prints the same as one JSON object.
"""
import argparse, collections, datetime, glob, json, os, sys


def data_folder(option):
    if option:
        return option
    if os.environ.get("LIFT_DATA_DIR"):
        return os.environ["LIFT_DATA_DIR"]
    xdg = os.environ.get("XDG_DATA_HOME", "")
    if xdg and os.path.isabs(xdg):
        return os.path.join(xdg, "lifting-game")
    if os.environ.get("HOME"):
        return os.path.join(os.environ["HOME"], ".local", "share", "lifting-game")
    return "data"


def read_lines(folder, day, skipped):
    """The JSON objects of the day from every run file in `folder`, oldest run first."""
    for path in sorted(glob.glob(os.path.join(folder, "*.jsonl"))):
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                line = line.strip()
                if not line:
                    continue
                try:
                    record = json.loads(line)
                except ValueError:
                    skipped[os.path.basename(path)] += 1
                    continue
                if isinstance(record, dict) and str(record.get("time", "")).startswith(day):
                    yield record


def report(data_dir, day):
    skipped = collections.Counter()
    events = collections.Counter()
    for record in read_lines(os.path.join(data_dir, "analytics"), day, skipped):
        events[str(record.get("event"))] += 1
    tokens = collections.Counter()
    revenue = collections.defaultdict(float)
    funnel = collections.defaultdict(lambda: {"shown": 0, "completed": 0, "failed": 0})
    states = {"SHOW": "shown", "COMPLETE": "completed", "FAIL": "failed"}
    for record in read_lines(os.path.join(data_dir, "attribution"), day, skipped):
        if record.get("kind") == "event":
            tokens[str(record.get("token"))] += 1
            callback = record.get("callback") or {}
            if callback.get("state") in states and "placement" in callback:
                key = "%s %s" % (callback.get("type", "?"), callback["placement"])
                funnel[key][states[callback["state"]]] += 1
        elif record.get("kind") == "ad_revenue":
            money = record.get("revenue") or {}
            try:
                revenue[str(money.get("currency", "?"))] += float(money.get("amount", 0))
            except (TypeError, ValueError):
                skipped["(revenue amounts)"] += 1
    return {"day": day, "events": dict(events), "attributionTokens": dict(tokens),
            "adRevenue": dict(revenue), "adFunnel": {k: funnel[k] for k in sorted(funnel)},
            "skippedLines": dict(skipped)}


def print_report(r):
    print("Analytics of %s" % r["day"])
    print("\nEvents by name:")
    for name, count in sorted(r["events"].items(), key=lambda e: (-e[1], e[0])) or [("(none)", 0)]:
        print("  %-40s %6d" % (name, count))
    print("\nAd funnel (type placement: shown / completed / failed):")
    if not r["adFunnel"]:
        print("  (no ad events in the attribution log)")
    for key, f in r["adFunnel"].items():
        print("  %-44s %5d %5d %5d" % (key, f["shown"], f["completed"], f["failed"]))
    print("\nAttribution events by token:")
    for token, count in sorted(r["attributionTokens"].items()) or [("(none)", 0)]:
        print("  %-40s %6d" % (token, count))
    for currency, amount in sorted(r["adRevenue"].items()):
        print("\nAd revenue: %.6f %s" % (amount, currency))
    for name, count in sorted(r["skippedLines"].items()):
        print("\nnote: %d damaged lines skipped in %s" % (count, name), file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--data-dir", default="")
    parser.add_argument("--day", default=datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d"))
    parser.add_argument("--json", action="store_true")
    args = parser.parse_args()
    try:
        datetime.date.fromisoformat(args.day)
    except ValueError:
        parser.error("--day needs a date as YYYY-MM-DD, got %r" % args.day)
    folder = data_folder(args.data_dir)
    if not os.path.isdir(folder):
        print("analytics_report: no data folder at %s" % folder, file=sys.stderr)
        return 1
    r = report(folder, args.day)
    if args.json:
        print(json.dumps(r, sort_keys=True))
    else:
        print_report(r)
    return 0


if __name__ == "__main__":
    sys.exit(main())
