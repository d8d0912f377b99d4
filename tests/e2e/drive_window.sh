#!/usr/bin/env bash
# Plays the opening of a match in the game's window on a virtual X display, the way a person
# would with the keyboard, and leaves what it saw in OUT for the checks:
#   kickoff.png  the kick-off staged, before anyone moves
#   playing.png  just after Space started the kick-off
#   steered.png  after holding the right arrow for a moment
#   trace.jsonl  the match trace; log.txt the game's log (screenshot lines carry their frame)
#
#   xvfb-run -a tests/e2e/drive_window.sh NUTMEG OUT
#
# The waits below only give the game time to get somewhere; nothing is judged by them. The
# trace is read once the game has ended (it is written as the game goes, not line by line).
set -euo pipefail
bin=$1
out=$2
mkdir -p "$out"
rm -f "$out"/shot*.png "$out"/trace.jsonl "$out"/log.txt "$out"/prefs.db

# Chile (red) against France (blue): neither kit is green, nor yellow like the marker.
"$bin" --window 960x540 --scene SCENE4_Football_Match --home 3 --away 7 --seed 5 \
  --prefs "$out/prefs.db" --trace "$out/trace.jsonl" --screenshot "$out/shot.png" \
  >"$out/log.txt" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

fail() {
  echo "drive_window: $*" >&2
  exit 1
}

# Polls the log for a line (up to about 30 s), giving up early if the game has gone.
wait_for() {
  local pattern=$1 file=$2
  for _ in $(seq 300); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for '$pattern' in $file"
    sleep 0.1
  done
  fail "no '$pattern' in $file"
}

shot() {
  local name=$1 count
  count=$(grep -c "screenshot written" "$out/log.txt" || true)
  xdotool key F12
  for _ in $(seq 100); do
    [ "$(grep -c "screenshot written" "$out/log.txt" || true)" -gt "$count" ] && break
    sleep 0.05
  done
  local file
  file=$(grep "screenshot written" "$out/log.txt" | tail -1 | sed 's/.*written to \(.*\) (frame.*/\1/')
  [ -f "$file" ] || fail "F12 wrote no screenshot"
  mv "$file" "$out/$name.png"
  grep "screenshot written" "$out/log.txt" | tail -1 | sed "s/.*(frame \([0-9]*\)).*/$name \1/" >>"$out/frames.txt"
}

: >"$out/frames.txt"
wait_for "Scene 'SCENE4_Football_Match' loaded" "$out/log.txt"
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name '^Nutmeg$' 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || fail "no window called Nutmeg"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 1.5
shot kickoff

# A key held for a few frames, as a finger presses it.
xdotool keydown space
sleep 0.2
xdotool keyup space
sleep 0.3
shot playing

xdotool keydown Right
sleep 0.8
shot steered
xdotool keyup Right

kill -TERM "$pid"
wait "$pid" || fail "the game did not end cleanly when asked to"
trap - EXIT
