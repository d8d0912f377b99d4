#!/usr/bin/env bash
# Kills headless runs that write the preference store at random moments, and starts several
# instances at once on a store that does not exist yet; after each, the store must pass SQLite's
# integrity check, nothing may have been moved aside, and no pair of values written together may
# be found half-written (a team id without its kit name, one score without the other).
#
#   tools/store_kill_loop.sh [--runs N] [--rounds N] [--instances N] [--binary PATH]
#
# Defaults: 1000 killed runs, 20 rounds of 6 instances, build/nutmeg. Prints a summary line and
# exits 1 at the first failed check.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=1000
rounds=20
instances=6
binary=build/nutmeg
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --instances) instances="$2"; shift 2 ;;
    --binary) binary="$2"; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed (scripts/install-deps installs it)" >&2; exit 2; }
work="$(mktemp -d "${TMPDIR:-/tmp}/nutmeg-kill-loop-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The kit name of each team id, as the game itself stores it.
declare -a kit
for id in $(seq 0 15); do
  "$binary" --headless --frames 1 --seed 1 --home "$id" --away "$id" --prefs "$work/names.db" >/dev/null 2>&1
  kit[$id]="$(sqlite3 "$work/names.db" "SELECT string_value FROM prefs WHERE key = 'selected_team_player'")"
done

fail() {
  echo "store kill loop: FAILED: $*" >&2
  exit 1
}

# The store at $1 is sound and whole.
check() {
  local db="$1" what="$2"
  if compgen -G "$db.corrupt-*" >/dev/null; then fail "$what: a store was moved aside"; fi
  # Killed before the store was made: nothing to look at (and the shell must not make it).
  [ -e "$db" ] || return 0
  [ "$(sqlite3 "$db" 'PRAGMA integrity_check')" = "ok" ] || fail "$what: integrity check"
  [ "$(sqlite3 "$db" "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'")" = 1 ] || return 0
  local side id name
  for side in player opponent; do
    id="$(sqlite3 "$db" "SELECT int_value FROM prefs WHERE key = 'selected_team_${side}_id'")"
    name="$(sqlite3 "$db" "SELECT string_value FROM prefs WHERE key = 'selected_team_${side}'")"
    if [ -z "$id" ] && [ -z "$name" ]; then continue; fi
    [ -n "$id" ] && [ "$name" = "${kit[$id]}" ] || fail "$what: $side id '$id' with kit '$name'"
  done
  local scores
  scores="$(sqlite3 "$db" "SELECT count(*) FROM prefs WHERE key IN ('ScoreLocal', 'ScoreVisit')")"
  [ "$scores" != 1 ] || fail "$what: one score stored without the other"
}

db="$work/prefs.db"
for run in $(seq 1 "$runs"); do
  home=$((RANDOM % 16))
  away=$((RANDOM % 16))
  # A fast match: the teams are stored at start and the scores at full time, about 0.1 s later.
  "$binary" --headless --scene SCENE4_Football_Match --autoplay --transform-time 10000 \
    --frames 20000 --seed "$run" --home "$home" --away "$away" --prefs "$db" >/dev/null 2>&1 &
  pid=$!
  sleep "0.$(printf '%03d' $((RANDOM % 160)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check "$db" "killed run $run"
done

for round in $(seq 1 "$rounds"); do
  fresh="$work/new-$round/prefs.db"
  pids=()
  for i in $(seq 1 "$instances"); do
    "$binary" --headless --frames 30 --seed "$i" --home "$((i % 16))" --away "$(((i + 5) % 16))" \
      --prefs "$fresh" >"$work/out-$round-$i" 2>"$work/err-$round-$i" &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || fail "round $round: instance $((i + 1)) exited non-zero"
    if grep -q "preference file" "$work/err-$round-$((i + 1))"; then
      fail "round $round: instance $((i + 1)) said: $(grep "preference file" "$work/err-$round-$((i + 1))" | head -1)"
    fi
  done
  check "$fresh" "round $round of $instances instances"
done

echo "store kill loop: $runs killed runs and $rounds rounds of $instances instances on a new store:" \
  "integrity ok, nothing moved aside, no pair half-written"
