#!/bin/sh
# helium-props --batch --format csv over a million seeded (p, T) lines from a file to /dev/null,
# with each model on 1, 2, 4 and 8 threads: the median wall time of RUNS runs (default 5), and
# the load average before and after, for a machine that others share. Needs /usr/bin/time.
# Usage: bench/batch_threads.sh [path to helium-props] [runs]   (default: build/src/cli/helium-props)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
props=${1:-$here/build/src/cli/helium-props}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# T log-uniform in 2-1500 K and p in 0.001-100 MPa, six digits each, as in batch_bench.cpp.
awk 'BEGIN { srand(20250104); for (i = 0; i < 1000000; i++)
  printf "%.6g %.6g\n", exp(log(0.001) + rand() * log(1e5)), exp(log(2) + rand() * log(750)) }' \
  >"$work/lines"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for model in file reference; do
  for threads in 1 2 4 8; do
    : >"$work/times"
    i=0
    while [ "$i" -lt "$runs" ]; do
      /usr/bin/time -f %e -a -o "$work/times" \
        "$props" --batch --format csv --model "$model" --threads "$threads" \
        <"$work/lines" >/dev/null || [ $? -eq 1 ]
      i=$((i + 1))
    done
    grep -E '^[0-9.]+$' "$work/times" >"$work/seconds"
    median=$(sort -n "$work/seconds" | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
    echo "$model --threads $threads: median $median s of $runs ($(sort -n "$work/seconds" | tr '\n' ' '))"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
