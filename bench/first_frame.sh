#!/bin/bash
# Start to first frame: from just before the program starts to the return of its
# first buffer swap (the program writes that moment when TIPTOE_FIRST_FRAME_STAMP
# names a file), over several runs; prints each run and the median in milliseconds.
# Runs under a virtual display when there is none.
#
#   bench/first_frame.sh [-n RUNS] [--cold] [--program PATH] [-- tiptoe options...]
#
# One data folder serves every run, after one run that is not counted, as a player's
# starts after the first one do (kept shader programs and all); --cold gives each run
# a fresh data folder instead.
set -euo pipefail
runs=9
cold=0
program="$(cd "$(dirname "$0")/.." && pwd)/build/release/tiptoe"
while [ $# -gt 0 ]; do
    case "$1" in
        -n) runs=$2; shift 2 ;;
        --cold) cold=1; shift ;;
        --program) program=$2; shift 2 ;;
        --) shift; break ;;
        *) echo "unknown option $1 (see the top of $0)" >&2; exit 2 ;;
    esac
done
if [ ! -x "$program" ]; then
    echo "no program at $program (build it first: cmake --build --preset release)" >&2
    exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" -n "$runs" \
        $([ $cold = 1 ] && echo --cold) --program "$program" -- "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One start; prints its time to the first frame in milliseconds.
start_once() {
    local data=$1
    shift
    rm -f "$work/stamp"
    local begin
    begin=$(date +%s%N)
    TIPTOE_FIRST_FRAME_STAMP="$work/stamp" "$program" --frames 1 --data "$data" "$@" \
        >"$work/out" 2>&1 || { cat "$work/out" >&2; return 1; }
    if [ ! -s "$work/stamp" ]; then
        echo "the program drew no frame:" >&2
        cat "$work/out" >&2
        return 1
    fi
    echo $(( ($(cat "$work/stamp") - begin) / 1000 )) | awk '{ printf "%.1f\n", $1 / 1000 }'
}

times=()
if [ $cold = 0 ]; then start_once "$work/data" "$@" >/dev/null; fi
for i in $(seq "$runs"); do
    data="$work/data"
    if [ $cold = 1 ]; then data="$work/data$i"; fi
    t=$(start_once "$data" "$@")
    times+=("$t")
    echo "run $i: $t ms"
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 }
    END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
          printf "median of %d runs: %.1f ms (load average %s)\n", NR, m, load }' \
    load="$(cut -d' ' -f1-3 /proc/loadavg)"
