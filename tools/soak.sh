#!/usr/bin/env bash
# A long run of the game through its automation driver: start-up, then the levels
# one after another (won through the win panel; every third one lost and retried
# instead), for SECONDS of wall time. Prints the resident memory of the program every
# INTERVAL seconds and the scene loads so far, counted from the program's own trace.
#
#   tools/soak.sh SECONDS [INTERVAL]      (TIPTOE=path/to/tiptoe to pick the program)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: tools/soak.sh SECONDS [INTERVAL]}
interval=${2:-60}
program=${TIPTOE:-build/release/tiptoe}
if [ ! -x "$program" ]; then
  echo "no program at $program: build it (cmake --preset release && cmake --build --preset release)" >&2
  exit 1
fi
data=$(mktemp -d)
errors="$data/stderr.txt"
trap 'rm -rf "$data"' EXIT

trace="$data/trace.jsonl"
coproc GAME { exec "$program" --headless --mute --data "$data/data" --trace "$trace" --script - 2>"$errors"; }
pid=$GAME_PID

# One command, one answer; ten minutes without one is a hang (a busy machine can
# hold up a frame for a minute or more).
ask() {
  printf '%s\n' "$1" >&"${GAME[1]}"
  if ! IFS= read -r -t 600 answer <&"${GAME[0]}"; then
    echo "soak: no answer to \"$1\"; the program's last words:" >&2
    tail -n 20 "$errors" >&2
    exit 1
  fi
}
# The first "path" of the last answer.
first_path() {
  [[ $answer =~ \"path\":\"([^\"]*)\" ]] && printf '%s' "${BASH_REMATCH[1]}"
}
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
# Scene loads after the first (the start-up scene).
switches() { echo $(( $(grep -c '"kind":"scene"' "$trace") - 1 )); }
expect_found() {
  ask "$1"
  [[ $answer == *'"found":true'* ]] || { echo "soak: \"$1\" answered $answer" >&2; exit 1; }
}
active_scene() {
  ask scene
  [[ $answer =~ \"active\":\"([^\"]*)\" ]] && printf '%s' "${BASH_REMATCH[1]}"
}

start=$SECONDS
next_report=0
rounds=0
expect_found "until scene Level1 400"
echo "seconds  rss_kb  scene_switches  scene"
while (( SECONDS - start < seconds )); do
  if (( SECONDS - start >= next_report )); then
    printf '%7d  %6d  %14d  %s\n' $((SECONDS - start)) "$(rss_kb)" "$(switches)" "$(active_scene)"
    next_report=$((next_report + interval))
  fi
  scene=$(active_scene)
  ask "with PlayerControllor"
  player=$(first_path)
  [ -n "$player" ] || { echo "soak: no player in $scene" >&2; exit 1; }
  ask "step 30"
  if (( rounds % 3 == 2 )); then
    # Lost and retried: the same level is loaded again.
    ask "call $player PlayerControllor showLosePanel"
    ask "step 5"
    ask "with LosePanel"
    panel=$(first_path)
    ask "call $panel LosePanel ReButtonClick"
    expect_found "until scene $scene 300"
  else
    ask "call $player PlayerControllor setWinTypt"
    ask "step 5"
    ask "with WinPanel"
    panel=$(first_path)
    ask "call $panel WinPanel NextButtonClick"
    ask "step 3"
  fi
  ask "step 60"
  ask log  # the driver keeps log lines until they are read
  rounds=$((rounds + 1))
done
printf '%7d  %6d  %14d  %s\n' $((SECONDS - start)) "$(rss_kb)" "$(switches)" "$(active_scene)"
ask quit
wait "$pid" || true
echo "scene switches: $(switches) in $((SECONDS - start)) s ($rounds rounds)"
