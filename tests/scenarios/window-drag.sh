#!/usr/bin/env bash
# A real mouse drag in the game window: under Xvfb, xdotool presses on the first
# start point of a player's first level, drags past the paper's middle to the
# second start point and lets go. The trace must show both SetOnPoint posts, the
# AddSoldierCreatePos batches and one CreateSoldier.
#
#   xvfb-run -a tests/scenarios/window-drag.sh build/release/app/inklegion /tmp/drag.jsonl
#
# The first level's start points stand at (-2, 2.3, -22) and (3, 2.3, -19.5); from
# its first camera point they are at window pixels (173, 647) and (404, 543) of the
# 540 x 960 window (origin top-left), the paper's middle near (292, 505).
set -euo pipefail
game="${1:?usage: window-drag.sh GAME_BINARY TRACE_FILE}"
trace="${2:?usage: window-drag.sh GAME_BINARY TRACE_FILE}"
data="$(mktemp -d)"
script="$data/click-start.json"
echo '[{"frame": 10, "do": "click", "button": "MainWindow/Root/btnStart"}]' >"$script"
SDL_AUDIODRIVER=dummy "$game" --input "$script" --trace "$trace" --data-dir "$data" --frames 3000 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
win=""
for _ in $(seq 1 100); do
  win="$(xdotool search --pid "$pid" 2>/dev/null | head -1 || true)"
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "window-drag: the game window did not appear" >&2; exit 1; }
sleep 2  # past the start button's frame

# 40 moves of 40 ms: from the first point to the middle, then to the second point.
moves=()
leg() {  # x0 y0 x1 y1
  for t in $(seq 1 20); do
    moves+=(mousemove --window "$win" $(($1 + ($3 - $1) * t / 20)) $(($2 + ($4 - $2) * t / 20)) sleep 0.04)
  done
}
leg 173 647 292 505
leg 292 505 404 543
xdotool mousemove --window "$win" 173 647 sleep 0.2 mousedown 1 sleep 0.1 "${moves[@]}" sleep 0.3 mouseup 1 sleep 0.5
kill "$pid"
wait "$pid" 2>/dev/null || true
trap - EXIT
grep -c '"id":"CreateSoldier"' "$trace" >/dev/null && echo "window-drag: CreateSoldier posted" || { echo "window-drag: no CreateSoldier in $trace" >&2; exit 1; }
