#!/usr/bin/env python3
"""Plays many headless autoplay matches and reports what a player would notice in them.

    tools/match_audit.py run BINARY OUTDIR [--seeds 1-200] [--jobs 6]
    tools/match_audit.py report OUTDIR [OUTDIR2]

`run` plays seed S with `--home S%16 --away (7S+3)%16`, positions every 0.25 s, and keeps each
trace as OUTDIR/seed-S.jsonl. `report` reads those traces and prints, per match, goals, shots,
corners, throw-ins and goal kicks, and over all matches the faults a player would see: a ball
that lies still for 10 s of open play, a kick-off whose ball is still on the centre spot 2 s
later, a keeper who dives with the ball in his hands, a ball resting on a player's head, and a
restart kicked straight out that went back to the side that took it. Given two folders (before
and after) it prints them side by side. Standard library only.
"""

import argparse
import concurrent.futures
import json
import math
import os
import subprocess
import sys

POSITION_INTERVAL = "0.25"
FRAME_LIMIT = "150000"
# seconds of open play the ball may lie still
STILL_LIMIT = 10.0
# scene units the ball may move and still count as lying still
STILL_MARGIN = 0.1
# seconds after a kick-off by which the ball has left the centre spot
KICK_OFF_LIMIT = 2.0
# scene units from the centre spot that count as having left it
KICK_OFF_RADIUS = 2.0
# scene units: a ball this near a keeper (across the ground) is in his hands, and moves less than
# this against him from one position line to the next
HANDS_REACH = 1.5
HANDS_SLIP = 0.4
# a ball this much higher than a player's feet and this near him across the ground is on his head
HEAD_HEIGHT = 1.4
HEAD_REACH = 0.5
# seconds on a head that count as riding there
HEAD_LIMIT = 2.0
# seconds after open play resumes within which a restart that goes out untouched was kicked
# straight out
STRAIGHT_OUT_LIMIT = 3.0
# the referee's states from which a restart's ball has left, or is about to leave, the taker
KICKING_STATES = ("THROW_IN_DOING", "THROW_IN_DONE", "CORNER_DOING_2", "CORNER_DONE",
                  "GOAL_KICK_KICKING")
# scene units: a player this near the ball (across the ground) may have touched it
TOUCH_REACH = 1.5

LOCAL_TAGS = ("PlayerTeam1", "GoalKeeper")
VISITING_TAGS = ("OponentTeam", "GoalKeeper_Oponent")


def side_of(tag):
    if tag in LOCAL_TAGS:
        return 0
    if tag in VISITING_TAGS:
        return 1
    return -1


def seed_range(text):
    first, _, last = text.partition("-")
    return range(int(first), int(last or first) + 1)


def play(binary, outdir, seed):
    trace = os.path.join(outdir, f"seed-{seed}.jsonl")
    prefs = os.path.join(outdir, f"prefs-{seed}.db")
    # A store left from an earlier run would carry its teams and scores into this one.
    if os.path.exists(prefs):
        os.remove(prefs)
    args = [binary, "--headless", "--scene", "SCENE4_Football_Match", "--autoplay",
            "--seed", str(seed), "--home", str(seed % 16), "--away", str((7 * seed + 3) % 16),
            "--frames", FRAME_LIMIT, "--trace", trace, "--trace-positions", POSITION_INTERVAL,
            "--prefs", prefs]
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                          check=False)
    return seed, done.returncode, done.stdout.strip()


def run(options):
    os.makedirs(options.outdir, exist_ok=True)
    seeds = seed_range(options.seeds)
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for seed, code, closing in pool.map(lambda s: play(options.binary, options.outdir, s),
                                            seeds):
            print(f"seed {seed}: exit {code} {closing}", flush=True)


def flat_distance(a, b):
    return math.hypot(a[0] - b[0], a[2] - b[2])


class Match:
    """What one trace shows."""

    def __init__(self, seed, events):
        self.seed = seed
        self.goals = 0
        self.shots = 0
        self.restarts = {"corner": 0, "throw_in": 0, "goal_kick": 0}
        self.still = []
        self.slow_kick_offs = []
        self.dives_holding = []
        self.on_head = []
        self.straight_out = 0
        self.straight_out_wrong = []
        self.finished = False
        self.read(events)

    def read(self, events):
        state = None
        still_since = None
        still_at = None
        kick_off_at = None
        holding = {}
        last_pos = None
        head_since = {}
        # the restart being watched for a straight kick out: taker side, taker name, time open
        # play resumed, whether someone else may have touched the ball since
        restart = None
        out_restart = None
        for e in events:
            ev = e.get("ev")
            time = e.get("time", 0.0)
            if ev == "state":
                before, state = state, e["to"]
                if state != "PLAYING":
                    holding.clear()
                    still_since = None
                    head_since.clear()
                if before == "PREPARE_TO_KICK_OFF" and state == "PLAYING":
                    kick_off_at = time
                if state == "PLAYING" and restart is not None and restart["resumed"] is None:
                    restart["resumed"] = time
                if state in KICKING_STATES and restart is not None:
                    restart["kicked"] = True
            elif ev == "taker":
                kind = e["restart"]
                if kind in self.restarts:
                    self.restarts[kind] += 1
                side = side_of(e["tag"])
                if out_restart is not None:
                    if side == out_restart["side"]:
                        self.straight_out_wrong.append((out_restart["minute"], kind))
                    out_restart = None
                restart = None
                if kind in self.restarts:
                    restart = {"side": side, "player": e["player"], "resumed": None,
                               "kicked": False, "touched": False}
            elif ev in ("owner", "pass", "shot", "catch"):
                who = e.get("player") if ev != "catch" else e.get("keeper")
                if restart is not None and who is not None and (
                        ev == "catch" or who != restart["player"] or restart["resumed"]):
                    restart["touched"] = True
                if ev == "shot":
                    self.shots += 1
                if ev == "catch":
                    holding = {e["tag"]: time}
                elif ev != "owner" or who is not None:
                    holding.clear()
            elif ev == "trigger":
                kind = e["kind"]
                if kind in ("touch_line", "goal_line"):
                    holding.clear()
                    if (restart is not None and restart["resumed"] is not None
                            and not restart["touched"]
                            and time - restart["resumed"] <= STRAIGHT_OUT_LIMIT):
                        self.straight_out += 1
                        out_restart = {"side": restart["side"], "minute": e["minute"]}
                    restart = None
                elif kind == "goal":
                    restart = None
            elif ev == "dive":
                if e["tag"] in holding:
                    self.dives_holding.append(e["minute"])
            elif ev == "goal":
                self.goals += 1
            elif ev == "result":
                self.finished = True
            elif ev == "pos":
                ball = e["ball"]
                keepers = e.get("keepers") or []
                for index, tag in enumerate(("GoalKeeper", "GoalKeeper_Oponent")):
                    if tag in holding and index < len(keepers) and keepers[index] is not None:
                        keeper = keepers[index]
                        slip = 0.0
                        if (last_pos is not None and last_pos["time"] > holding[tag]
                                and last_pos["keepers"][index] is not None):
                            before, kept = last_pos["ball"], last_pos["keepers"][index]
                            slip = math.dist([b - k for b, k in zip(ball, keeper)],
                                             [b - k for b, k in zip(before, kept)])
                        if flat_distance(ball, keeper) > HANDS_REACH or slip > HANDS_SLIP:
                            holding.pop(tag)
                last_pos = e
                if restart is not None and restart["kicked"]:
                    for name, where in players_of(e, keepers=True):
                        if name != restart["player"] and flat_distance(ball,
                                                                       where) <= TOUCH_REACH:
                            restart["touched"] = True
                if state == "PLAYING":
                    if still_at is None or flat_distance(ball, still_at) > STILL_MARGIN or abs(
                            ball[1] - still_at[1]) > STILL_MARGIN:
                        still_since, still_at = time, ball
                    elif still_since is not None and time - still_since >= STILL_LIMIT:
                        self.still.append(e["minute"])
                        still_since = None
                    if kick_off_at is not None:
                        if math.hypot(ball[0], ball[2]) > KICK_OFF_RADIUS:
                            kick_off_at = None
                        elif time - kick_off_at > KICK_OFF_LIMIT:
                            self.slow_kick_offs.append(e["minute"])
                            kick_off_at = None
                    for name, where in players_of(e):
                        if (ball[1] - where[1] >= HEAD_HEIGHT
                                and flat_distance(ball, where) <= HEAD_REACH):
                            since = head_since.setdefault(name, time)
                            if since is not None and time - since >= HEAD_LIMIT:
                                self.on_head.append((e["minute"], name))
                                head_since[name] = None
                        elif name in head_since:
                            head_since.pop(name)
                else:
                    still_at = None


def players_of(e, keepers=False):
    """(name, position) of every player a pos line names: all of them in newer traces, only the
    steered one in older ones; with `keepers` also the two goalkeepers."""
    found = []
    if "players" in e:
        found = [(p["name"], p["pos"]) for p in e["players"]]
    elif e.get("steered"):
        found = [(e["steered"]["name"], e["steered"]["pos"])]
    if keepers:
        for index, where in enumerate(e.get("keepers") or []):
            if where is not None:
                found.append((("keeper", "keeper_oponent")[index], where))
    return found


def load(outdir):
    matches = []
    names = sorted((n for n in os.listdir(outdir) if n.startswith("seed-") and
                    n.endswith(".jsonl")), key=lambda n: int(n[5:-6]))
    for name in names:
        seed = int(name[5:-6])
        events = []
        with open(os.path.join(outdir, name), encoding="utf-8") as trace:
            for line in trace:
                line = line.strip()
                if line:
                    events.append(json.loads(line))
        matches.append(Match(seed, events))
    return matches


def figures(matches):
    n = max(1, len(matches))
    return [
        ("matches", f"{len(matches)}"),
        ("finished", f"{sum(m.finished for m in matches)}"),
        ("goals a match", f"{sum(m.goals for m in matches) / n:.2f}"),
        ("shots a match", f"{sum(m.shots for m in matches) / n:.1f}"),
        ("corners a match", f"{sum(m.restarts['corner'] for m in matches) / n:.2f}"),
        ("throw-ins a match", f"{sum(m.restarts['throw_in'] for m in matches) / n:.2f}"),
        ("goal kicks a match", f"{sum(m.restarts['goal_kick'] for m in matches) / n:.2f}"),
        ("ball still 10 s in open play (matches)", count(matches, "still")),
        ("kick-off ball on the spot after 2 s (matches)", count(matches, "slow_kick_offs")),
        ("dives while holding (matches)", count(matches, "dives_holding")),
        ("ball on a head 2 s (matches)", count(matches, "on_head")),
        ("restarts kicked straight out", f"{sum(m.straight_out for m in matches)}"),
        ("  of them back to the taker's side", count(matches, "straight_out_wrong")),
    ]


def count(matches, field):
    total = sum(len(getattr(m, field)) for m in matches)
    hit = [m.seed for m in matches if getattr(m, field)]
    seeds = ", ".join(str(s) for s in hit[:12]) + (" ..." if len(hit) > 12 else "")
    return f"{total} ({len(hit)})" + (f" seeds {seeds}" if hit else "")


def report(options):
    columns = [figures(load(d)) for d in options.outdirs]
    width = max(len(label) for label, _ in columns[0])
    header = "".ljust(width) + "".join(f" | {os.path.basename(d.rstrip('/'))}"
                                        for d in options.outdirs)
    print(header)
    for row, (label, _) in enumerate(columns[0]):
        print(label.ljust(width) + "".join(f" | {c[row][1]}" for c in columns))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    r = sub.add_parser("run", help="play the matches and keep their traces")
    r.add_argument("binary")
    r.add_argument("outdir")
    r.add_argument("--seeds", default="1-200")
    r.add_argument("--jobs", type=int, default=6)
    p = sub.add_parser("report", help="read the traces of one folder, or two side by side")
    p.add_argument("outdirs", nargs="+")
    options = parser.parse_args()
    if options.command == "run":
        run(options)
    else:
        report(options)
    return 0


if __name__ == "__main__":
    sys.exit(main())
