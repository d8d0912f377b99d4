#!/usr/bin/env bash
# Plays the opening of a match in the game's window on an X display (DISPLAY), the way a person
# would with the keyboard, and leaves what it saw in OUT for the checks:
#   kickoff.png  the kick-off staged, before anyone moves
#   playing.png  once Space has started the kick-off
#   steered.png  after holding the right arrow for a moment
#   frames.txt   the frame each picture shows; trace.jsonl the match trace; log.txt the game's log
#
#   DISPLAY=:N tests/e2e/drive_window.sh NUTMEG OUT
#
# Every step waits for the game to say it has got there: the scene loaded, the input a frame took
# in, a frame shown (NUTMEG_LOG=trace logs each), the trace's state changes (the trace is on disk
# at the start of each frame). Nothing waits for the clock; a step that never comes fails after a
# generous deadline.
set -euo pipefail
bin=$1
out=$2
mkdir -p "$out"
rm -f "$out"/shot*.png "$out"/trace.jsonl "$out"/log.txt "$out"/prefs.db
log=$out/log.txt

# Chile (red) against France (blue): neither kit is green, nor yellow like the marker.
# A fixed time per frame: however busy the machine, a frame is 1/60 s of the match.
NUTMEG_LOG=trace "$bin" --window 960x540 --scene SCENE4_Football_Match --home 3 --away 7 --seed 5 \
  --frame-time 0.016666667 \
  --prefs "$out/prefs.db" --trace "$out/trace.jsonl" --screenshot "$out/shot.png" \
  >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

fail() {
  echo "drive_window: $*" >&2
  exit 1
}

# The deadline for any one step, however busy the machine.
patience=120

# How many lines of FILE hold PATTERN (fixed text); 0 while FILE is not there yet.
count_of() {
  local n
  n=$(grep -cF -- "$1" "$2" 2>/dev/null) || true
  echo "${n:-0}"
}

# Waits until FILE holds PATTERN COUNT times, giving up if the game has gone.
wait_count() {
  local pattern=$1 file=$2 count=${3:-1} until=$((SECONDS + patience))
  while [ "$(count_of "$pattern" "$file")" -lt "$count" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for '$pattern' in $file"
    [ "$SECONDS" -lt "$until" ] || fail "no '$pattern' in $file after ${patience}s"
    sleep 0.02
  done
}

# The frame number on the COUNTth log line holding PATTERN ("... (frame N)"), once it is there.
frame_of() {
  local pattern=$1 count=$2
  wait_count "$pattern" "$log" "$count"
  grep -F -- "$pattern" "$log" | sed -n "${count}p" | sed 's/.*(frame \([0-9]*\)).*/\1/'
}

# Waits until the game has shown frame N.
wait_frame() {
  wait_count "frame $1 shown" "$log"
}

# Presses KEY (xdotool's name) and waits until the game takes it in as NAME; prints the frame.
key_down() {
  local before
  before=$(count_of "input: $2 down" "$log")
  xdotool keydown "$1"
  frame_of "input: $2 down" $((before + 1))
}

key_up() {
  local before
  before=$(count_of "input: $2 up" "$log")
  xdotool keyup "$1"
  frame_of "input: $2 up" $((before + 1))
}

# F12, then the picture moved to OUT/NAME.png and its frame noted in frames.txt.
shot() {
  local name=$1 count file frame
  count=$(count_of "screenshot written" "$log")
  xdotool key F12
  frame=$(frame_of "screenshot written" $((count + 1)))
  file=$(grep "screenshot written" "$log" | sed -n "$((count + 1))p" | sed 's/.*written to \(.*\) (frame.*/\1/')
  [ -f "$file" ] || fail "F12 wrote no screenshot"
  mv "$file" "$out/$name.png"
  echo "$name $frame" >>"$out/frames.txt"
}

: >"$out/frames.txt"
wait_count "Scene 'SCENE4_Football_Match' loaded" "$log"
wid=$(timeout "$patience" xdotool search --sync --onlyvisible --name '^Nutmeg$' 2>/dev/null | head -1 || true)
[ -n "$wid" ] || fail "no window called Nutmeg"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
# The camera comes to the kick-off by a share of the way per frame drawn.
wait_frame 90
shot kickoff

# A key held for a few frames, as a finger presses it.
down=$(key_down space Space)
wait_frame $((down + 12))
key_up space Space >/dev/null
wait_count '"to":"PLAYING"' "$out/trace.jsonl"
shot playing

down=$(key_down Right Right)
wait_frame $((down + 48))
shot steered
key_up Right Right >/dev/null

kill -TERM "$pid"
wait "$pid" || fail "the game did not end cleanly when asked to"
trap - EXIT
grep -q "^stopped at " "$log" || fail "no closing line after SIGTERM"
