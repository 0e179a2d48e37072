#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, AddressSanitizer and
# UBSan) and runs each for SECONDS on its seed corpus (tests/fuzz/corpus/NAME) plus
# what earlier runs found (build/fuzz/corpus/NAME). Prints the executions and time
# of each; fails when a target crashes, leaks or hangs (its input is then written
# to build/fuzz/artifacts/: add it to the seed corpus with a test once mended).
#
#   tools/fuzz.sh SECONDS [NAME...]     e.g. tools/fuzz.sh 3600 scene
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: tools/fuzz.sh SECONDS [NAME...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene template anim material settings prefs driver)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
out=build/fuzz
mkdir -p "$out/artifacts"
status=0
printf '%-10s %12s %8s %8s  %s\n' target executions seconds corpus result
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t"
  log="$out/fuzz_$t.log"
  start=$SECONDS
  # -timeout: one input taking longer is a hang; -max_len keeps inputs small enough
  # to try many (the seeds themselves are read whole).
  if "$out/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix="$out/artifacts/$t-" \
      "$out/corpus/$t" "tests/fuzz/corpus/$t" >"$log" 2>&1; then
    result=ok
  else
    result="FAILED (see $log)"
    status=1
  fi
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  corpus=$(( $(ls "$out/corpus/$t" | wc -l) + $(ls "tests/fuzz/corpus/$t" | wc -l) ))
  printf '%-10s %12s %8d %8d  %s\n' "$t" "${runs:-?}" $((SECONDS - start)) "$corpus" "$result"
done
exit $status
