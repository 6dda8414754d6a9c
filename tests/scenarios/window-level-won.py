#!/usr/bin/env python3
"""A whole level won with a real mouse in the game window.

Under an X server, xdotool clicks START and then plays the first level as a person
would: it looks at where the game shows things (the trace's snapshots give the
start points, gates and coins as screen positions) and, on every pair of start
points laid out once it has stood still for 30 frames, drags from the first
start point through the helpful targets (x2, +10 and +5 gates and the coins,
nearest first) to the second, bending round the halving and subtracting gates.
That is one stroke on each layout of each phase and one for the final stretch
after the boss rises. The trace must end on the result screen with the level won:
the state switch Battle > GameOver, one LevelOver, the boss down, the door broken,
and a last snapshot on GameOver with "succeeded": true.

    xvfb-run -a tests/scenarios/window-level-won.py build/release/app/inklegion t.jsonl
    tests/scenarios/window-level-won.py --own-display GAME TRACE   # starts its own Xvfb

With --own-display a missing xdotool, Xvfb, xvfb-run or xauth skips the test (exit
77). WON_WAIT (seconds, default 300) bounds the wait for the result on a slow machine.
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

NAME = "window-level-won"
SKIP = 77
SCREEN_W, SCREEN_H = 540.0, 960.0  # the snapshot's screen (origin bottom-left)
START_BUTTON = (270, 787)  # START on the main screen, window pixels of the 540 x 960 window
HELPFUL = {"Multiplication", "Plus10", "Plus5"}
HARMFUL = {"Halve", "Subtract10"}
# A soldier picks a gate up when its reach (0.8 m) meets the gate's box (1.4 m
# wide): a harmful gate nearer than AVOID metres to a leg is passed DETOUR metres
# away, and a target nearer than TOO_NEAR to one is not aimed at (screen pixels
# per metre are read off the layout itself).
AVOID, DETOUR, TOO_NEAR = 1.8, 2.0, 1.5
# How far past the drawing area's rectangle a stroke may go: the paper's frame
# lies a metre beyond it.
PAPER_MARGIN = 0.4
STILL_FRAMES = 30  # frames a layout must stand still before it is drawn on (the guide freezes game time)


def fail(message):
    print(f"{NAME}: {message}", file=sys.stderr)
    sys.exit(1)


class TraceReader:
    """Follows the trace as the game writes it (a windowed run flushes every frame)."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = ""
        self.lines = []

    def poll(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                f.seek(self.offset)
                chunk = f.read()
                self.offset = f.tell()
        except FileNotFoundError:
            return []
        text = self.partial + chunk
        parts = text.split("\n")
        self.partial = parts.pop()
        fresh = [json.loads(p) for p in parts if p.strip()]
        self.lines.extend(fresh)
        return fresh


def flat(a, b):
    return math.hypot(a[0] - b[0], a[2] - b[2])


def pixels_per_metre(snapshot):
    """The median ratio of screen to ground distance between the layout's items."""
    world = list(snapshot["points"]) + [g["pos"] for g in snapshot["gates"]] + list(snapshot["coins"])
    shown = snapshot["screen"]
    screen = list(shown["points"]) + [g["pos"] for g in shown["gates"]] + list(shown["coins"])
    ratios = []
    for i in range(len(world)):
        for j in range(i + 1, len(world)):
            d = flat(world[i], world[j])
            if d > 0.5 and screen[i] and screen[j]:
                ratios.append(math.dist(screen[i], screen[j]) / d)
    ratios.sort()
    return ratios[len(ratios) // 2] if ratios else 40.0


class Paper:
    """The drawing area's quadrilateral on the screen, grown by a margin: the
    stroke must stay on the paper, or the game drops it."""

    def __init__(self, corners, margin):
        self.corners = corners
        self.margin = margin
        self.centre = [sum(c[0] for c in corners) / 4, sum(c[1] for c in corners) / 4]
        # Each edge's inward unit normal (the corners may run either way round).
        self.edges = []
        for a, b in zip(corners, corners[1:] + corners[:1]):
            nx, ny = -(b[1] - a[1]), b[0] - a[0]
            n = math.hypot(nx, ny)
            nx, ny = nx / n, ny / n
            if (self.centre[0] - a[0]) * nx + (self.centre[1] - a[1]) * ny < 0:
                nx, ny = -nx, -ny
            self.edges.append((a, nx, ny))

    def inside(self, p):
        return all((p[0] - a[0]) * nx + (p[1] - a[1]) * ny >= -self.margin for a, nx, ny in self.edges)

    def clamp(self, p):
        """The point, or the nearest one toward the centre that is on the paper."""
        if self.inside(p):
            return p
        lo, hi = 0.0, 1.0  # share of the way from the centre to p
        for _ in range(20):
            mid = (lo + hi) / 2
            q = [self.centre[0] + (p[0] - self.centre[0]) * mid, self.centre[1] + (p[1] - self.centre[1]) * mid]
            lo, hi = (mid, hi) if self.inside(q) else (lo, mid)
        return [self.centre[0] + (p[0] - self.centre[0]) * lo, self.centre[1] + (p[1] - self.centre[1]) * lo]


def plan(snapshot):
    """The route in snapshot screen pixels: first start point, helpful targets
    nearest first, second start point. A target beside a harmful gate is left
    out; a leg that passes a harmful gate bends round it on the paper."""
    shown = snapshot["screen"]
    points = shown["points"]
    harmful = [g["pos"] for g in shown["gates"] if g["tag"] in HARMFUL and g["pos"]]
    scale = pixels_per_metre(snapshot)
    paper = Paper(shown["area"], PAPER_MARGIN * scale) if shown.get("area") and all(shown["area"]) else None
    inside = paper.inside if paper else (lambda p: True)
    clamp = paper.clamp if paper else (lambda p: p)
    helpful = [g["pos"] for g in shown["gates"] if g["tag"] in HELPFUL and g["pos"]]
    helpful += [c for c in shown["coins"] if c]
    helpful = [p for p in helpful if all(math.dist(p, bad) >= TOO_NEAR * scale for bad in harmful)]

    route = [points[0]]
    left = list(helpful)
    while left:
        nxt = min(left, key=lambda p: math.dist(route[-1], p))
        route.append(nxt)
        left.remove(nxt)
    route.append(points[1])

    path = [route[0]]
    for target in route[1:]:
        a = path[-1]
        dx, dy = target[0] - a[0], target[1] - a[1]
        length = math.hypot(dx, dy)
        passed = []  # (share of the leg, gate) for each harmful gate the leg passes
        for bad in harmful:
            if length < 1:
                break
            t = ((bad[0] - a[0]) * dx + (bad[1] - a[1]) * dy) / (length * length)
            near = [a[0] + dx * t, a[1] + dy * t]
            if 0 < t < 1 and math.dist(near, bad) < AVOID * scale:
                passed.append((t, bad, near))
        for t, bad, near in sorted(passed, key=lambda x: x[0]):
            nx, ny = near[0] - bad[0], near[1] - bad[1]
            n = math.hypot(nx, ny)
            if n < 1e-3:  # straight through: go round on the left of the leg
                nx, ny, n = -dy, dx, length
            # The side the leg already passes on, else the other one if that leaves the paper.
            bend = [bad[0] + nx / n * DETOUR * scale, bad[1] + ny / n * DETOUR * scale]
            if not inside(bend):
                bend = [bad[0] - nx / n * DETOUR * scale, bad[1] - ny / n * DETOUR * scale]
            path.append(clamp(bend))
        path.append(target)
    return path


class Mouse:
    def __init__(self, window):
        self.window = window
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                  capture_output=True, text=True, check=True).stdout
        size = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        self.width, self.height = int(size["WIDTH"]), int(size["HEIGHT"])

    def to_window(self, p):
        """Snapshot screen pixels (origin bottom-left) to window pixels (origin top-left)."""
        return (round(p[0] * self.width / SCREEN_W), round((SCREEN_H - p[1]) * self.height / SCREEN_H))

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y), "sleep", "0.1",
                        "mousedown", "1", "sleep", "0.08", "mouseup", "1"], check=True)

    def drag(self, path):
        """Presses on the first point, moves along the path about 10 pixels a step
        at up to 60 steps a second, and lets go on the last."""
        pts = [self.to_window(p) for p in path]
        # The pauses on the start points outlast a slow frame, so that the press and
        # the release each land in a frame of their own on the point.
        cmd = ["xdotool", "mousemove", "--window", self.window, str(pts[0][0]), str(pts[0][1]),
               "sleep", "0.3", "mousedown", "1", "sleep", "0.3"]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            steps = max(1, round(math.hypot(x1 - x0, y1 - y0) / 10))
            for k in range(1, steps + 1):
                cmd += ["mousemove", "--window", self.window,
                        str(round(x0 + (x1 - x0) * k / steps)), str(round(y0 + (y1 - y0) * k / steps)),
                        "sleep", "0.016"]
        cmd += ["sleep", "0.4", "mouseup", "1"]
        subprocess.run(cmd, check=True)


def find_window(pid):
    for _ in range(150):
        out = subprocess.run(["xdotool", "search", "--pid", str(pid)], capture_output=True, text=True).stdout.split()
        if out:
            return out[0]
        time.sleep(0.1)
    fail("the game window did not appear")


def layout_key(snapshot):
    shown = snapshot.get("screen") or {}
    return json.dumps([shown.get("points"), shown.get("gates"), shown.get("coins")])


def play(game, trace_path):
    data = tempfile.mkdtemp(prefix="inklegion-won-")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    # A trace left by an earlier run would be read as this run's before the game
    # replaces it (its GameOver ending the play at once).
    if os.path.exists(trace_path):
        os.remove(trace_path)
    game_proc = subprocess.Popen([game, "--seed", "7", "--trace", trace_path, "--snapshot-every", "6",
                                  "--data-dir", data], env=env)
    try:
        window = find_window(game_proc.pid)
        trace = TraceReader(trace_path)
        deadline = time.monotonic() + float(os.environ.get("WON_WAIT", "300"))
        state = None
        main_since = None
        start_clicks = 0
        layouts = 0         # CreatePoint posts so far: each is a new pair of start points
        layout_frame = 0    # the frame of the last one
        drawn_on = set()    # layouts a stroke has been drawn on
        tries = {}
        still_key, still_since = None, None
        last_snapshot = None
        strokes = 0
        awaiting = None     # (layout, CreateSoldier count at the drag, wall time)
        soldiers_made = 0
        mouse = None
        while time.monotonic() < deadline:
            if game_proc.poll() is not None:
                fail(f"the game ended early with exit code {game_proc.returncode}")
            for e in trace.poll():
                if e["ev"] == "state":
                    state = e["to"]
                    if state == "Main":
                        main_since = time.monotonic()
                elif e["ev"] == "msg" and e["id"] == "CreatePoint":
                    layouts += 1
                    layout_frame = e["f"]
                elif e["ev"] == "msg" and e["id"] == "CreateSoldier":
                    soldiers_made += 1
                elif e["ev"] == "snapshot":
                    last_snapshot = e
                    key = layout_key(e)
                    if key != still_key:
                        still_key, still_since = key, e["f"]
            if awaiting:
                layout, made, since = awaiting
                if soldiers_made > made or layouts > layout:
                    strokes += soldiers_made > made
                    awaiting = None
                elif time.monotonic() - since > 4:
                    print(f"{NAME}: the stroke on layout {layout} made no soldiers; drawing it again")
                    drawn_on.discard(layout)
                    awaiting = None
            if state == "GameOver":
                break
            if mouse is None and state is not None:
                mouse = Mouse(window)
            if state == "Main" and main_since and time.monotonic() - main_since > 1.5 + 3 * start_clicks:
                if start_clicks >= 3:
                    fail("START was clicked three times and the battle did not begin")
                mouse.click(*START_BUTTON)
                start_clicks += 1
            s = last_snapshot
            if (state == "Battle" and not awaiting and s and s["state"] == "Battle" and layouts not in drawn_on
                    and s.get("screen") and len(s["screen"]["points"]) == 2 and all(s["screen"]["points"])
                    and s["f"] - max(still_since, layout_frame) >= STILL_FRAMES):
                tries[layouts] = tries.get(layouts, 0) + 1
                if tries[layouts] > 3:
                    fail(f"layout {layouts}: three strokes made no soldiers")
                path = plan(s)
                where = "final stretch" if s["bossHP"] is not None else f"phase {s['phase']}"
                print(f"{NAME}: {where}, layout {layouts}: a stroke through {len(path) - 2} points")
                mouse.drag(path)
                drawn_on.add(layouts)
                awaiting = (layouts, soldiers_made, time.monotonic())
            time.sleep(0.05)
        else:
            fail(f"no result within {os.environ.get('WON_WAIT', '300')} s (last state {state})")
        time.sleep(1.0)  # the result screen's count-up
    finally:
        if game_proc.poll() is None:
            game_proc.terminate()  # SDL turns SIGTERM into a quit: the run ends with its snapshot
            try:
                game_proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                game_proc.kill()
                game_proc.wait()
        shutil.rmtree(data, ignore_errors=True)
    return strokes


def check(trace_path, strokes):
    lines = [json.loads(line) for line in open(trace_path, encoding="utf-8") if line.strip()]
    count = lambda mid: sum(1 for e in lines if e["ev"] == "msg" and e["id"] == mid)
    errors = [e["text"] for e in lines if e["ev"] == "log" and e["level"] == "error"]
    if errors:
        fail(f"error lines in the trace: {errors[:3]}")
    switches = [(e["from"], e["to"]) for e in lines if e["ev"] == "state"]
    if ("Battle", "GameOver") not in switches:
        fail(f"no switch Battle > GameOver; switches were {switches}")
    for mid in ("LevelOver", "CreateBoss", "BossDown", "DoorBroke", "CreateFinalSoldierOver"):
        if count(mid) != 1:
            fail(f"{mid} posted {count(mid)} times, not once")
    # The mouse drew every army: one stroke or more in each phase and one for the final stretch.
    boss_at = next(i for i, e in enumerate(lines) if e["ev"] == "msg" and e["id"] == "CreateBoss")
    final = sum(1 for e in lines[boss_at:] if e["ev"] == "msg" and e["id"] == "CreateSoldier")
    if count("CreateSoldier") != strokes or final != 1 or strokes < 3:
        fail(f"{strokes} strokes made soldiers, {count('CreateSoldier')} CreateSoldier posts, {final} after the boss")
    last = lines[-1]
    if last["ev"] != "snapshot" or last["state"] != "GameOver" or last["succeeded"] is not True:
        fail(f"the trace does not end on a won result: {json.dumps(last)[:300]}")
    print(f"{NAME}: won with {strokes} strokes; HitBoss {count('HitBoss')}, HitDoor {count('HitDoor')}, "
          f"gold {last['gold']}")


def main(argv):
    own_display = bool(argv) and argv[0] == "--own-display"
    if own_display:
        argv = argv[1:]
    if len(argv) != 2:
        print(f"usage: {NAME}.py [--own-display] GAME_BINARY TRACE_FILE", file=sys.stderr)
        return 2
    tools = ["xdotool"] + (["xvfb-run", "Xvfb", "xauth"] if own_display else [])
    missing = [t for t in tools if not shutil.which(t)]
    if missing:
        print(f"{NAME}: skipped: {', '.join(missing)} not installed (scripts/setup installs them)")
        return SKIP
    if own_display:
        here = os.path.abspath(__file__)
        return subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 540x960x24", sys.executable, here] + argv).returncode
    if not os.environ.get("DISPLAY"):
        print(f"{NAME}: no X display: run it under xvfb-run -a, or with --own-display", file=sys.stderr)
        return 2
    game, trace_path = os.path.abspath(argv[0]), os.path.abspath(argv[1])
    strokes = play(game, trace_path)
    check(trace_path, strokes)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
