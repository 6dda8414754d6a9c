#!/usr/bin/env bash
# A player's loop with a real mouse in the game window: under Xvfb, xdotool
# clicks START on the main screen, taps beside the start points to end the
# first-play guide, lets the enemies take the king, clicks REPLAY on the result
# screen and START again. The trace must show the state switches
# Main > Battle > GameOver > Main > Battle, FirstGuide once, ClearHand and Replay.
#
#   xvfb-run -a tests/scenarios/window-loop.sh build/release/app/inklegion /tmp/loop.jsonl
#
# Window pixels of the 540 x 960 window (origin top-left): START at (270, 787),
# the result screen's button at (270, 650), the paper's top edge near (270, 300).
set -euo pipefail
game="${1:?usage: window-loop.sh GAME_BINARY TRACE_FILE}"
trace="${2:?usage: window-loop.sh GAME_BINARY TRACE_FILE}"
data="$(mktemp -d)"
SDL_AUDIODRIVER=dummy "$game" --trace "$trace" --data-dir "$data" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
win=""
for _ in $(seq 1 100); do
  win="$(xdotool search --pid "$pid" 2>/dev/null | head -1 || true)"
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "window-loop: the game window did not appear" >&2; exit 1; }

# The trace is written through a buffer, so the steps go by the clock, with
# room for a slow software renderer: the king falls about 22 s of game time
# after the guide ends. LOSS_WAIT (seconds, default 45) stretches that wait.
click() { xdotool mousemove --window "$win" "$1" "$2" sleep 0.1 mousedown 1 sleep 0.08 mouseup 1; }
sleep 4
click 270 787   # START
sleep 3
click 270 300   # ends the guide
sleep "${LOSS_WAIT:-45}"
click 270 650   # REPLAY
sleep 3
click 270 787   # START again
sleep 2
kill "$pid"
wait "$pid" 2>/dev/null || true
trap - EXIT

states="$(grep -o '"from":"[A-Za-z]*","to":"[A-Za-z]*"' "$trace" | sed 's/"from":"\([A-Za-z]*\)","to":"\([A-Za-z]*\)"/\1>\2/' | tr '\n' ' ')"
want="None>Loading Loading>Main Main>Battle Battle>GameOver GameOver>Main Main>Battle "
[ "$states" = "$want" ] || { echo "window-loop: states were: $states" >&2; exit 1; }
for id in FirstGuide ClearHand Replay; do
  grep -q "\"id\":\"$id\"" "$trace" || { echo "window-loop: no $id in $trace" >&2; exit 1; }
done
[ "$(grep -c '"id":"FirstGuide"' "$trace")" = 1 ] || { echo "window-loop: FirstGuide not posted exactly once" >&2; exit 1; }
echo "window-loop: $states"
